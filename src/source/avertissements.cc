/*
 * Compares the words of a step with what the machine makes of them, and writes a warning where the
 * two differ. avertissementsEtape leads: it drops silent entries, treats a header entry apart, and
 * sends the others by mnemonic to a check that appends to one vector. Number texts are first
 * tested without making any text, then avisNombre reads them again to choose the message. Unknown
 * words and undefined symbols can be weighed against the known names with PlusProches. Nothing is
 * kept from one call to the next, and words of the source are escaped before they are quoted,
 * unless they were recognised as mnemonics.
 */
#include "avertissements.h"

#include <cstdint>
#include <iterator>

#include "commentaires.h"
#include "conversion.h"
#include "liste.h"
#include "ressemblance.h"

namespace {

// The jumps and tests of other teaching machines and assemblers: this one
// runs every step once, in order.
constexpr std::string_view sauts[] = {"JMP", "JZ",  "JNZ", "JE", "JNE",  "BRA", "BRZ", "BRN",
                                      "BEQ", "BNE", "BR",  "B",  "CALL", "RET", "CMP", "SKIPCOND"};

// `nom` is one of them, in any case.
bool estSaut(std::string_view nom) {
  for (const std::string_view saut : sauts) {
    // Unequal lengths make egal false from the start, so the inner loop does not run and saut[i]
    // is not read past its end.
    bool egal = nom.size() == saut.size();
    for (std::size_t i = 0; egal && i < nom.size(); ++i) {
      // The table is in capitals, so only a to z are raised: "jnz" is compared as "JNZ", and any
      // other byte as it stands.
      const char c =
          nom[i] >= 'a' && nom[i] <= 'z' ? static_cast<char>(nom[i] - 'a' + 'A') : nom[i];
      egal = c == saut[i];
    }
    if (egal) {
      return true;
    }
  }
  return false;
}

// The warning about a step whose word is none of the mnemonics: the one it
// differs from only by case, or every one a letter apart, in the order of
// the list. A word of a line that starts like a comment was never meant as
// a mnemonic: none is suggested for it.
Diagnostic avisMnemonique(const std::string& nom, const std::string& argument, Place place,
                          bool ligneCommentaire) {
  // Tested before ligneCommentaire, so that the word which itself looks like a comment gets the
  // message that also quotes its operand; the other words of such a line fall to the next test.
  if (estCommentaire(nom)) {
    return diagnostic(Message::COMMENTAIRE_INSTRUCTION, place, {echapper(nom), echapper(argument)});
  }
  if (ligneCommentaire) {
    return diagnostic(Message::MNEMONIQUE_INCONNU, place, {echapper(nom)});
  }
  // Jumps are settled before names are weighed: RET is one letter from SET, and would otherwise be
  // open to that suggestion.
  if (estSaut(nom)) {
    return diagnostic(Message::MNEMONIQUE_SAUT, place, {echapper(nom)});
  }
  PlusProches proches(nom);
  // The index given to peser is the position in listeMnemoniques, which is how indices() leads
  // back to the names below.
  for (std::size_t i = 0; i < std::size(listeMnemoniques); ++i) {
    proches.peser(i, listeMnemoniques[i].nom);
  }
  if (proches.proximite() == Proximite::CASSE) {
    return diagnostic(Message::MNEMONIQUE_CASSE, place,
                      {echapper(nom), std::string(listeMnemoniques[proches.indices()[0]].nom)});
  }
  if (proches.indices().empty()) {
    return diagnostic(Message::MNEMONIQUE_INCONNU, place, {echapper(nom)});
  }
  std::vector<std::string> noms;
  for (const std::size_t i : proches.indices()) {
    noms.emplace_back(listeMnemoniques[i].nom);
  }
  return diagnostic(Message::MNEMONIQUE_VOISIN, place, {echapper(nom), argumentListe(noms)});
}

// An instruction line as a warning quotes it.
std::string contexte(std::string_view nom, const std::string& argument) {
  // `nom` is not escaped here: the callers pass a literal, or a word already recognised as LDA,
  // STA or DUMP.
  return std::string(nom) + " " + echapper(argument);
}

// The value loaded is taken from what follows the operand's first character, whether or not that
// character is '#'. With '#', the rest is checked as a 16-bit number. Without it, "25" is quoted
// as the number meant while the value loaded is 5, and "x25" quotes 25 and loads 25. An operand
// with no decimal number in either reading gets SET_SANS_NOMBRE.
void verifierSet(const std::string& argument, Place place,
                 std::vector<Diagnostic>& avertissements) {
  // An empty operand keeps an empty rest; substr(1) on it would throw std::out_of_range.
  const std::string_view reste = std::string_view(argument).substr(argument.empty() ? 0 : 1);
  if (!argument.empty() && argument[0] == '#') {
    // Most steps are sound: their check makes no text.
    if (nombreSain(reste, 16)) {
      return;
    }
    if (auto avis = avisNombre(place, contexte("SET", argument), reste, 16)) {
      avertissements.push_back(std::move(*avis));
    }
    return;
  }
  const std::string charge = std::to_string(versSigne16(convertirDecimal(reste)));
  if (estEcritureDecimale(argument) || estEcritureDecimale(reste)) {
    // The whole operand is preferred when it is itself a number: "-5" is quoted with its sign, not
    // as 5.
    const std::string_view nombre = estEcritureDecimale(argument) ? argument : reste;
    avertissements.push_back(diagnostic(Message::SET_SANS_DIESE, place,
                                        {contexte("SET", argument), charge, echapper(nombre)}));
    return;
  }
  avertissements.push_back(
      diagnostic(Message::SET_SANS_NOMBRE, place, {contexte("SET", argument), charge}));
}

void verifierAdd(const std::string& argument, Place place,
                 std::vector<Diagnostic>& avertissements) {
  // Only a '#' followed by a complete decimal number counts as a SET operand given to ADD: "#5" is
  // told to be 5. A lone "#" or "#x" goes on to the ordinary check, which judges the whole
  // operand, '#' included.
  if (argument.size() > 1 && argument[0] == '#' &&
      estEcritureDecimale(std::string_view(argument).substr(1))) {
    avertissements.push_back(diagnostic(Message::ADD_AVEC_DIESE, place,
                                        {contexte("ADD", argument), echapper(argument.substr(1))}));
    return;
  }
  if (nombreSain(argument, 16)) {
    return;
  }
  if (auto avis = avisNombre(place, contexte("ADD", argument), argument, 16)) {
    avertissements.push_back(std::move(*avis));
  }
}

// An undefined symbol gives one warning, whose message depends on STA or not and on none, one or
// several near names. A defined one can give warnings only for STA, one for each of its addresses
// outside memory.
void verifierSymbole(const std::string& nom, bool sta, const std::string& argument, Place place,
                     const TableDirectives& directives, const Symbole* symbole,
                     std::vector<Diagnostic>& avertissements) {
  if (symbole == nullptr) {
    // The order of these texts is part of the message: the line quoted and the symbol come first
    // in all six forms, then either a name and its line, or one list of both.
    std::vector<std::string> arguments = {contexte(nom, argument), echapper(argument)};
    const std::vector<std::size_t> voisins = symbolesVoisins(argument, directives);
    Message message = sta ? Message::SYMBOLE_INDEFINI_STA : Message::SYMBOLE_INDEFINI;
    if (voisins.size() == 1) {
      message = sta ? Message::SYMBOLE_INDEFINI_STA_VOISIN : Message::SYMBOLE_INDEFINI_VOISIN;
      arguments.push_back(echapper(directives[voisins[0]].retourneNom()));
      arguments.push_back(std::to_string(directives.lignes(voisins[0]).nom.ligne));
    } else if (!voisins.empty()) {
      message = sta ? Message::SYMBOLE_INDEFINI_STA_VOISINS : Message::SYMBOLE_INDEFINI_VOISINS;
      std::vector<std::string> noms;
      for (const std::size_t i : voisins) {
        noms.push_back(
            elementALaLigne(echapper(directives[i].retourneNom()), directives.lignes(i).nom.ligne));
      }
      arguments.push_back(argumentListe(noms));
    }
    avertissements.push_back(diagnostic(message, place, std::move(arguments)));
    return;
  }
  if (!sta || !symbole->horsMemoire) {
    return;
  }
  // A symbol defined more than once holds several values, and each is tested because STA stores
  // through all of them.
  for (const std::int16_t adresse : symbole->valeurs) {
    if (!motDeMemoire(adresse)) {
      avertissements.push_back(diagnostic(
          Message::ADRESSE_HORS_MEMOIRE, place,
          {contexte(nom, argument), std::to_string(adresse), std::to_string(motsMemoire - 1)}));
    }
  }
}

// Expects a word other than PROG, which the caller has ruled out; PROG would be reported here as
// an instruction. Exact mnemonics are tested first, then comments, then PROG in another case, so
// the last message is left for words that fit none of these.
Diagnostic avisEnTete(const std::string& nom, Place place) {
  const Mnemonique mnemonique = reconnaitre(nom);
  if (mnemonique == Mnemonique::STOP) {
    return diagnostic(Message::EN_TETE_STOP, place, {echapper(nom)});
  }
  if (mnemonique != Mnemonique::AUTRE) {
    // The second `nom` needs no escaping, since it equals a known mnemonic.
    return diagnostic(Message::EN_TETE_INSTRUCTION, place, {echapper(nom), nom});
  }
  if (estCommentaire(nom)) {
    return diagnostic(Message::EN_TETE_COMMENTAIRE, place, {echapper(nom)});
  }
  if (differeParCasse(nom, motEnTete.nom)) {
    return diagnostic(Message::EN_TETE_CASSE, place, {echapper(nom)});
  }
  return diagnostic(Message::EN_TETE_AUTRE, place, {echapper(nom)});
}

}  // namespace

bool nombreSain(std::string_view texte, int bits) {
  const NombreLu lu = lireNombre(texte);
  return lu.seul(texte) && lu.tient(bits);
}

bool estEcritureDecimale(std::string_view texte) {
  return lireNombre(texte).seul(texte);
}

std::optional<Diagnostic> avisNombre(Place place, const std::string& contexte,
                                     std::string_view texte, int bits) {
  const NombreLu lu = lireNombre(texte);
  // lu.longueur is how much of the text was read as the number: "12a" gives 2 out of 3 characters,
  // so text follows.
  const bool suite = lu.longueur < texte.size();
  const bool dansLesBornes = lu.chiffres && lu.tient(bits);
  // Every step of a run checks its number: a sound one costs no text.
  if (lu.chiffres && !suite && dansLesBornes) {
    return std::nullopt;
  }
  const std::int32_t valeur = convertirDecimal(texte);
  // At 16 bits the value quoted is the converted one brought to a signed word; at 32 bits it is
  // quoted as converted.
  const std::string lue = std::to_string(bits == 16 ? versSigne16(valeur) : valeur);
  // Tested before the digits, because an empty text has none either and would be reported as an
  // invalid number with nothing to quote.
  if (texte.empty()) {
    return diagnostic(Message::NOMBRE_MANQUANT, place, {contexte, lue});
  }
  const std::string mot = echapper(texte);
  if (!lu.chiffres) {
    return diagnostic(Message::NOMBRE_INVALIDE, place, {contexte, mot, lue});
  }
  // Both faults at once, as in "70000a" at 16 bits, need the number quoted apart from its tail.
  // "12a" alone reaches the next test, and "70000" the last return.
  if (suite && !dansLesBornes) {
    return diagnostic(
        Message::NOMBRE_SUIVI_DE_TEXTE_TROP_GRAND, place,
        {contexte, mot, echapper(texte.substr(0, lu.longueur)), std::to_string(bits), lue});
  }
  if (suite) {
    return diagnostic(Message::NOMBRE_SUIVI_DE_TEXTE, place, {contexte, mot, lue});
  }
  return diagnostic(Message::NOMBRE_TROP_GRAND, place, {contexte, mot, std::to_string(bits), lue});
}

std::vector<std::size_t> symbolesVoisins(std::string_view nom, const TableDirectives& directives) {
  PlusProches proches(nom);
  for (std::size_t i = 0; i < directives.taille(); ++i) {
    proches.peser(i, directives[i].retourneNom());
  }
  // A symbol defined twice is named once, at its first line.
  std::vector<std::size_t> voisins;
  for (const std::size_t i : proches.indices()) {
    const std::string& symbole = directives[i].retourneNom();
    bool dejaNomme = false;
    for (const std::size_t v : voisins) {
      // Comparing names rather than indices matters to verifierSymbole: a symbol defined at
      // directives 0 and 3 must count as one neighbour, or the message for several would be
      // chosen.
      dejaNomme = dejaNomme || directives[v].retourneNom() == symbole;
    }
    if (!dejaNomme) {
      voisins.push_back(i);
    }
  }
  return voisins;
}

std::vector<Diagnostic> avertissementsEtape(const Instruction& instruction, Mnemonique mnemonique,
                                            const LignesInstruction& lignes,
                                            const TableDirectives& directives,
                                            const Symbole* symbole) {
  std::vector<Diagnostic> avertissements;
  // Returning the empty vector allocates nothing, here as for a sound step.
  if (lignes.muette) {
    return avertissements;
  }
  const std::string& nom = instruction.retournenom();
  if (lignes.enTete) {
    // The header entry is judged by its word alone; its operand is not checked, and PROG gives no
    // warning.
    if (mnemonique != Mnemonique::PROG) {
      avertissements.push_back(avisEnTete(nom, lignes.placeNom()));
    }
    return avertissements;
  }
  const std::string& argument = instruction.retournearg();
  switch (mnemonique) {
    case Mnemonique::SET:
      verifierSet(argument, lignes.placeArgument(), avertissements);
      break;
    case Mnemonique::ADD:
      verifierAdd(argument, lignes.placeArgument(), avertissements);
      break;
    case Mnemonique::LDA:
    case Mnemonique::STA:
    case Mnemonique::DUMP:
      verifierSymbole(nom, mnemonique == Mnemonique::STA, argument, lignes.placeArgument(),
                      directives, symbole, avertissements);
      break;
    case Mnemonique::PROG:
      // Header entries have already returned, so a PROG seen here stands among the instructions.
      avertissements.push_back(diagnostic(Message::PROG_HORS_EN_TETE, lignes.placeNom()));
      break;
    case Mnemonique::STOP:
      break;
    case Mnemonique::AUTRE:
      avertissements.push_back(
          avisMnemonique(nom, argument, lignes.placeNom(), lignes.ligneCommentaire));
      break;
  }
  return avertissements;
}

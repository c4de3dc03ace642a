/*
 * Turns the words of one step, or the text of one number, into the diagnostics that tell where the
 * machine reads something other than what was probably meant. The step check branches on the
 * mnemonic to one helper per family, and the helpers append to a vector that it owns and returns.
 * Numbers are tested twice over: first by a check that builds no text, then, for an unsound one,
 * by the function that words the diagnostic. Nothing is kept between calls, so the results depend
 * only on the arguments and the fixed word tables.
 */
#include "avertissements.h"

#include <cstdint>

#include "conversion.h"
#include "memoire.h"
#include "ressemblance.h"

namespace {

// Looks at case alone: a word one letter away from a mnemonic gives the empty view, which the
// caller takes as an unknown word.
std::string_view mnemoniqueVoisin(std::string_view nom) {
  for (const MotReconnu& mot : listeMnemoniques) {
    if (differeParCasse(nom, mot.nom)) {
      return mot.nom;
    }
  }
  return {};
}

// An instruction line as a warning quotes it.
std::string contexte(std::string_view nom, const std::string& argument) {
  // Only the argument is escaped, since callers pass a literal or a word already recognised as
  // LDA, STA or DUMP.
  return std::string(nom) + " " + echapper(argument);
}

// The first character is dropped whatever it is, and the rest is what gets loaded. With '#' in
// front only the number is in question; without it one warning is given in any case, which quotes
// the value really loaded.
void verifierSet(const std::string& argument, Place place,
                 std::vector<Diagnostic>& avertissements) {
  // An empty argument is cut at 0, because `substr(1)` on an empty view throws.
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
  // For "12" the value loaded comes from "2", yet the number quoted is "12", as the whole argument
  // is decimal. For "X7" only the rest is decimal, so "7" is quoted.
  if (estEcritureDecimale(argument) || estEcritureDecimale(reste)) {
    const std::string_view nombre = estEcritureDecimale(argument) ? argument : reste;
    avertissements.push_back(diagnostic(Message::SET_SANS_DIESE, place,
                                        {contexte("SET", argument), charge, echapper(nombre)}));
    return;
  }
  avertissements.push_back(
      diagnostic(Message::SET_SANS_NOMBRE, place, {contexte("SET", argument), charge}));
}

// A '#' before a decimal number gets its own warning, whatever the size of the number. A lone "#"
// fails the length test and goes on to the ordinary number check.
void verifierAdd(const std::string& argument, Place place,
                 std::vector<Diagnostic>& avertissements) {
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

// A null `symbole` means that no directive defines the operand. A defined one is checked further
// for STA alone, since the address warning is about writing.
void verifierSymbole(const std::string& nom, bool sta, const std::string& argument, Place place,
                     const TableDirectives& directives, const Symbole* symbole,
                     std::vector<Diagnostic>& avertissements) {
  if (symbole == nullptr) {
    std::vector<std::string> arguments = {contexte(nom, argument), echapper(argument)};
    const auto voisin = symboleVoisin(argument, directives);
    Message message = sta ? Message::SYMBOLE_INDEFINI_STA : Message::SYMBOLE_INDEFINI;
    if (voisin) {
      message = sta ? Message::SYMBOLE_INDEFINI_STA_VOISIN : Message::SYMBOLE_INDEFINI_VOISIN;
      // The neighbour's name and source line come after the two common arguments, in step with the
      // switch to a _VOISIN message.
      arguments.push_back(echapper(directives[*voisin].retourneNom()));
      arguments.push_back(std::to_string(directives.lignes(*voisin).nom.ligne));
    }
    avertissements.push_back(diagnostic(message, place, std::move(arguments)));
    return;
  }
  if (!sta || !symbole->horsMemoire) {
    return;
  }
  // A symbol may hold several values: each address outside memory gives a warning of its own.
  for (const std::int16_t adresse : symbole->valeurs) {
    if (!Memoire::contient(adresse)) {
      avertissements.push_back(diagnostic(
          Message::ADRESSE_HORS_MEMOIRE, place,
          {contexte(nom, argument), std::to_string(adresse), std::to_string(Memoire::TAILLE - 1)}));
    }
  }
}

// Expects a header other than PROG. STOP is tested before the other mnemonics because as a header
// it ends the program at once; a word that is no mnemonic is then compared with the expected
// header by case.
Diagnostic avisEnTete(const std::string& nom, Place place) {
  const Mnemonique mnemonique = reconnaitre(nom);
  if (mnemonique == Mnemonique::STOP) {
    return diagnostic(Message::EN_TETE_STOP, place, {echapper(nom)});
  }
  if (mnemonique != Mnemonique::AUTRE) {
    return diagnostic(Message::EN_TETE_INSTRUCTION, place, {echapper(nom), nom});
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

// Classes the text from the number read at its start. At 16 bits, "12ab" has 2 characters of
// number out of 4 and fits, so it is a number followed by text; "70000x" is followed by text and
// also too large, and the message quotes "70000" apart.
std::optional<Diagnostic> avisNombre(Place place, const std::string& contexte,
                                     std::string_view texte, int bits) {
  const NombreLu lu = lireNombre(texte);
  const bool suite = lu.longueur < texte.size();
  const bool dansLesBornes = lu.chiffres && lu.tient(bits);
  // Every step of a run checks its number: a sound one costs no text.
  if (lu.chiffres && !suite && dansLesBornes) {
    return std::nullopt;
  }
  // This is the value the machine ends up with, which the messages quote: brought to a signed
  // 16-bit number for 16 bits, left as converted for 32.
  const std::int32_t valeur = convertirDecimal(texte);
  const std::string lue = std::to_string(bits == 16 ? versSigne16(valeur) : valeur);
  // Must come before the test on digits: an empty text has none either, and would be called
  // invalid instead of missing.
  if (texte.empty()) {
    return diagnostic(Message::NOMBRE_MANQUANT, place, {contexte, lue});
  }
  const std::string mot = echapper(texte);
  if (!lu.chiffres) {
    return diagnostic(Message::NOMBRE_INVALIDE, place, {contexte, mot, lue});
  }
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

std::optional<std::size_t> symboleVoisin(std::string_view nom, const TableDirectives& directives) {
  std::optional<std::size_t> uneLettre;
  for (std::size_t i = 0; i < directives.taille(); ++i) {
    const std::string& symbole = directives[i].retourneNom();
    // A case match wins even over an earlier candidate. Looking for "abc" among "abd" then "ABC",
    // entry 0 is remembered as one letter apart, then entry 1 is returned.
    if (differeParCasse(nom, symbole)) {
      return i;
    }
    if (!uneLettre && presqueEgal(nom, symbole)) {
      uneLettre = i;
    }
  }
  return uneLettre;
}

std::vector<Diagnostic> avertissementsEtape(const Instruction& instruction, Mnemonique mnemonique,
                                            const LignesInstruction& lignes,
                                            const TableDirectives& directives,
                                            const Symbole* symbole) {
  std::vector<Diagnostic> avertissements;
  const std::string& nom = instruction.retournenom();
  // A header has no operand of its own, so the operand checks below must not see it.
  if (lignes.enTete) {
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
      avertissements.push_back(diagnostic(Message::PROG_HORS_EN_TETE, lignes.placeNom()));
      break;
    case Mnemonique::STOP:
      break;
    case Mnemonique::AUTRE: {
      const std::string_view voisin = mnemoniqueVoisin(nom);
      avertissements.push_back(
          voisin.empty()
              ? diagnostic(Message::MNEMONIQUE_INCONNU, lignes.placeNom(), {echapper(nom)})
              : diagnostic(Message::MNEMONIQUE_CASSE, lignes.placeNom(),
                           {echapper(nom), std::string(voisin)}));
      break;
    }
  }
  return avertissements;
}

/*
 * Loads a source into the caller's tables: bytes are decoded, cut into words, then taken as
 * directives in threes up to ORG, a header, and instructions in pairs up to STOP. A source that
 * does not open with the directives keyword goes straight to the instructions. Warnings are
 * gathered while reading and written in line order once the outcome is known, on success or on
 * failure. On failure they stop at the first line known to be out of step, since what follows was
 * read in the wrong roles. The instructions and their places must grow together, as both are
 * looked up by the same index.
 */
#include "chargement.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "avertissements.h"
#include "commentaires.h"
#include "conversion.h"
#include "mnemoniques.h"
#include "signalement.h"
#include "tampon_sortie.h"

namespace {

// Stands for "no limit" as a line number and for "no operand read yet" as an index.
constexpr std::size_t partout = std::numeric_limits<std::size_t>::max();
constexpr std::string_view motStop = nomMnemonique(Mnemonique::STOP);

// A directive line as a warning quotes it.
std::string ligneDirective(const std::string& symbole, const std::string& mot,
                           const std::string& nombre) {
  return echapper(symbole) + " " + echapper(mot) + " " + echapper(nombre);
}

// A UTF-16 code unit, as in 0xD83D.
std::string unite(std::uint16_t valeur) {
  static const char chiffres[] = "0123456789ABCDEF";
  std::string texte = "0x";
  // Goes from the high four bits to the low: 0xD83D gives D, 8, 3, D at shifts 12, 8, 4 and 0. The
  // shift binds tighter than the mask.
  for (int decalage = 12; decalage >= 0; decalage -= 4) {
    texte += chiffres[valeur >> decalage & 0xF];
  }
  return texte;
}

}  // namespace

// The lambda keeps `this`, so the object has to stay at the same address while words are read; the
// tables and ORG are references that the caller keeps alive.
Chargement::Chargement(const LectureOctets& source, std::size_t tailleTampon,
                       TableDirectives& directives, std::vector<Instruction>& instructions,
                       std::vector<LignesInstruction>& lignes, std::int32_t& ORG)
    : decodage(source),
      texte([this](char* octets, std::size_t n, int& erreur) {
        return decodage.lire(octets, n, erreur);
      }),
      mots(texte, tailleTampon),
      directives(directives),
      instructions(instructions),
      lignes(lignes),
      ORG(ORG),
      dernierOperande(partout) {
  // Entries already in the table get blank places, so that index i means the same instruction in
  // both vectors.
  lignes.assign(instructions.size(), LignesInstruction{});
  // One entry of places per instruction, as large as the table was made.
  lignes.reserve(instructions.capacity());
}

bool Chargement::charger() {
  std::string premier;
  if (!mots.lire(premier)) {
    return echouer(Message::SOURCE_VIDE);
  }
  disposition.debut(mots.ligne());
  disposition.fin(mots.ligne(), std::nullopt, std::nullopt);
  if (auto avis = avisDirectives(premier, mots.place())) {
    avertissements.push_back(std::move(*avis));
  }
  sortieStandard() << premier << '\n';
  // The echo line shows at once, however long the rest of the source takes.
  sortieStandard().vider();
  bool stop = false;
  // The order matters: the directives must end at ORG before the header is read. A STOP header
  // sets `stop`, and the loop below then reads nothing.
  if (premier == motDirectives && (!lireDirectives() || !lireEnTete(stop))) {
    return false;
  }
  while (!stop) {
    if (!lireInstruction(stop)) {
      return false;
    }
  }
  signalerSource(std::nullopt, partout);
  return true;
}

// Any second word other than ORG makes an ordinary directive, so a misspelt ORG lets the loop run
// on to the end of the source, where `sansOrg` explains it.
bool Chargement::lireDirectives() {
  std::string nom;
  std::string mot;
  std::string nombre;
  for (;;) {
    LignesDirective places;
    if (!mots.lire(nom)) {
      return sansOrg();
    }
    places.nom = mots.place();
    disposition.debut(places.nom.ligne);
    if (!mots.lire(mot)) {
      return sansOrg();
    }
    places.instruction = mots.place();
    // Tested before the third word is read, because the origin is checked at 32 bits and an
    // ordinary directive's number at 16.
    if (mot == motOrg) {
      return lireOrigine(nom, mot, places);
    }
    if (!mots.lire(nombre)) {
      return sansOrg();
    }
    places.adresse = mots.place();
    // The texts of the warnings are made only when one may be said: a sound
    // line on one source line needs none.
    const bool etalee = places.nom.ligne < places.adresse.ligne;
    const bool sain = nombreSain(nombre, 16);
    std::string texte;
    if (etalee || !sain) {
      texte = ligneDirective(nom, mot, nombre);
    }
    // A comment-like word tells what the whole line is read as, its number
    // too.
    if (auto commentaire = avisCommentaireDirective(nom, mot, nombre, places)) {
      avertissements.push_back(std::move(*commentaire));
    } else if (!sain) {
      if (auto avis = avisNombre(places.adresse, texte, nombre, 16)) {
        avertissements.push_back(std::move(*avis));
      }
    }
    std::optional<Diagnostic> etalement;
    if (etalee) {
      etalement = diagnostic(
          Message::DIRECTIVE_A_CHEVAL, places.nom,
          {texte, std::to_string(places.nom.ligne), std::to_string(places.adresse.ligne)});
    }
    // The warning is only handed over here: whether it is kept depends on where the next line
    // starts.
    disposition.fin(places.adresse.ligne, std::move(etalement), std::nullopt);
    directives.ajouter(Directive(nom, mot, nombre), places);
  }
}

bool Chargement::lireOrigine(const std::string& nom, const std::string& mot,
                             const LignesDirective& places) {
  // Read into a member, not a local: a final STOP without an operand may take this text as its
  // own.
  if (!mots.lire(origine)) {
    return echouer(Message::FIN_SUR_LIGNE_ORG);
  }
  const Place place = mots.place();
  const std::string texte = ligneDirective(nom, mot, origine);
  if (auto avis = avisNombre(place, texte, origine, 32)) {
    avertissements.push_back(std::move(*avis));
  }
  disposition.fin(
      place.ligne,
      diagnostic(Message::ORG_A_CHEVAL, places.nom,
                 {texte, std::to_string(places.nom.ligne), std::to_string(place.ligne)}),
      std::nullopt);
  ORG = convertirDecimal(origine);
  return true;
}

bool Chargement::lireEnTete(bool& stop) {
  sortieStandard() << '\n';
  std::string nom;
  if (!mots.lire(nom)) {
    return echouer(Message::FIN_AVANT_EN_TETE);
  }
  disposition.debut(mots.ligne());
  disposition.fin(mots.ligne(), std::nullopt, std::nullopt);
  // The header is one word: a space fills its operand, and its place stays blank.
  instructions.push_back(Instruction(nom, " "));
  lignes.push_back(LignesInstruction::depuis(mots.place(), Place{}, true));
  // A STOP header ends the program there.
  stop = nom == motStop;
  return true;
}

// Reads a name and its operand wherever the line breaks fall, so a missing operand makes the next
// line's name its operand. Tables are filled only once both reads are settled.
bool Chargement::lireInstruction(bool& stop) {
  std::string_view mot;
  if (!mots.lire(mot)) {
    return sansStop(Message::FIN_AVANT_STOP);
  }
  // The next read may refill the buffer: the reader keeps the word.
  mots.retenir(mot);
  const Place placeNom = mots.place();
  Place placeArgument;
  disposition.debut(placeNom.ligne);
  // Decided now, because the next read overwrites `mot`.
  stop = mot == motStop;
  // STOP as the very last word is a complete source: its operand is never
  // used.
  const bool operandeLu = mots.lire(mot);
  const std::string_view nom = mots.retenu();
  if (operandeLu) {
    placeArgument = mots.place();
    // The text is made only for an operand on a later line: most are not.
    std::optional<Diagnostic> etalement;
    if (placeArgument.ligne != placeNom.ligne) {
      etalement = diagnostic(Message::OPERANDE_SUR_LIGNE_SUIVANTE, placeNom,
                             {echapper(nom), std::to_string(placeNom.ligne),
                              std::to_string(placeArgument.ligne), echapper(mot)});
    }
    // The index is the one this instruction is about to get, so this must come before the
    // insertion. `signalerSource` uses it to leave out a warning that a better explanation
    // replaces.
    disposition.fin(placeArgument.ligne, std::move(etalement), instructions.size());
    dernierOperande = instructions.size();
    instructions.emplace_back(nom, mot);
  } else if (!stop || mots.erreur() != 0) {
    return sansStop(Message::OPERANDE_MANQUANT, {echapper(nom)});
  } else {
    // That STOP keeps the operand read before it.
    const std::string precedent = dernierOperande < instructions.size()
                                      ? instructions[dernierOperande].retournearg()
                                      : origine;
    instructions.emplace_back(nom, precedent);
  }
  lignes.push_back(LignesInstruction::depuis(placeNom, placeArgument, false));
  return true;
}

std::optional<Diagnostic> Chargement::avisCodage() const {
  switch (decodage.codage()) {
    case Codage::UTF16LE:
      return diagnostic(Message::SOURCE_UTF16, Place{}, {"LE"});
    case Codage::UTF16BE:
      return diagnostic(Message::SOURCE_UTF16, Place{}, {"BE"});
    case Codage::UTF8:
      return std::nullopt;
    case Codage::SANS_MARQUE:
      break;
  }
  // Only a source without a mark gets here. Its likeness to UTF-16 is looked at only if a null
  // byte was met, so plain text gives no warning.
  if (!decodage.octetNul()) {
    return std::nullopt;
  }
  switch (decodage.ressemblance()) {
    case Codage::UTF16LE:
      return diagnostic(Message::SOURCE_SEMBLE_UTF16, Place{}, {"LE"});
    case Codage::UTF16BE:
      return diagnostic(Message::SOURCE_SEMBLE_UTF16, Place{}, {"BE"});
    default:
      return diagnostic(Message::SOURCE_OCTETS_NULS, Place{});
  }
}

// Called only once a defect is known: whatever is not a lone surrogate is reported as an odd byte.
Diagnostic Chargement::defautCodage() const {
  const std::string sens = decodage.codage() == Codage::UTF16LE ? "LE" : "BE";
  if (decodage.defaut() == DefautUtf16::SURROGAT_ISOLE) {
    return diagnostic(Message::UTF16_SURROGAT_ISOLE, decodage.placeDefaut(),
                      {sens, unite(decodage.uniteDefaut())});
  }
  return diagnostic(Message::UTF16_OCTET_IMPAIR, decodage.placeDefaut(), {sens});
}

// Writes the warnings up to line `jusqua`, that line included, and leaves out the layout warning
// of entry `remplacee`, which the caller explains itself.
void Chargement::signalerSource(std::optional<std::size_t> remplacee, std::size_t jusqua) {
  disposition.terminer();
  // About the file as a whole, it comes first.
  if (const std::optional<Diagnostic> avis = avisCodage()) {
    signaler(*avis);
  }
  // These point into the two vectors, so neither may grow before the last one is written.
  std::vector<const Diagnostic*> tous;
  for (const Diagnostic& avertissement : avertissements) {
    if (avertissement.place.ligne <= jusqua) {
      tous.push_back(&avertissement);
    }
  }
  for (std::size_t k = 0; k < disposition.avertissements.size(); ++k) {
    // `remplacee` is tested for a value first: two empty optionals compare equal, and warnings
    // tied to no instruction would be dropped.
    const bool remplace = remplacee && disposition.entrees[k] == remplacee;
    if (!remplace && disposition.avertissements[k].place.ligne <= jusqua) {
      tous.push_back(&disposition.avertissements[k]);
    }
  }
  // Stable, so that on one line the warnings about words stay ahead of those about layout.
  std::stable_sort(tous.begin(), tous.end(), [](const Diagnostic* a, const Diagnostic* b) {
    return a->place.ligne < b->place.ligne;
  });
  for (const Diagnostic* avertissement : tous) {
    signaler(*avertissement);
  }
}

// Settles the pending warning first, as it may be the only one. Warnings are kept in reading
// order, so the first has the lowest line.
std::size_t Chargement::premierDecalage() {
  disposition.terminer();
  return disposition.avertissements.empty() ? partout : disposition.avertissements[0].place.ligne;
}

// The deeper cause wins: a defect of the encoding, then a read error, then the reason given. The
// result is false in each case, so that callers can return it directly.
bool Chargement::echec(Message raison, std::vector<std::string> arguments) {
  if (interrompue()) {
    return false;
  }
  if (decodage.defaut() != DefautUtf16::AUCUN) {
    signaler(defautCodage());
  } else if (mots.erreur() != 0) {
    signaler(diagnostic(Message::SOURCE_ILLISIBLE, Place{}, {std::strerror(mots.erreur())}));
  } else {
    signaler(diagnostic(raison, mots.place(), std::move(arguments)));
  }
  return false;
}

bool Chargement::echouer(Message raison, std::vector<std::string> arguments) {
  if (interrompue()) {
    return false;
  }
  signalerSource(std::nullopt, premierDecalage());
  return echec(raison, std::move(arguments));
}

bool Chargement::sansOrg() {
  if (interrompue()) {
    return false;
  }
  const std::optional<Diagnostic> org = orgManque(directives);
  if (org) {
    avertissements.push_back(*org);
  }
  signalerSource(std::nullopt, std::min(org ? org->place.ligne : partout, premierDecalage()));
  return echec(Message::FIN_DANS_DIRECTIVES);
}

bool Chargement::sansStop(Message raison, std::vector<std::string> arguments) {
  if (interrompue()) {
    return false;
  }
  const std::optional<Explication> mieux = stopManque(instructions, lignes);
  // After a read error the rest of the source is unknown, so a missing STOP proves nothing and the
  // error itself is reported.
  if (!mieux || mots.erreur() != 0) {
    return echouer(raison, std::move(arguments));
  }
  // The explanation takes the place of both the plain reason and the layout warning of the same
  // entry, so that one mistake is not told twice.
  signalerSource(mieux->entree, premierDecalage());
  signaler(mieux->diagnostic);
  return false;
}

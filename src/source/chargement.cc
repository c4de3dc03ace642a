#include "chargement.h"

#include <string_view>
#include <utility>

#include "avertissements.h"
#include "commentaires.h"
#include "conversion.h"
#include "mnemoniques.h"

namespace {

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
  for (int decalage = 12; decalage >= 0; decalage -= 4) {
    texte += chiffres[valeur >> decalage & 0xF];
  }
  return texte;
}

}  // namespace

Chargement::Chargement(const LectureOctets& source, std::size_t tailleTampon,
                       TableDirectives& directives, std::vector<Instruction>& instructions,
                       std::vector<LignesInstruction>& lignes, std::int32_t& ORG, Sorties& sorties)
    : decodage(source),
      texte([this](char* octets, std::size_t n, int& erreur) {
        return decodage.lire(octets, n, erreur);
      }),
      mots(texte, tailleTampon),
      directives(directives),
      instructions(instructions),
      lignes(lignes),
      ORG(ORG),
      sorties(sorties),
      dernierOperande(partout) {
  lignes.assign(instructions.size(), LignesInstruction{});
  // One entry of places per instruction, as large as the table was made.
  lignes.reserve(instructions.capacity());
}

template <typename Mot>
inline bool Chargement::lire(Mot& mot) {
  if (!mots.lire(mot)) {
    return false;
  }
  if (mots.ligne() != ligneMot) {
    ligneMot = mots.ligne();
    // Most words start with a letter, which starts no comment.
    const unsigned char premier = mot.empty() ? 0 : static_cast<unsigned char>(mot[0]);
    ligneCommentee =
        (premier == '#' || premier == ';' || premier == '%' || premier == '/' || premier == '-') &&
        estCommentaire(mot);
  }
  return true;
}

bool Chargement::charger() {
  std::string premier;
  if (!lire(premier)) {
    return echouer(Message::SOURCE_VIDE);
  }
  disposition.debut(mots.ligne());
  disposition.fin(mots.ligne(), std::nullopt, std::nullopt);
  if (auto avis = avisDirectives(premier, mots.place())) {
    avertissements.push_back(std::move(*avis));
    // The instruction lines were meant as directive lines, or pair up with
    // the comment's words: what is said of them only follows from this word.
    finVoulue = mots.place();
  }
  sorties.sortie << premier << '\n';
  // The echo line shows at once, however long the rest of the source takes.
  sorties.sortie.vider();
  bool stop = false;
  if (premier == motDirectives && (!lireDirectives() || !lireEnTete(stop))) {
    return false;
  }
  while (!stop) {
    if (!lireInstruction(stop)) {
      return false;
    }
  }
  std::optional<std::size_t> remplacee;
  if (const std::optional<ProgManquant> manque = progManque(instructions, lignes)) {
    avertissements.push_back(diagnostic(Message::PROG_MANQUANT, lignes[manque->enTete].placeNom(),
                                        {echapper(instructions[manque->enTete].retournenom())}));
    // The line after the header is out of place only because PROG is
    // missing.
    remplacee = manque->enTete + 1;
  }
  signalerSource(remplacee, Coupure{finVoulue, finVoulue}, false);
  return true;
}

bool Chargement::lireDirectives() {
  std::string nom;
  std::string mot;
  std::string nombre;
  for (;;) {
    LignesDirective places;
    if (!lire(nom)) {
      return sansOrg({});
    }
    places.nom = mots.place();
    disposition.debut(places.nom.ligne);
    if (!lire(mot)) {
      return sansOrg({{nom, places.nom}});
    }
    places.instruction = mots.place();
    if (mot == motOrg) {
      for (Diagnostic& avis : avisRedefinitions(directives, directives.taille())) {
        avertissements.push_back(std::move(avis));
      }
      return lireOrigine(nom, mot, places);
    }
    if (!lire(nombre)) {
      return sansOrg({{nom, places.nom}, {mot, places.instruction}});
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
    disposition.fin(places.adresse.ligne, std::move(etalement), std::nullopt);
    directives.ajouter(Directive(nom, mot, nombre), places);
  }
}

bool Chargement::lireOrigine(const std::string& nom, const std::string& mot,
                             const LignesDirective& places) {
  if (!lire(origine)) {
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
  sorties.sortie << '\n';
  std::string nom;
  if (!lire(nom)) {
    return echouer(Message::FIN_AVANT_EN_TETE);
  }
  disposition.debut(mots.ligne());
  disposition.fin(mots.ligne(), std::nullopt, std::nullopt);
  instructions.push_back(Instruction(nom, " "));
  lignes.push_back(LignesInstruction::depuis(mots.place(), Place{}, true));
  // A STOP header ends the program there.
  stop = nom == motStop;
  return true;
}

bool Chargement::lireInstruction(bool& stop) {
  std::string_view mot;
  if (!lire(mot)) {
    return sansStop(Message::FIN_AVANT_STOP);
  }
  // The next read may refill the buffer: the reader keeps the word.
  mots.retenir(mot);
  const Place placeNom = mots.place();
  const bool commentee = ligneCommentee;
  Place placeArgument;
  disposition.debut(placeNom.ligne);
  stop = mot == motStop;
  // STOP as the very last word is a complete source: its operand is never
  // used.
  const bool operandeLu = lire(mot);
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
  lignes.back().ligneCommentaire = commentee;
  lignes.back().muette = avant(finVoulue, placeNom);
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

Diagnostic Chargement::defautCodage() const {
  const std::string sens = decodage.codage() == Codage::UTF16LE ? "LE" : "BE";
  if (decodage.defaut() == DefautUtf16::SURROGAT_ISOLE) {
    return diagnostic(Message::UTF16_SURROGAT_ISOLE, decodage.placeDefaut(),
                      {sens, unite(decodage.uniteDefaut())});
  }
  return diagnostic(Message::UTF16_OCTET_IMPAIR, decodage.placeDefaut(), {sens});
}

#include "commentaires.h"

#include <cstdint>

#include "mnemoniques.h"

bool estCommentaire(std::string_view mot) {
  if (mot.empty()) {
    return false;
  }
  if (mot[0] == '#') {
    // #5 and #-3 are SET's operands, however shifted.
    std::string_view reste = mot.substr(1);
    if (!reste.empty() && (reste[0] == '+' || reste[0] == '-')) {
      reste.remove_prefix(1);
    }
    return reste.empty() || reste[0] < '0' || reste[0] > '9';
  }
  const std::string_view debut = mot.substr(0, 2);
  return mot[0] == ';' || mot[0] == '%' || debut == "//" || debut == "/*" || debut == "--";
}

std::optional<Diagnostic> avisCommentairePremierMot(std::string_view mot, Place place) {
  if (!estCommentaire(mot)) {
    return std::nullopt;
  }
  return diagnostic(Message::DIRECTIVES_COMMENTAIRE, place, {echapper(mot)});
}

std::optional<Diagnostic> avisCommentaireDirective(const std::string& symbole,
                                                   const std::string& mot,
                                                   const std::string& nombre,
                                                   const LignesDirective& places) {
  const std::string* const mots[] = {&symbole, &mot, &nombre};
  const Place* const lieux[] = {&places.nom, &places.instruction, &places.adresse};
  for (std::size_t i = 0; i < 3; ++i) {
    if (estCommentaire(*mots[i])) {
      return diagnostic(Message::COMMENTAIRE_DIRECTIVE, *lieux[i],
                        {echapper(*mots[i]), echapper(symbole), echapper(mot), echapper(nombre)});
    }
  }
  return std::nullopt;
}

std::optional<Diagnostic> commentaireDecaleOrg(const TableDirectives& directives,
                                               const std::vector<MotPlace>& reste) {
  // The first ORG out of its place, and how many directive lines stand
  // before it: an ORG read as a number may follow a comment on its own
  // line (# D ORG).
  std::optional<Place> org;
  std::size_t avant = directives.taille();
  for (std::size_t i = 0; i < directives.taille() && !org; ++i) {
    if (directives[i].retourneNom() == motOrg) {
      org = directives.lignes(i).nom;
      avant = i;
    } else if (directives[i].retourneAdresse() == motOrg) {
      org = directives.lignes(i).adresse;
      avant = i + 1;
    }
  }
  for (std::size_t k = 0; k < reste.size() && !org; ++k) {
    if (reste[k].mot == motOrg) {
      org = reste[k].place;
    }
  }
  if (!org) {
    return std::nullopt;
  }
  for (std::size_t i = avant; i-- > 0;) {
    const Directive& directive = directives[i];
    const std::optional<Diagnostic> avis =
        avisCommentaireDirective(directive.retourneNom(), directive.retourneInstruction(),
                                 directive.retourneAdresse(), directives.lignes(i));
    if (avis) {
      // Its arguments are the word, then the line's three words, made safe.
      const std::vector<std::string>& mots = avis->arguments;
      return diagnostic(
          Message::COMMENTAIRE_DECALE_ORG, avis->place,
          {mots[0], mots[1] + " " + mots[2] + " " + mots[3], std::to_string(org->ligne)});
    }
  }
  return std::nullopt;
}

std::optional<CommentaireEnCause> commentaireAvantStop(const std::vector<Instruction>& instructions,
                                                       const std::vector<LignesInstruction>& lignes,
                                                       std::size_t prise) {
  const LignesInstruction& placePrise = lignes[prise];
  const std::string& nomPrise = instructions[prise].retournenom();
  if (estCommentaire(nomPrise)) {
    return CommentaireEnCause{diagnostic(Message::COMMENTAIRE_PREND_STOP, placePrise.placeNom(),
                                         {echapper(nomPrise), std::to_string(placePrise.argument)}),
                              prise};
  }
  for (std::size_t c = prise; c-- > 0;) {
    const std::string& nom = instructions[c].retournenom();
    const std::uint32_t ligne = lignes[c].nom;
    if (ligne == 0 || !estCommentaire(nom)) {
      continue;
    }
    // The comment's line ends inside an entry: from there on, every word
    // pairs with another than its line meant. A header that is a comment
    // makes the true header word an entry's: any entry after it that spans
    // lines shows the shift. The warning about that first entry that spans
    // lines is what the diagnostic says better.
    const bool enTete = lignes[c].enTete;
    std::optional<std::size_t> etalee;
    for (std::size_t j = enTete ? c + 1 : c; j <= prise && !etalee; ++j) {
      if (!enTete && lignes[j].nom != ligne) {
        break;
      }
      if (lignes[j].argument > lignes[j].nom) {
        etalee = j;
      }
    }
    if (!etalee) {
      continue;
    }
    const std::string ligneStop = std::to_string(placePrise.argument);
    if (enTete) {
      return CommentaireEnCause{
          diagnostic(Message::EN_TETE_COMMENTAIRE_DECALE_STOP, lignes[c].placeNom(),
                     {echapper(nom), echapper(nomPrise), ligneStop}),
          *etalee};
    }
    return CommentaireEnCause{diagnostic(Message::COMMENTAIRE_DECALE_STOP, lignes[c].placeNom(),
                                         {echapper(nom), echapper(instructions[c].retournearg()),
                                          echapper(nomPrise), ligneStop}),
                              *etalee};
  }
  return std::nullopt;
}

#include "commentaires.h"

#include <cstdint>

bool estCommentaire(std::string_view mot) {
  return (!mot.empty() && mot[0] == ';') || mot.substr(0, 2) == "//" || mot == "#";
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
    // lines shows the shift.
    const bool enTete = lignes[c].enTete;
    bool decale = false;
    for (std::size_t j = c + 1; j <= prise && !decale; ++j) {
      if (!enTete && lignes[j].nom != ligne) {
        break;
      }
      decale = lignes[j].argument > lignes[j].nom;
    }
    decale = decale || (!enTete && lignes[c].argument > ligne);
    if (!decale) {
      continue;
    }
    const std::string ligneStop = std::to_string(placePrise.argument);
    if (enTete) {
      return CommentaireEnCause{
          diagnostic(Message::EN_TETE_COMMENTAIRE_DECALE_STOP, lignes[c].placeNom(),
                     {echapper(nom), echapper(nomPrise), ligneStop}),
          prise};
    }
    // A comment alone on its line takes its operand from the next: what
    // that would say, the diagnostic says better.
    return CommentaireEnCause{diagnostic(Message::COMMENTAIRE_DECALE_STOP, lignes[c].placeNom(),
                                         {echapper(nom), echapper(instructions[c].retournearg()),
                                          echapper(nomPrise), ligneStop}),
                              lignes[c].argument > ligne ? c : prise};
  }
  return std::nullopt;
}

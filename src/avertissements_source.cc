/*
 * Finds the slips of layout and spelling that make the loader read a source otherwise than it
 * looks. A warning about a line that spills over is held back until the start of the next line
 * shows whether the words really are out of step. The two searches at the end serve once the
 * source has run out without its STOP or its ORG, and look through the tables already filled for
 * the word that best explains it.
 */
#include "avertissements_source.h"

#include <string>
#include <utility>

#include "commentaires.h"
#include "mnemoniques.h"
#include "ressemblance.h"

std::optional<Diagnostic> avisDirectives(std::string_view mot, Place place) {
  if (mot == motDirectives || !presqueEgal(mot, motDirectives)) {
    return std::nullopt;
  }
  return diagnostic(
      differeParCasse(mot, motDirectives) ? Message::DIRECTIVES_CASSE : Message::DIRECTIVES_VOISIN,
      place, {echapper(mot)});
}

// Holds one warning at a time, so the one before must be concluded first. The flag is copied with
// it, so that a later change of `commenceEnCours` cannot alter the decision.
void Disposition::attendre(Diagnostic avis, std::optional<std::size_t> entree) {
  attente = std::move(avis);
  entreeAttente = entree;
  commenceEnCoursAttente = commenceEnCours;
}

// `avertissements` and `entrees` grow together: index k in one goes with index k in the other.
void Disposition::conclure(std::size_t ligneSuivante) {
  if (attente && (commenceEnCoursAttente || ligneSuivante == derniere)) {
    avertissements.push_back(std::move(*attente));
    entrees.push_back(entreeAttente);
  }
  // Needed after a move as well: a moved-from optional still holds a value, and the next call
  // would push it again.
  attente.reset();
}

std::optional<Explication> stopManque(const std::vector<Instruction>& instructions,
                                      const std::vector<LignesInstruction>& lignes) {
  const std::string_view stop = nomMnemonique(Mnemonique::STOP);
  for (int passe = 0; passe < 2; ++passe) {
    for (std::size_t i = lignes.size(); i-- > 0;) {
      const LignesInstruction& place = lignes[i];
      if (instructions[i].retournearg() == stop && !place.enTete &&
          (passe == 1 || place.argument > place.nom)) {
        if (auto commentaire = commentaireAvantStop(instructions, lignes, i)) {
          return Explication{std::move(commentaire->diagnostic), commentaire->entree};
        }
        const std::string nom = echapper(instructions[i].retournenom());
        return Explication{
            place.argument > place.nom
                ? diagnostic(Message::STOP_PRIS_COMME_OPERANDE, place.placeNom(),
                             {nom, std::to_string(place.argument)})
                : diagnostic(Message::STOP_PRIS_COMME_OPERANDE_MEME_LIGNE, place.placeNom(), {nom}),
            i};
      }
    }
  }
  // Reached only when no STOP was taken as an operand: the last name close to STOP is then the
  // explanation.
  for (std::size_t i = lignes.size(); i-- > 0;) {
    const std::string& nom = instructions[i].retournenom();
    if (presqueEgal(nom, stop)) {
      return Explication{
          diagnostic(differeParCasse(nom, stop) ? Message::STOP_CASSE : Message::STOP_VOISIN,
                     lignes[i].placeNom(), {echapper(nom)}),
          i};
    }
  }
  return std::nullopt;
}

// Searches from the top, unlike the search for STOP: after a misspelt ORG the lines that follow
// are read as directives too, so the first near miss counts.
std::optional<Diagnostic> orgManque(const TableDirectives& directives) {
  for (std::size_t i = 0; i < directives.taille(); ++i) {
    const std::string& mot = directives[i].retourneInstruction();
    if (presqueEgal(mot, motOrg)) {
      return diagnostic(differeParCasse(mot, motOrg) ? Message::ORG_CASSE : Message::ORG_VOISIN,
                        directives.lignes(i).instruction, {echapper(mot)});
    }
  }
  return std::nullopt;
}

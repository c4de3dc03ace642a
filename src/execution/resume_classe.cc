/*
 * Counts the rows in one pass into maps, whose sorted keys give the summary a fixed order whatever
 * the order of the rows.
 */
#include "resume_classe.h"

#include <set>

ResumeClasse resumer(const std::vector<LigneClasse>& lignes) {
  ResumeClasse resume;
  for (int statut : {0, 1, 3}) {
    resume.statuts[statut] = 0;
  }
  for (const LigneClasse& ligne : lignes) {
    ++resume.dossiers;
    // A status other than those set above gets its own entry, which starts at 0.
    ++resume.statuts[ligne.statut];
    if (!ligne.erreur.empty()) {
      ++resume.erreurs[ligne.erreur];
      if (ligne.statut == 1) {
        ++resume.erreursStatut1[ligne.erreur];
      }
    }
    if (ligne.statut == 3) {
      std::set<std::string> echouees;
      for (const VerificationLigne& verification : ligne.verifications) {
        // insert refuses a target already seen in this row, so two failed checks of D0 count once.
        if (!verification.reussie && echouees.insert(verification.cible).second) {
          ++resume.echecsStatut3[verification.cible];
        }
      }
    }
    for (const std::string& id : ligne.avertissements) {
      ++resume.avertissements[id];
    }
  }
  return resume;
}

// The summary of a graded class, counted from its rows (see
// ligne_classe.h): how many folders, how many runs ended with each
// status (0, 1 and 3 always), for status 1 how many had each error, for
// status 3 how many failed each check's target, and over the whole class
// how many times each warning and each error came. A plain value, made by
// resumer for its caller.
#ifndef SIMULATEUR_RESUME_CLASSE_H
#define SIMULATEUR_RESUME_CLASSE_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "ligne_classe.h"

struct ResumeClasse {
  std::size_t dossiers = 0;
  std::map<int, std::size_t> statuts;
  std::map<std::string, std::size_t> erreursStatut1;
  // Each failed target once per row that failed it.
  std::map<std::string, std::size_t> echecsStatut3;
  // Each warning once per time it came.
  std::map<std::string, std::size_t> avertissements;
  std::map<std::string, std::size_t> erreurs;
};

ResumeClasse resumer(const std::vector<LigneClasse>& lignes);

#endif

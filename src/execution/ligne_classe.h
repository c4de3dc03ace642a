// The row of one student folder of a graded class, as plain data: made
// from the run's state by the grading (classe.h), written by the report
// (rapport_classe.h) and counted by the summary (resume_classe.h), which
// take it from their caller.
#ifndef SIMULATEUR_LIGNE_CLASSE_H
#define SIMULATEUR_LIGNE_CLASSE_H

#include <cstdint>
#include <string>
#include <vector>

// One check of a row: its target as given, and whether it held.
struct VerificationLigne {
  std::string cible;
  bool reussie = false;
};

// One student folder's row.
struct LigneClasse {
  // The folder's name, its bytes as the system gives them.
  std::string dossier;
  int statut = 0;
  std::int64_t D0 = 0;
  std::uint64_t etapes = 0;
  // The warnings' ids, once per warning, in the order of the run.
  std::vector<std::string> avertissements;
  // The error's id; empty for none.
  std::string erreur;
  std::vector<VerificationLigne> verifications;
  // The run's state object, on one line without its line end.
  std::string etat;
  // The transcript's file name in the transcripts' folder; empty for none.
  std::string transcription;
};

#endif

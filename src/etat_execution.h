// The state of a run as it ends, for the graders who read outcomes as data:
// the steps that ran, the machine they left and every diagnostic, gathered
// as the run goes, then written as one JSON object (see the README for its
// keys). The process has one, made only when a state file is asked for.
#ifndef SIMULATEUR_ETAT_EXECUTION_H
#define SIMULATEUR_ETAT_EXECUTION_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "diagnostic.h"

class EtatExecution {
 public:
  // Keeps `diagnostic`: a warning in the list of warnings, the first error
  // as the run's error.
  void noterDiagnostic(const Diagnostic& diagnostic);

  // One more entry of the instruction table has run.
  void noterEtape() { ++etapes; }

  // The machine as it stands: D0, the instruction register and the `n`
  // words at `mots`.
  void noterMachine(std::int16_t D0, std::string_view IR, const std::int16_t* mots, std::size_t n);

  // The JSON object, on one line with its line end, for a run that ends
  // with `statut`.
  std::string json(int statut) const;

 private:
  std::uint64_t etapes = 0;
  std::int16_t D0 = 0;
  std::string IR;
  // The words that are not zero, as the members of the JSON object.
  std::string memoire;
  // The warnings' objects, separated by commas.
  std::string avertissements;
  std::string erreur;
};

// Asks for the state of the process's run to be written to `chemin` as it
// ends; an empty path asks for none.
void demanderEtat(std::string chemin);

// The path given to demanderEtat; empty when none.
const std::string& cheminEtat();

// The process's state, or null when none was asked for.
EtatExecution* etatExecution();

// Writes the process's state, for a run that ends with `statut`, whole or
// not at all. Only the first call writes; the later ones and a run without
// a state file give 0. Otherwise gives 0, or the errno value of the failure.
int ecrireEtat(int statut);

#endif

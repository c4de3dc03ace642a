// The state of a run as it ends, for the graders who read outcomes as data:
// the steps that ran, the machine they left and every diagnostic, gathered
// as the run goes, then written as one JSON object (see docs/teachers.md for its
// keys). A run has one, in its FichierEtat, made only when a state file is
// asked for.
//
// Memory may run out at any point of the run. Each part is changed whole or
// not at all, and the room for the object's text is set aside as the parts
// grow, so that the text of any end, out of memory included, is made without
// allocating.
#ifndef SIMULATEUR_ETAT_EXECUTION_H
#define SIMULATEUR_ETAT_EXECUTION_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "diagnostic.h"

class EtatExecution {
 public:
  // The state of a run of the source named `source`, which outlives it.
  explicit EtatExecution(const std::string& source);

  // Keeps `diagnostic`: a warning in the list of warnings, the first error
  // as the run's error.
  void noterDiagnostic(const Diagnostic& diagnostic);

  // One more entry of the instruction table has run.
  void noterEtape() { ++etapes; }

  // The machine as it stands: D0, the instruction register and the `n`
  // words at `mots`.
  void noterMachine(std::int16_t D0, std::string_view IR, const std::int16_t* mots, std::size_t n);

  // The checks of --expect, as the JSON array that jsonVerifications makes.
  void noterVerifications(std::string verifications);

  // The JSON object, on one line with its line end, for a run that ends
  // with `statut`. Made in the room set aside, without allocating; the view
  // holds until the next call.
  std::string_view json(int statut);

  // The same for a run that ran out of memory: its error is out-of-memory,
  // whichever was noted before.
  std::string_view jsonMemoireEpuisee(int statut);

 private:
  // The longest text json can make from parts of these lengths.
  std::size_t longueurMax(std::size_t IR, std::size_t memoire, std::size_t avertissements,
                          std::size_t erreur, std::size_t verifications) const;
  std::string_view construire(int statut, bool memoireEpuisee);

  const std::string& source;
  std::uint64_t etapes = 0;
  std::int16_t D0 = 0;
  std::string IR;
  // The words that are not zero, as the members of the JSON object.
  std::string memoire;
  // The warnings' objects, separated by commas.
  std::string avertissements;
  std::string erreur;
  std::string verifications = "[]";
  // Where json makes the text: its capacity holds the longest text.
  std::string texte;
};

// The state file of a run: the path asked for, the state gathered for it,
// and whether it was written. Made by the run's top, which owns it.
class FichierEtat {
 public:
  FichierEtat() = default;
  FichierEtat(const FichierEtat&) = delete;
  FichierEtat& operator=(const FichierEtat&) = delete;

  // Asks for the state of the run of `source` (which outlives this) to be
  // written to `chemin` as it ends; an empty path asks for none.
  void demander(std::string chemin, const std::string& source);

  // Asks for the state of the run of `source` to be kept, as ecrire would
  // write it, for texte to give once the run has ended.
  void demanderEnMemoire(const std::string& source);

  // The text kept by a state asked for in memory, once written; empty
  // before.
  const std::string& texte() const { return garde; }

  // The path asked for; empty when none.
  const std::string& chemin() const { return cheminDemande; }
  // That path as diagnostics show it (see echapperNom).
  const std::string& cheminMontre() const { return montre; }

  // The run's state, or null when none was asked for.
  EtatExecution* etat() { return releve.get(); }

  // Writes the state, for a run that ends with `statut`, whole or not at
  // all. Only the first call writes; the later ones and a run without a
  // state file give 0. Otherwise gives 0, or the errno value of the
  // failure. Memory that runs out in the write throws std::bad_alloc, and
  // leaves the write to ecrireMemoireEpuisee.
  int ecrire(int statut);

  // As ecrire, for a run that ran out of memory: allocates nothing but in
  // the platform's write, for which the memory set aside when the state was
  // asked for is let go first.
  int ecrireMemoireEpuisee(int statut);

 private:
  std::string cheminDemande;
  std::string montre;
  std::unique_ptr<EtatExecution> releve;
  bool ecrit = false;
  bool enMemoire = false;
  std::string garde;
  // Set aside when the state is asked for, let go for the write of a run
  // out of memory: room for what the platform allocates to write the file.
  std::unique_ptr<char[]> coussin;
};

#endif

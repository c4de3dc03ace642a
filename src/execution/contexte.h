// What one run owns, made by the run's top and lent to what needs it: the
// buffer of its standard output, the writer of its standard error and what
// that shows beyond ASCII, the name of its source and its language, its
// state file, the writing of its diagnostics (with the excerpts' second
// reading of the source), the console its keys come from (or none) and how
// it is told to stop. Nothing of a run lives anywhere else, so that two
// runs, each with its own Contexte, may share a process.
#ifndef SIMULATEUR_CONTEXTE_H
#define SIMULATEUR_CONTEXTE_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "attentes.h"
#include "console.h"
#include "diagnostic.h"
#include "etat_execution.h"
#include "signalement.h"
#include "sorties.h"
#include "tampon_sortie.h"
#include "traduction.h"

// How a run is made: where its outputs go, its language, its keys.
struct Reglages {
  Ecrivain sortie;
  Ecrivain erreur;
  Traduction langue;
  // Whether nobody reads standard error beside standard output, so that
  // diagnostics may be held back (see signalement.h).
  bool diagnosticsAPart = false;
  // The console the keys come from; none runs every step without a wait.
  Console* console = nullptr;
  // True once the run is to stop; none for a run that is never stopped.
  std::function<bool()> arretDemande;
  // The bytes that standard output's buffer holds.
  std::size_t capaciteSortie = 1 << 16;
  // What standard error shows beyond ASCII, which the diagnostics' words
  // and excerpts follow (see plateforme::affichageErreur).
  Affichage affichageErreur = Affichage::ASCII;
};

class Contexte {
 public:
  explicit Contexte(Reglages reglages);
  // Flushes standard output and the diagnostics held back.
  ~Contexte();
  Contexte(const Contexte&) = delete;
  Contexte& operator=(const Contexte&) = delete;

  // The run reads the source named `nom` (UTF-8) instead of New.asm.
  void nommerSource(std::string nom);
  // The run's state is written to `chemin` as it ends.
  void demanderEtat(std::string chemin);

  // True once the run is to stop.
  bool arretDemande() const { return arret && arret(); }

  // Flushes the outputs when the console's next wait may block, then waits
  // for its key with `vue` shown; false when the run is to end there.
  bool attendre(const VueMachine& vue = VueMachine());

  TamponSortie sortie;
  NomSource source;
  const Traduction langue;
  const Affichage affichageErreur;
  FichierEtat etat;
  Signalement signalement;
  Console* const console;
  // Standard output and the diagnostics, as the reading and the machine
  // write to them.
  Sorties sorties;
  // What the run is to be checked against once it has ended, and how the
  // checks fared: none until the cycle has reached its end.
  std::vector<Attente> attentes;
  std::optional<std::vector<Verification>> verifications;
  // How the run opens its source; none opens the file that `source` names.
  // A class's grading hands over the file it opened and judged itself.
  std::function<std::FILE*()> ouvrirSource;

 private:
  std::function<bool()> arret;
};

// The writer of the platform's descriptor `descripteur` (1 or 2).
Ecrivain ecrivainDescripteur(int descripteur);

#endif

// Diagnostics written to standard error, in the order of standard output.
// A diagnostic about a line of the source is followed by the excerpt of that
// line (see extrait.h), read again from the source when it can be; the two
// are one block, written together.
//
// A diagnostic flushes standard output first, so that the two streams stay
// in order where they are seen together. Where nobody sees both (standard
// error leads elsewhere than standard output, and neither is a terminal),
// standard output stays in its buffer and the diagnostics are held back,
// then written a block of whole lines at a time, so that a run with a
// warning at every step costs few writes. Whoever waits for a key flushes
// both first (viderSorties), so that everything said so far is out before
// the user is asked for anything.
#ifndef SIMULATEUR_SIGNALEMENT_H
#define SIMULATEUR_SIGNALEMENT_H

#include "diagnostic.h"
#include "relecture.h"
#include "tampon_sortie.h"

// Writes "simulateur: " and the line of `diagnostic` on standard error. A
// warning is dropped once standard output has failed: the run is then
// ending, and that failure is the one message that counts.
void signaler(const Diagnostic& diagnostic);

// As signaler, with `suite`, whole lines, written after the diagnostic's
// line in the same write.
void signaler(const Diagnostic& diagnostic, std::string_view suite);

// Writes the state of the run, when a state file was asked for, for a run
// that ends with `statut`, and gives the status the process ends with: a
// state that cannot be written is reported, and turns 0 into 1.
int conclureEtat(int statut);

// Says whether standard error leads somewhere else than standard output,
// where nobody sees both: diagnostics are then held back. SortieStandard
// sets it for its lifetime, from what the platform tells.
void diagnosticsAPart(bool aPart);

// Writes the diagnostics held back.
void viderDiagnostics();

// Flushes standard output and the diagnostics held back: before a wait that
// may block, and at the end.
void viderSorties();

// While it lives, the excerpts are taken from `relecture`, or none are made
// when it is null; the one set before comes back after it. The reader of
// the source sets it for the run.
class ExtraitsDe {
 public:
  explicit ExtraitsDe(Relecture* relecture);
  ~ExtraitsDe();
  ExtraitsDe(const ExtraitsDe&) = delete;
  ExtraitsDe& operator=(const ExtraitsDe&) = delete;

 private:
  Relecture* avant;
};

// Sends standard error to `ecrivain`, or back to descriptor 2 when empty;
// gives the writer it replaces.
Ecrivain detournerErreur(Ecrivain ecrivain);

// Standard output of the program's run, from main: says for its lifetime
// whether diagnostics are read apart from it, and flushes it at the end.
class SortieStandard {
 public:
  SortieStandard();
  ~SortieStandard();
  SortieStandard(const SortieStandard&) = delete;
  SortieStandard& operator=(const SortieStandard&) = delete;

  // Flushes standard output. A closed pipe ends the process quietly, as
  // other command-line tools end; any other failure is reported and gives 1.
  // Otherwise gives 0.
  int terminer();

  // Ends a run that ran out of memory: flushes as terminer does, so that
  // nothing already written is lost, writes the state with out-of-memory as
  // its error, then says so, and gives 1. Allocates nothing.
  int memoireEpuisee();

 private:
  bool epuisee = false;
};

#endif

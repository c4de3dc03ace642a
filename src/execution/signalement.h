// The diagnostics of a run, written to standard error in the order of
// standard output. A diagnostic about a line of the source is followed by
// the excerpt of that line (see extrait.h), read again from the source when
// it can be; the two are one block, written together.
//
// A diagnostic flushes standard output first, so that the two streams stay
// in order where they are seen together. Where nobody sees both (standard
// error leads elsewhere than standard output, and neither is a terminal),
// standard output stays in its buffer and the diagnostics are held back,
// then written a block of whole lines at a time, so that a run with a
// warning at every step costs few writes. Whoever waits for a key flushes
// both first (viderSorties), so that everything said so far is out before
// the user is asked for anything.
//
// A Signalement belongs to one run (see contexte.h): it writes through the
// run's standard output, names the run's source in the run's language,
// shows the words as the run's standard error can (see ajouterLigne and
// extrait.h), and notes each diagnostic in the run's state; all of them
// outlive it.
#ifndef SIMULATEUR_SIGNALEMENT_H
#define SIMULATEUR_SIGNALEMENT_H

#include <cstddef>
#include <string>
#include <string_view>

#include "diagnostic.h"
#include "etat_execution.h"
#include "relecture.h"
#include "tampon_sortie.h"
#include "traduction.h"

class Signalement {
 public:
  // Diagnostics go to `erreur`, standard error's writer, which shows
  // `affichage`; with `aPart` they are held back (see above).
  Signalement(Ecrivain erreur, bool aPart, TamponSortie& sortie, const NomSource& source,
              const Traduction& langue, Affichage affichage, FichierEtat& etat);
  ~Signalement();
  Signalement(const Signalement&) = delete;
  Signalement& operator=(const Signalement&) = delete;

  // Writes "simulateur: " and the line of `diagnostic` on standard error. A
  // warning is dropped once standard output has failed: the run is then
  // ending, and that failure is the one message that counts.
  void signaler(const Diagnostic& diagnostic);

  // As signaler, with `suite`, whole lines, written after the diagnostic's
  // line in the same write.
  void signaler(const Diagnostic& diagnostic, std::string_view suite);

  // Writes the state of the run, when a state file was asked for, for a run
  // that ends with `statut`, and gives the status the process ends with: a
  // state that cannot be written is reported, and turns 0 or 3 into 1.
  int conclureEtat(int statut);

  // Says whether diagnostics are held back.
  void diagnosticsAPart(bool aPart);

  // Writes the diagnostics held back.
  void viderDiagnostics();

  // Flushes standard output and the diagnostics held back: before a wait
  // that may block, and at the end.
  void viderSorties();

  // The excerpts are taken from `relecture` from now on, or none are made
  // when it is null; gives the one set before.
  Relecture* extraitsDe(Relecture* relecture);

  // Flushes standard output. A closed pipe ends the process quietly, as
  // other command-line tools end; any other failure is reported and gives
  // 1. Otherwise gives 0.
  int terminer();

  // Ends a run that ran out of memory: flushes as terminer does, so that
  // nothing already written is lost, writes the state with out-of-memory as
  // its error, then says so, and gives 1. Allocates nothing.
  int memoireEpuisee();

 private:
  void ecrireErreur(std::string_view octets);
  void ajouterLigneEntiere(std::string& texte, const Diagnostic& diagnostic);
  void signalerSansAllocation(Message message, std::string_view premier = {},
                              std::string_view second = {});

  Ecrivain erreur;
  bool separes;
  TamponSortie& sortie;
  const NomSource& source;
  const Traduction& langue;
  Affichage affichage;
  FichierEtat& etat;
  // The failure of the state's write while it is being reported.
  int etatNonSignale = 0;
  // Where the excerpts' lines are read again.
  Relecture* relecture = nullptr;
  // Diagnostics held back while nobody reads them beside standard output:
  // whole lines, written together when there are enough of them.
  std::string enAttente;
  // The room of the lines written without allocating, at the end of a run
  // out of memory: made with the Signalement.
  char ligneEpuisee[1 << 12];
  char texteEpuise[1 << 10];
};

// Says that memory ran out before a run could be made, on standard error
// in `langue`, and gives 1. Allocates nothing.
int memoireEpuiseeSansRun(const Traduction& langue);

// While it lives, the excerpts of `signalement` are taken from `relecture`,
// or none are made when it is null; the one set before comes back after it.
class ExtraitsDe {
 public:
  ExtraitsDe(Signalement& signalement, Relecture* relecture)
      : signalement(signalement), avant(signalement.extraitsDe(relecture)) {}
  ~ExtraitsDe() { signalement.extraitsDe(avant); }
  ExtraitsDe(const ExtraitsDe&) = delete;
  ExtraitsDe& operator=(const ExtraitsDe&) = delete;

 private:
  Signalement& signalement;
  Relecture* avant;
};

#endif

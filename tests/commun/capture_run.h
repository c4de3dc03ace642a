// A run's context whose standard output and standard error go into strings,
// for the unit tests of the run.
#ifndef SIMULATEUR_TESTS_CAPTURE_RUN_H
#define SIMULATEUR_TESTS_CAPTURE_RUN_H

#include <memory>
#include <string>

#include "capture.h"
#include "contexte.h"

class CaptureRun {
 public:
  // A run in `langue`, its keys from `console` (none: no waits), its
  // diagnostics held back with `aPart`.
  explicit CaptureRun(Traduction langue = Traduction(), Console* console = nullptr,
                      bool aPart = false);
  CaptureRun(const CaptureRun&) = delete;
  CaptureRun& operator=(const CaptureRun&) = delete;

  // All that was written to standard output so far.
  std::string sortie();
  // All that was written to standard error so far, the diagnostics held
  // back included.
  std::string erreur();

 private:
  std::shared_ptr<std::string> texteSortie = std::make_shared<std::string>();
  std::shared_ptr<std::string> texteErreur = std::make_shared<std::string>();

 public:
  Contexte contexte;
};

#endif

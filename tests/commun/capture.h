// Taking what the code writes into strings, for the unit tests. A
// CaptureSorties lends the reading and the machine a standard output and a
// sink of diagnostics of its own; a CaptureRun is a whole run's context
// whose standard output and standard error go into strings.
#ifndef SIMULATEUR_TESTS_CAPTURE_H
#define SIMULATEUR_TESTS_CAPTURE_H

#include <memory>
#include <string>
#include <vector>

#include "diagnostic.h"
#include "sorties.h"
#include "tampon_sortie.h"

// A writer that appends to `texte`.
Ecrivain ecrivainTexte(std::shared_ptr<std::string> texte);

class CaptureSorties {
 public:
  CaptureSorties() = default;
  CaptureSorties(const CaptureSorties&) = delete;
  CaptureSorties& operator=(const CaptureSorties&) = delete;

  // All that was written to standard output so far.
  std::string contenu();
  // The diagnostics reported so far, in order.
  const std::vector<Diagnostic>& diagnostics() const { return *signales; }

 private:
  std::shared_ptr<std::string> texte = std::make_shared<std::string>();
  std::shared_ptr<std::vector<Diagnostic>> signales = std::make_shared<std::vector<Diagnostic>>();

 public:
  TamponSortie sortie{ecrivainTexte(texte)};
  Sorties sorties{sortie, [signales = signales](const Diagnostic& diagnostic) {
                    signales->push_back(diagnostic);
                  }};
};

#endif

// What the reading of a source and the machine write to: the run's standard
// output, and the sink that its diagnostics go to. The run owns both and
// lends them for its length (see contexte.h); nothing below the run reaches
// them otherwise.
#ifndef SIMULATEUR_SORTIES_H
#define SIMULATEUR_SORTIES_H

#include <functional>

#include "diagnostic.h"
#include "tampon_sortie.h"

struct Sorties {
  TamponSortie& sortie;
  // Reports one diagnostic, in the order of standard output.
  std::function<void(const Diagnostic&)> signaler;
};

#endif

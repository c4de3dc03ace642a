// The fetch-execute cycle: walks the instruction table once, waiting for a
// key before each entry, printing its fetch phase and handing its mnemonic to
// the interpreter. The interpreter and the machine live for one run.
#ifndef SIMULATEUR_INTERACTIONS_H
#define SIMULATEUR_INTERACTIONS_H

#include <cstdint>
#include <vector>

#include "lecture.h"

class Interactions {
 public:
  // Runs the program whose entry i stands at ORG + i. Always gives 0; it ends
  // early only when a signal asks it to or standard output fails.
  int comparaison(std::vector<Instruction> instructions, TableDirectives directives,
                  std::int32_t ORG);
};

#endif

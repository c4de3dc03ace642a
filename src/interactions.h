// The fetch-execute cycle: walks the instruction table once, waiting for a
// key before each entry, printing its fetch phase and handing its mnemonic to
// the interpreter. The interpreter and the machine live for one run. After
// each step's own lines come the warnings about that step.
#ifndef SIMULATEUR_INTERACTIONS_H
#define SIMULATEUR_INTERACTIONS_H

#include <cstdint>
#include <vector>

#include "enregistrements.h"
#include "plateforme.h"
#include "table_directives.h"

class Interactions {
 public:
  // Runs the program whose entry i stands at ORG + i and whose words stand at
  // lignes[i] in the source; an entry without known lines gets no warnings.
  // The keys come from `console`. Always gives 0; it ends early only when a
  // signal asks it to or standard output fails.
  int comparaison(std::vector<Instruction> instructions, TableDirectives directives,
                  std::int32_t ORG, std::vector<LignesInstruction> lignes = {},
                  Console& console = Console::processus());
};

#endif

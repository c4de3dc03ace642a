// The fetch-execute cycle: walks the instruction table once, asking the run
// for a key before each entry, printing its fetch phase and handing its
// mnemonic to the interpreter. The interpreter and the machine live for one
// run. After each step's own lines come the warnings about that step.
//
// The cycle knows nothing of consoles, pages or state files: it writes to
// the Sorties it is lent, and tells the run around it of each step and of
// the end through the functions of a Cycle, which the run gives.
#ifndef SIMULATEUR_INTERACTIONS_H
#define SIMULATEUR_INTERACTIONS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "enregistrements.h"
#include "memoire.h"
#include "mnemoniques.h"
#include "sorties.h"
#include "table_directives.h"

// One step as it has just run, for the run's view of the machine: the
// references hold for the time of the call.
struct Pas {
  Mnemonique mnemonique;
  const std::string& argument;
  // Whether a fetch phase was printed, and the program counter it showed.
  bool fetch;
  std::int32_t compteur;
  std::string_view compteurTexte;
  // The source line of the entry; 0 when unknown.
  std::size_t ligne;
  // The operand's symbol, for the instructions that look one up.
  const Symbole* symbole;
  const Memoire& memoire;
  const std::string& IR;
  // The instruction table, the index of the entry just run in it, and the
  // directive table.
  const std::vector<Instruction>& instructions;
  std::size_t indice;
  const TableDirectives& directives;
};

// What the cycle asks of the run and tells it.
struct Cycle {
  // The cycle begins with the machine `memoire`, which it then changes;
  // may be empty.
  std::function<void(const Memoire&)> debut;
  // Waits for the key of the next step; false when the run is to end there
  // (a stop was asked for, or standard output failed).
  std::function<bool()> attendre;
  // A step has run and its lines are written; may be empty.
  std::function<void(const Pas&)> pas;
  // The cycle has ended, leaving the machine and the instruction register.
  std::function<void(const Memoire&, const std::string& IR)> fin;
};

class Interactions {
 public:
  // Runs the program whose entry i stands at ORG + i and whose words stand at
  // lignes[i] in the source; an entry without known lines gets no warnings.
  // Writes to `sorties`; `cycle` gives the keys and hears of the steps.
  // Always gives 0; it ends early only when the wait says so.
  int comparaison(std::vector<Instruction> instructions, TableDirectives directives,
                  std::int32_t ORG, std::vector<LignesInstruction> lignes, Sorties& sorties,
                  const Cycle& cycle);
};

#endif

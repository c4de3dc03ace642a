/*
 * Runs instruction tables through Interactions::comparaison and compares the exact text that comes
 * out. The first tests go through executerTable, which captures standard output, and build the
 * expected text from phaseFetch. The last one replaces both output writers with a journal, so that
 * it can check the order of writes across the two streams.
 */
#include "interactions.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "processus.h"

namespace {

std::string executerTable(const std::vector<Instruction>& instructions,
                          const TableDirectives& directives, std::int32_t ORG) {
  Capture sortie;
  Interactions cycle;
  EXPECT_EQ(cycle.comparaison(instructions, directives, ORG), 0);
  return sortie.contenu();
}

// The text that opens a step; the same counter value appears as PC and as MAR.
std::string phaseFetch(std::int32_t compteur) {
  const std::string n = std::to_string(compteur);
  return "\n\nphase FETCH\nPC : " + n + "\nMAR <- " + n + "\n";
}

TEST(Cycle, TableVideSansSortie) {
  EXPECT_EQ(executerTable({}, TableDirectives(), 5), "");
}

// The origin is the lowest 32-bit value, written as -2147483647 - 1 because 2147483648 does not
// fit in an int. PROG prints nothing yet still takes a counter value, so the fetches jump from
// -2147483646 to -2147483644. D0 is 30 + 12 = 42 when STA runs, and DUMP of the undefined nul
// still shows that 42.
TEST(Cycle, LaMemoireEtIrPassentDUneInstructionALaSuivante) {
  // The table ends without STOP: the cycle stops at its last entry anyway.
  TableDirectives directives;
  directives.ajouter(Directive("X", "VAR", "4"));
  const std::vector<Instruction> table = {Instruction("SET", "#30"), Instruction("ADD", "12"),
                                          Instruction("STA", "X"), Instruction("PROG", " "),
                                          Instruction("DUMP", "nul")};
  EXPECT_EQ(executerTable(table, directives, -2147483647 - 1),
            phaseFetch(-2147483647 - 1) +
                "Lecture Memoire\nMBR <- SET #30\nIR <-  SET #30\nD0 <-30\n" +
                phaseFetch(-2147483647) + phaseFetch(-2147483646) +
                "Lecture Memoire\nMBR <- STA X\nIR <-  STA X\nEXECUTE : STA X\n-------\n"
                "IR<operand> : 4\nMAR <- 42\nMBR <- D0\n" +
                phaseFetch(-2147483644) +
                "Lecture Memoire\nMBR <- DUMP nul\nIR <-  DUMP nul\nMBR -> 42\n");
}

// Where diagnostics are held back, each wait that may block writes them
// first, after the output of the steps before it: the one who presses the
// key has read everything about the step before.
TEST(Cycle, LesDiagnosticsRetenusSortentAvantChaqueAttente) {
  std::vector<std::string> journal;
  // Builds a writer that adds one journal entry per call, prefixed with its stream; it returns 0
  // to report success.
  const auto ecrivain = [&journal](const char* flux) {
    return [&journal, flux](const char* octets, std::size_t n) {
      journal.push_back(flux + std::string(octets, n));
      return 0;
    };
  };
  TamponSortie sortie(ecrivain("out: "));
  TamponSortie* const ancienneSortie = detournerSortie(&sortie);
  Ecrivain ancienneErreur = detournerErreur(ecrivain("err: "));
  diagnosticsAPart(true);
  // One key for each of the three table entries.
  const int touches = tubeRempli("abc");
  ASSERT_GE(touches, 0);
  {
    Console console(touches);
    const std::vector<Instruction> table = {Instruction("NOP", "1"), Instruction("HALT", "2"),
                                            Instruction("STOP", "0")};
    std::vector<LignesInstruction> lignes;
    for (std::size_t ligne = 1; ligne <= table.size(); ++ligne) {
      lignes.push_back(LignesInstruction::depuis({ligne, 1}, {ligne, 6}, false));
    }
    EXPECT_EQ(Interactions().comparaison(table, TableDirectives(), 7, lignes, console), 0);
  }
  // Pushes out what is still buffered while the journal is connected. The former writers must then
  // be put back before the test returns, since the replacements refer to its local variables.
  viderSorties();
  diagnosticsAPart(false);
  detournerSortie(ancienneSortie);
  detournerErreur(std::move(ancienneErreur));
  fermerDescripteur(touches);
  const std::string fin = "; this step does nothing\n";
  // Each element is one write, so this checks the grouping as well as the order: the fetch at 8
  // must not share a write with the fetch at 7.
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "out: " + phaseFetch(7),
                         "err: simulateur: New.asm:1: warning: NOP is not an instruction" + fin,
                         "out: " + phaseFetch(8),
                         "err: simulateur: New.asm:2: warning: HALT is not an instruction" + fin,
                         "out: " + phaseFetch(9) + "STOP => FINISHED !!!\n"}));
}

}  // namespace

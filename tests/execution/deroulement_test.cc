#include "deroulement.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "processus.h"

namespace {

std::string phaseFetch(std::int32_t compteur) {
  const std::string n = std::to_string(compteur);
  return "\n\nphase FETCH\nPC : " + n + "\nMAR <- " + n + "\n";
}

// Where diagnostics are held back, each wait that may block writes them
// first, after the output of the steps before it: the one who presses the
// key has read everything about the step before.
TEST(Cycle, LesDiagnosticsRetenusSortentAvantChaqueAttente) {
  std::vector<std::string> journal;
  const auto ecrivain = [&journal](const char* flux) {
    return [&journal, flux](const char* octets, std::size_t n) {
      journal.push_back(flux + std::string(octets, n));
      return 0;
    };
  };
  const int touches = tubeRempli("abc");
  ASSERT_GE(touches, 0);
  {
    Console console(touches, Traduction());
    Contexte contexte(
        Reglages{ecrivain("out: "), ecrivain("err: "), Traduction(), true, &console, {}});
    SourceLue lue;
    lue.instructions = {Instruction("NOP", "1"), Instruction("HALT", "2"),
                        Instruction("STOP", "0")};
    for (std::size_t ligne = 1; ligne <= lue.instructions.size(); ++ligne) {
      lue.lignes.push_back(LignesInstruction::depuis({ligne, 1}, {ligne, 6}, false));
    }
    lue.ORG = 7;
    executerCycle(contexte, std::move(lue));
  }
  fermerDescripteur(touches);
  const std::string fin = "; this step does nothing\n";
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "out: " + phaseFetch(7),
                         "err: simulateur: New.asm:1: warning: NOP is not an instruction" + fin,
                         "out: " + phaseFetch(8),
                         "err: simulateur: New.asm:2: warning: HALT is not an instruction" + fin,
                         "out: " + phaseFetch(9) + "STOP => FINISHED !!!\n"}));
}

}  // namespace

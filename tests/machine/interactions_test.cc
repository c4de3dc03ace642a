/*
 * Runs whole instruction tables through the fetch cycle and compares everything printed, character
 * for character, with an expected trace. Each run gets a fresh capture and a cycle whose waits end
 * at once, so nothing blocks and no output carries over to another test.
 */
#include "interactions.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"

namespace {

// A cycle whose every wait gives a key.
Cycle sansAttente() {
  Cycle cycle;
  cycle.attendre = [] { return true; };
  cycle.fin = [](const Memoire&, const std::string&) {};
  return cycle;
}

std::string executerTable(const std::vector<Instruction>& instructions,
                          const TableDirectives& directives, std::int32_t ORG) {
  CaptureSorties capture;
  Interactions cycle;
  EXPECT_EQ(cycle.comparaison(instructions, directives, ORG, {}, capture.sorties, sansAttente()),
            0);
  return capture.contenu();
}

std::string phaseFetch(std::int32_t compteur) {
  const std::string n = std::to_string(compteur);
  return "\n\nphase FETCH\nPC : " + n + "\nMAR <- " + n + "\n";
}

TEST(Cycle, TableVideSansSortie) {
  EXPECT_EQ(executerTable({}, TableDirectives(), 5), "");
}

TEST(Cycle, LaMemoireEtIrPassentDUneInstructionALaSuivante) {
  // The table ends without STOP: the cycle stops at its last entry anyway.
  TableDirectives directives;
  directives.ajouter(Directive("X", "VAR", "4"));
  const std::vector<Instruction> table = {Instruction("SET", "#30"), Instruction("ADD", "12"),
                                          Instruction("STA", "X"), Instruction("PROG", " "),
                                          Instruction("DUMP", "nul")};
  // D0 goes from 30 to 30 + 12 = 42, which STA shows as its MAR; DUMP finds no symbol nul and
  // shows the same 42. ADD prints its fetch block alone. PROG prints none but still uses up a
  // counter value, so the trace jumps from -2147483646 to -2147483644.
  EXPECT_EQ(executerTable(table, directives, -2147483647 - 1),
            phaseFetch(-2147483647 - 1) +
                "Lecture Memoire\nMBR <- SET #30\nIR <-  SET #30\nD0 <-30\n" +
                phaseFetch(-2147483647) + phaseFetch(-2147483646) +
                "Lecture Memoire\nMBR <- STA X\nIR <-  STA X\nEXECUTE : STA X\n-------\n"
                "IR<operand> : 4\nMAR <- 42\nMBR <- D0\n" +
                phaseFetch(-2147483644) +
                "Lecture Memoire\nMBR <- DUMP nul\nIR <-  DUMP nul\nMBR -> 42\n");
}

}  // namespace

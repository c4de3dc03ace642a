/*
 * Runs small programs through the real cycle and checks what a VueCycle reports about each step.
 * vues() hooks the view into the cycle's step callback and copies its machine state into one
 * VuePas per step, so a test can inspect any step once the run is over. The last test needs no
 * run: it feeds output positions straight to the view.
 */
#include "vue_cycle.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"

namespace {

// What the view says of one step, copied while the step's texts hold.
struct VuePas {
  std::int16_t D0Avant;
  std::string IRAvant;
  bool enveloppe;
  std::size_t premiereEntree;
  std::size_t nombreEntrees;
  std::size_t entree;
  std::size_t valeurs;
};

// The view after each step of `table` run on `directives`.
std::vector<VuePas> vues(const std::vector<Instruction>& table, const TableDirectives& directives) {
  CaptureSorties capture;
  // One view serves the whole run, because what it reports as the state before a step comes from
  // the steps it noted earlier.
  VueCycle vue;
  std::vector<VuePas> vus;
  Cycle cycle;
  // Returning true at once lets the run go on without a key or a console.
  cycle.attendre = [] { return true; };
  cycle.pas = [&vue, &vus](const Pas& pas) {
    vue.noter(pas);
    const VueMachine& m = vue.machine();
    vus.push_back({m.D0Avant, std::string(m.IRAvant), m.enveloppe, m.premiereEntree,
                   m.nombreEntrees, m.entree, m.nombreValeursSymbole});
  };
  cycle.fin = [](const Memoire&, const std::string&) {};
  Interactions().comparaison(table, directives, 0, {}, capture.sorties, cycle);
  return vus;
}

TEST(VueCycle, UnNombreQuiNeTientPasSurSeizeBitsEstSignale) {
  TableDirectives directives;
  directives.ajouter(Directive("A", "VAR", "7"));
  directives.ajouter(Directive("L", "VAR", "65547"));
  const std::vector<Instruction> table = {
      Instruction("SET", "#5"),     Instruction("SET", "#70000"), Instruction("SET", "#30000"),
      Instruction("ADD", "40000"),  Instruction("ADD", "3"),      Instruction("ADD", "65537"),
      Instruction("LDA", "A"),      Instruction("LDA", "L"),      Instruction("STA", "L"),
      Instruction("DUMP", "absent")};
  // A step is flagged for the number it handles, not for its mnemonic: 65537 is flagged though its
  // low 16 bits are just 1, and L is flagged on both LDA and STA because 65547 would become 11.
  const std::vector<bool> attendus = {false, true,  false, true, false,
                                      true,  false, true,  true, false};
  const std::vector<VuePas> vus = vues(table, directives);
  ASSERT_EQ(vus.size(), attendus.size());
  for (std::size_t i = 0; i < vus.size(); ++i) {
    EXPECT_EQ(vus[i].enveloppe, attendus[i])
        << table[i].retournenom() << " " << table[i].retournearg();
  }
  EXPECT_EQ(vus[9].valeurs, 0U);
  EXPECT_EQ(vus[7].valeurs, 1U);
}

TEST(VueCycle, LaMachineAvantLePasEtLesEntreesAutour) {
  TableDirectives directives;
  directives.ajouter(Directive("X", "VAR", "10"));
  directives.ajouter(Directive("X", "VAR", "20"));
  std::vector<Instruction> table = {Instruction("PROG", " "), Instruction("LDA", "X"),
                                    Instruction("STA", "X")};
  for (int i = 0; i < 5; ++i) {
    table.emplace_back("ADD", "1");
  }
  const std::vector<VuePas> vus = vues(table, directives);
  ASSERT_EQ(vus.size(), 8U);
  // STA finds D0 and IR as LDA left them.
  EXPECT_EQ(vus[2].D0Avant, 20);
  EXPECT_EQ(vus[2].IRAvant, "X");
  EXPECT_EQ(vus[2].valeurs, 2U);
  // Five entries around the one run, fewer places before it at the start,
  // after it at the end.
  const std::vector<std::size_t> premieres = {0, 0, 0, 1, 2, 3, 3, 3};
  // The window starts two entries before the current one, held between 0 and 8 - 5 = 3: entry 4
  // gives 2, while entry 7 would give 5 and stays at 3.
  for (std::size_t i = 0; i < vus.size(); ++i) {
    EXPECT_EQ(vus[i].entree, i);
    EXPECT_EQ(vus[i].premiereEntree, premieres[i]) << i;
    EXPECT_EQ(vus[i].nombreEntrees, 5U);
  }
}

// The second position becomes the current one and the first becomes the start of the step.
TEST(VueCycle, UnPasCommenceOuLaVueDAvantAEteMontree) {
  VueCycle vue;
  vue.noterSortie(40);
  vue.noterSortie(95);
  EXPECT_EQ(vue.machine().debutPas, 40U);
  EXPECT_EQ(vue.machine().positionSortie, 95U);
}

}  // namespace

/*
 * Checks that a directive gives back the three words it was built from, and that source places
 * survive being packed into fewer bits. A line too large sticks at the greatest 32-bit value,
 * while a column too large for 16 bits becomes 0.
 */
#include "enregistrements.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(Directive, RendLesMotsDansLOrdreDeLaSource) {
  const Directive directive("#x!", "Var", "0012");
  EXPECT_EQ(directive.retourneNom(), "#x!");
  EXPECT_EQ(directive.retourneInstruction(), "Var");
  EXPECT_EQ(directive.retourneAdresse(), "0012");
}

TEST(LignesInstruction, UneLigneAuDelaDeTrenteDeuxBitsResteLaDerniere) {
  const std::size_t plus = std::numeric_limits<std::size_t>::max();
  const struct {
    std::size_t ligne;
    std::uint32_t gardee;
  } cas[] = {
      {0, 0}, {1, 1}, {4294967294u, 4294967294u}, {4294967295u, 4294967295u}, {plus, 4294967295u}};
  for (const auto& c : cas) {
    EXPECT_EQ(LignesInstruction::compacter(c.ligne), c.gardee) << c.ligne;
  }
  // Where size_t has 32 bits the sum would wrap to 0, so the first value past the limit is tried
  // only when size_t is wider.
  if (plus > 4294967295u) {
    EXPECT_EQ(LignesInstruction::compacter(std::size_t{4294967295u} + 1), 4294967295u);
  }
}

// A column the 16 bits cannot tell from a later one is no longer known.
TEST(LignesInstruction, UneColonneAuDelaDeSeizeBitsNEstPlusConnue) {
  const struct {
    std::size_t colonne;
    std::size_t gardee;
  } cas[] = {{0, 0}, {1, 1}, {65534, 65534}, {65535, 0}, {65536, 0}, {1u << 20, 0}};
  for (const auto& c : cas) {
    const LignesInstruction lignes = LignesInstruction::depuis({3, c.colonne}, {4, 2}, false);
    EXPECT_EQ(lignes.placeNom(), (Place{3, c.gardee})) << c.colonne;
    EXPECT_EQ(lignes.placeArgument(), (Place{4, 2})) << c.colonne;
  }
}

}  // namespace

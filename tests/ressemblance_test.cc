/*
 * Checks on pairs of words when one passes for a slip in writing the other, and when case alone
 * sets them apart.
 */
#include "ressemblance.h"

#include <gtest/gtest.h>

namespace {

// Equal words are not near. OGR is not near ORG, since a swap changes two places, while "orgg" is:
// case is ignored before the extra letter is counted. XY is near XYZ, so one word of two letters
// does not rule a pair out.
TEST(PresqueEgal, ParLaCasseOuParUneLettre) {
  const struct {
    const char* mot;
    const char* modele;
    bool proche;
  } cas[] = {
      {"ORG", "ORG", false},
      {"org", "ORG", true},
      {"Org", "ORG", true},
      {"ORGG", "ORG", true},
      {"OR", "ORG", true},
      {"0RG", "ORG", true},
      {"orgg", "ORG", true},
      {"VAR", "ORG", false},
      {"ORGGG", "ORG", false},
      {"OGR", "ORG", false},
      {"RG", "ORG", true},
      {"TOTL", "TOTAL", true},
      {"TOTALE", "TOTAL", true},
      {"TOTAL", "total", true},
      {"TITLE", "TOTAL", false},
      // Any two short words are a letter apart: only case counts for them.
      {"X", "Y", false},
      {"x", "X", true},
      {"AB", "AC", false},
      {"X", "XY", false},
      {"XY", "XYZ", true},
      {"", "A", false},
      {"DIRECTIVE", "DIRECTIVES", true},
      {"directives", "DIRECTIVES", true},
      {"DIRECTIVES2", "DIRECTIVES", true},
      {"PROGRAMME", "DIRECTIVES", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(presqueEgal(c.mot, c.modele), c.proche) << c.mot << " / " << c.modele;
  }
  // Stricter than presqueEgal: an added letter fails here, though ORGG is near ORG above.
  EXPECT_TRUE(differeParCasse("set", "SET"));
  EXPECT_FALSE(differeParCasse("SET", "SET"));
  EXPECT_FALSE(differeParCasse("SETT", "SET"));
}

}  // namespace

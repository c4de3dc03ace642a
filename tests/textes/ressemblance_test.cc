#include "ressemblance.h"

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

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
      {"OGR", "ORG", true},
      {"ROG", "ORG", true},
      {"GRO", "ORG", false},
      {"ORGA", "ORG", true},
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
      {"DIRECITVES", "DIRECTIVES", true},
      {"IDRECTIVES", "DIRECTIVES", true},
      {"DIRECTIVSE", "DIRECTIVES", true},
      {"dirceTIVES", "DIRECTIVES", true},
      // One swap, and no more: two swaps, a swap and a change, letters apart.
      {"IDRECTIVSE", "DIRECTIVES", false},
      {"DIRCETIVEZ", "DIRECTIVES", false},
      {"DIRTCEIVES", "DIRECTIVES", false},
      {"LAD", "LDA", true},
      {"DAL", "LDA", false},
      {"BA", "AB", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(presqueEgal(c.mot, c.modele), c.proche) << c.mot << " / " << c.modele;
  }
  EXPECT_EQ(proximite("ORG", "ORG"), Proximite::EGAL);
  EXPECT_EQ(proximite("oRg", "ORG"), Proximite::CASSE);
  EXPECT_EQ(proximite("ogr", "ORG"), Proximite::UNE_LETTRE);
  EXPECT_EQ(proximite("OGRR", "ORG"), Proximite::LOIN);
  EXPECT_TRUE(differeParCasse("set", "SET"));
  EXPECT_FALSE(differeParCasse("SET", "SET"));
  EXPECT_FALSE(differeParCasse("SETT", "SET"));
}

// The keywords and mnemonics a word comes nearest, in the order they are
// weighed: every one at the least distance, case before a letter.
TEST(PlusProches, ToutesLesMeilleuresDansLOrdre) {
  const std::vector<std::string> mots = {"SET",  "ADD",  "LDA",        "STA", "DUMP",
                                         "STOP", "PROG", "DIRECTIVES", "ORG"};
  const struct {
    const char* mot;
    std::vector<const char*> proches;
    Proximite proximite;
  } cas[] = {
      {"LAD", {"LDA"}, Proximite::UNE_LETTRE},
      {"STAA", {"STA"}, Proximite::UNE_LETTRE},
      {"DUMB", {"DUMP"}, Proximite::UNE_LETTRE},
      {"STP", {"STA", "STOP"}, Proximite::UNE_LETTRE},
      {"DIRECTIVE", {"DIRECTIVES"}, Proximite::UNE_LETTRE},
      {"SAT", {"SET", "STA"}, Proximite::UNE_LETTRE},
      {"OGR", {"ORG"}, Proximite::UNE_LETTRE},
      // PROG by a swap, ORG by a letter added.
      {"PORG", {"PROG", "ORG"}, Proximite::UNE_LETTRE},
      // Case alone comes first: STOP and the rest are a letter from "sta".
      {"sta", {"STA"}, Proximite::CASSE},
      {"Stop", {"STOP"}, Proximite::CASSE},
      {"CMP", {}, Proximite::LOIN},
      {"JMP", {}, Proximite::LOIN},
      // The word itself is no candidate.
      {"STA", {}, Proximite::LOIN},
  };
  for (const auto& c : cas) {
    PlusProches proches(c.mot);
    for (std::size_t i = 0; i < mots.size(); ++i) {
      proches.peser(i, mots[i]);
    }
    std::vector<std::string> trouves;
    for (const std::size_t i : proches.indices()) {
      trouves.push_back(mots[i]);
    }
    EXPECT_EQ(trouves, std::vector<std::string>(c.proches.begin(), c.proches.end())) << c.mot;
    EXPECT_EQ(proches.proximite(), c.proximite) << c.mot;
  }
}

}  // namespace

/*
 * Checks the table that gathers directives by symbol: values kept as signed 16-bit numbers in the
 * order added, names matched byte for byte, and a summary of the memory words each symbol reaches.
 * One test grows the table to hundreds of symbols and another forces two names onto one
 * fingerprint, the cases where a lookup could confuse symbols.
 */
#include "table_directives.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(TableDirectives, UneCopieNeVoitPasCeQuOnAjouteALOriginal) {
  TableDirectives originale;
  originale.ajouter(Directive("X", "VAR", "10"));
  TableDirectives copie = originale;
  copie.ajouter(Directive("X", "VAR", "20"));
  copie.ajouter(Directive("Y", "VAR", "30"));
  ASSERT_EQ(originale.taille(), 1u);
  ASSERT_NE(originale.valeurs("X"), nullptr);
  EXPECT_EQ(*originale.valeurs("X"), std::vector<std::int16_t>{10});
  EXPECT_EQ(originale.valeurs("Y"), nullptr);
  EXPECT_EQ(*copie.valeurs("X"), (std::vector<std::int16_t>{10, 20}));
}

TEST(TableDirectives, ValeursEnSeizeBitsParSymboleExact) {
  TableDirectives table;
  // Numbers wrap modulo 2^16: 65536 leaves 0 and 32768 becomes -32768, while a word without digits
  // counts as 0.
  table.ajouter(Directive("a", "VAR", "65536"));
  table.ajouter(Directive("A", "VAR", "32768"));
  table.ajouter(Directive("B", "VAR", "abc"));
  EXPECT_EQ(*table.valeurs("a"), std::vector<std::int16_t>{0});
  EXPECT_EQ(*table.valeurs("A"), std::vector<std::int16_t>{-32768});
  EXPECT_EQ(*table.valeurs("B"), std::vector<std::int16_t>{0});
  EXPECT_EQ(table.valeurs("A "), nullptr);
}

TEST(TableDirectives, RetrouveChaqueSymboleApresQueLaTableAGrandi) {
  TableDirectives table;
  for (int i = 0; i < 300; ++i) {
    table.ajouter(Directive("S" + std::to_string(i), "VAR", std::to_string(i)));
  }
  table.ajouter(Directive("S7", "VAR", "9"));
  for (int i = 0; i < 300; ++i) {
    const std::vector<std::int16_t>* valeurs = table.valeurs("S" + std::to_string(i));
    ASSERT_NE(valeurs, nullptr) << i;
    // For S7 the value 9 was appended after 7, so the first value still equals the index.
    EXPECT_EQ(valeurs->front(), i);
  }
  EXPECT_EQ(*table.valeurs("S7"), (std::vector<std::int16_t>{7, 9}));
  EXPECT_EQ(table.valeurs("S300"), nullptr);
  EXPECT_EQ(table.valeurs(""), nullptr);
  EXPECT_EQ(TableDirectives().valeurs("S1"), nullptr);
}

TEST(TableDirectives, DernierMotDeMemoireEtAdressesHorsMemoire) {
  // Words 0 to 999 are in memory. In the third case 1000 and -1 set horsMemoire but leave
  // dernierMot at 5; with -1 alone no word is in memory and dernierMot is -1; 65536 wraps to 0
  // first, and so is inside.
  const struct {
    std::vector<const char*> nombres;
    std::int32_t dernierMot;
    bool horsMemoire;
  } cas[] = {
      {{"5"}, 5, false},  {{"0", "999"}, 999, false}, {{"5", "1000", "-1"}, 5, true},
      {{"-1"}, -1, true}, {{"65536"}, 0, false},
  };
  for (const auto& c : cas) {
    TableDirectives table;
    table.ajouter(Directive("AUTRE", "VAR", "3"));
    for (const char* nombre : c.nombres) {
      table.ajouter(Directive("X", "VAR", nombre));
    }
    const Symbole* symbole = table.symbole("X");
    ASSERT_NE(symbole, nullptr);
    EXPECT_EQ(symbole->nom, "X");
    EXPECT_EQ(symbole->dernierMot, c.dernierMot) << c.nombres.back();
    EXPECT_EQ(symbole->horsMemoire, c.horsMemoire) << c.nombres.back();
  }
}

// Two names with one fingerprint, found by trying names in turn: about
// 2^16 of them share one with an earlier name at least half the time.
std::pair<std::string, std::string> memeEmpreinte() {
  std::unordered_map<std::uint32_t, std::string> vus;
  for (long i = 0; i < 20000000; ++i) {
    std::string nom = "S" + std::to_string(i);
    // emplace changes nothing when the fingerprint is already there, and place.first then points
    // to the earlier name. The map gets a copy of nom, which can still be moved out below.
    const auto place = vus.emplace(TableDirectives::empreinte(nom), nom);
    if (!place.second) {
      return {place.first->second, std::move(nom)};
    }
  }
  return {};
}

// Names that share a fingerprint share a slot too: they are told apart by
// their bytes, whichever was added first.
TEST(TableDirectives, DeuxNomsDUneMemeEmpreinteRestentDistincts) {
  const auto [premier, second] = memeEmpreinte();
  ASSERT_FALSE(premier.empty()) << "no two names share a fingerprint";
  ASSERT_EQ(TableDirectives::empreinte(premier), TableDirectives::empreinte(second));
  // Both orders are tried, so that each name is once the first added and once the newcomer.
  for (const bool inverse : {false, true}) {
    const std::string& a = inverse ? second : premier;
    const std::string& b = inverse ? premier : second;
    TableDirectives table;
    table.ajouter(Directive(a, "VAR", "10"));
    // Only a is present yet, so a match on the fingerprint alone would return its values here.
    EXPECT_EQ(table.valeurs(b), nullptr) << b << " found as " << a;
    table.ajouter(Directive(b, "VAR", "20"));
    table.ajouter(Directive(a, "VAR", "30"));
    ASSERT_NE(table.symbole(a), nullptr);
    ASSERT_NE(table.symbole(b), nullptr);
    EXPECT_EQ(table.symbole(a)->nom, a);
    EXPECT_EQ(table.symbole(b)->nom, b);
    EXPECT_EQ(table.symbole(a)->valeurs, (std::vector<std::int16_t>{10, 30}));
    EXPECT_EQ(table.symbole(b)->valeurs, (std::vector<std::int16_t>{20}));
  }
}

}  // namespace

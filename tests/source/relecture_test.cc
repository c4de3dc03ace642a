#include "relecture.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

// A source read again that counts the bytes it gives and the times it goes
// back.
struct SourceComptee {
  explicit SourceComptee(std::string texte) : source(sourceRelisibleTexte(std::move(texte))) {}

  SourceRelisible relisible() {
    return SourceRelisible{[this](char* octets, std::size_t n, int& erreur) {
                             const std::size_t lus = source.lire(octets, n, erreur);
                             octetsLus += lus;
                             return lus;
                           },
                           [this] { return source.marque(); },
                           [this](std::uint64_t marque) {
                             ++retours;
                             return source.revenir(marque);
                           }};
  }

  SourceRelisible source;
  std::size_t octetsLus = 0;
  int retours = 0;
};

std::string relue(Relecture& relecture, std::size_t numero, std::size_t colonne = 1) {
  LigneRelue ligne;
  if (!relecture.relire(numero, colonne, ligne)) {
    return "(absente)";
  }
  return std::string(ligne.octets) + "|" + std::to_string(ligne.colonne) +
         (ligne.coupeeAvant ? "<" : "") + (ligne.coupeeApres ? ">" : "");
}

// Lines asked in any order, through buffers that cut them everywhere.
TEST(Relecture, DonneChaqueLigneDansNImporteQuelOrdre) {
  const std::string texte = "DIRECTIVES\nX VAR 1\r\n\nMAIN ORG 0\nPROG\n  LAD X\nSTOP 0";
  for (const std::size_t taille : {1, 2, 3, 7, 64, 1 << 16}) {
    Relecture relecture(sourceRelisibleTexte(texte), taille);
    EXPECT_EQ(relue(relecture, 6, 3), "  LAD X|3") << taille;
    EXPECT_EQ(relue(relecture, 6, 7), "  LAD X|7") << taille;
    EXPECT_EQ(relue(relecture, 2), "X VAR 1|1") << taille;
    EXPECT_EQ(relue(relecture, 3, 0), "|0") << taille;
    EXPECT_EQ(relue(relecture, 7, 6), "STOP 0|6") << taille;
    EXPECT_EQ(relue(relecture, 1), "DIRECTIVES|1") << taille;
    EXPECT_EQ(relue(relecture, 8), "(absente)") << taille;
    EXPECT_EQ(relue(relecture, 0), "(absente)") << taille;
    EXPECT_EQ(relue(relecture, 5), "PROG|1") << taille;
  }
}

// Of a long line, only the columns an excerpt may show around the word.
TEST(Relecture, DUneLongueLigneLesColonnesAutourDuMot) {
  const std::string debut(1000, 'a');
  const std::string texte = "X\n" + debut + " MOT " + std::string(1000, 'b') + "\nY\n";
  for (const std::size_t taille : {5, 1 << 16}) {
    Relecture relecture(sourceRelisibleTexte(texte), taille);
    LigneRelue ligne;
    ASSERT_TRUE(relecture.relire(2, 1002, ligne));
    EXPECT_TRUE(ligne.coupeeAvant);
    EXPECT_TRUE(ligne.coupeeApres);
    ASSERT_GT(ligne.colonne, largeurExtrait);
    EXPECT_EQ(ligne.octets.substr(ligne.colonne - 1, 5), "MOT b");
    EXPECT_GE(ligne.octets.size() - ligne.colonne, largeurExtrait);
    EXPECT_LT(ligne.octets.size(), 4 * largeurExtrait + 1);
    EXPECT_EQ(std::string(ligne.octets),
              texte.substr(1002 + 2 - ligne.colonne, ligne.octets.size()));

    ASSERT_TRUE(relecture.relire(2, 1, ligne));
    EXPECT_FALSE(ligne.coupeeAvant);
    EXPECT_TRUE(ligne.coupeeApres);
    EXPECT_EQ(ligne.octets.substr(0, 3), "aaa");
    EXPECT_EQ(relue(relecture, 3), "Y|1");
  }
}

// Diagnostics in the order of their lines read the source once; going back
// starts again from the last note before the line, not from the start.
TEST(Relecture, UnCurseurEnAvantEtDesReperesPourRevenir) {
  std::string texte;
  for (int i = 1; i <= 20000; ++i) {
    texte += "LAD X" + std::to_string(i) + "\n";
  }
  SourceComptee source(texte);
  const std::size_t tailleTampon = 4096;
  Relecture relecture(source.relisible(), tailleTampon);
  for (int i = 1; i <= 20000; i += 7) {
    ASSERT_EQ(relue(relecture, static_cast<std::size_t>(i)), "LAD X" + std::to_string(i) + "|1");
  }
  EXPECT_LE(source.octetsLus, texte.size() + tailleTampon);
  EXPECT_EQ(source.retours, 0);

  const std::size_t avant = source.octetsLus;
  EXPECT_EQ(relue(relecture, 15000), "LAD X15000|1");
  EXPECT_EQ(source.retours, 1);
  EXPECT_LE(source.octetsLus - avant, 2 * tailleTampon);
}

// A source that has fewer lines than the first reading saw gives none.
TEST(Relecture, UneSourceRaccourcieNeDonnePlusLaLigne) {
  Relecture relecture(sourceRelisibleTexte("A\nB"), 2);
  EXPECT_EQ(relue(relecture, 2), "B|1");
  EXPECT_EQ(relue(relecture, 3), "(absente)");
  EXPECT_EQ(relue(relecture, 1), "A|1");
}

}  // namespace

#include "sortie.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Stands for the descriptor: keeps every write it is handed, and fails the
// write numbered `echecAu` (from 1) and every later one.
struct FausseDestination {
  Ecrivain ecrivain() {
    return [this](const char* octets, std::size_t n) {
      ++appels;
      if (echecAu != 0 && appels >= echecAu) {
        return ENOSPC;
      }
      ecritures.emplace_back(octets, n);
      return 0;
    };
  }

  std::string tout() const {
    std::string texte;
    for (const std::string& e : ecritures) {
      texte += e;
    }
    return texte;
  }

  std::vector<std::string> ecritures;
  int appels = 0;
  int echecAu = 0;
};

struct CasTampon {
  const char* nom;
  std::size_t capacite;
  std::vector<std::string> morceaux;
};

void PrintTo(const CasTampon& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class Tampon : public testing::TestWithParam<CasTampon> {};

// Whatever the sizes, the bytes arrive whole, in order, and no write is
// larger than the buffer unless one text is.
TEST_P(Tampon, LesOctetsArriventDansLOrdre) {
  const CasTampon& cas = GetParam();
  FausseDestination destination;
  std::string attendu;
  std::size_t plusLongTexte = 0;
  {
    TamponSortie tampon(destination.ecrivain(), cas.capacite);
    std::ostream flux(&tampon);
    for (const std::string& morceau : cas.morceaux) {
      flux << morceau;
      attendu += morceau;
      plusLongTexte = std::max(plusLongTexte, morceau.size());
    }
    flux.flush();
    EXPECT_TRUE(flux.good());
    EXPECT_EQ(tampon.erreur(), 0);
  }
  EXPECT_EQ(destination.tout(), attendu);
  for (const std::string& e : destination.ecritures) {
    EXPECT_LE(e.size(), std::max(cas.capacite, plusLongTexte));
    EXPECT_FALSE(e.empty()) << "an empty write";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tailles, Tampon,
    testing::Values(CasTampon{"unOctet", 1, {"abc", "d", "", "efgh"}},
                    CasTampon{"remplissageExact", 4, {"ab", "cd", "ef", "gh"}},
                    CasTampon{"texteAuDelaDuTampon", 4, {"a", "bcdefghij", "k"}},
                    CasTampon{"texteQuiDeborde", 8, {"abcde", "fghij", "klmno"}},
                    CasTampon{"grandTampon", 1 << 16, {std::string(70000, 'x'), "fin\n"}},
                    CasTampon{"capaciteNulle", 0, {"abc", "de"}}),
    [](const testing::TestParamInfo<CasTampon>& info) { return std::string(info.param.nom); });

TEST(Tampon, RienNEstEcritAvantQueLeTamponSoitPleinOuVide) {
  FausseDestination destination;
  TamponSortie tampon(destination.ecrivain(), 8);
  std::ostream flux(&tampon);
  flux << "abcde";
  EXPECT_EQ(destination.appels, 0);
  flux.flush();
  EXPECT_EQ(destination.ecritures, std::vector<std::string>{"abcde"});
  flux.flush();
  EXPECT_EQ(destination.appels, 1) << "an empty buffer was written";
}

TEST(Tampon, LaPremiereErreurEstGardeeEtLaSuiteAbandonnee) {
  FausseDestination destination;
  destination.echecAu = 2;
  TamponSortie tampon(destination.ecrivain(), 4);
  std::ostream flux(&tampon);
  flux << "abcd"
       << "efgh"
       << "ijkl";
  flux.flush();
  EXPECT_EQ(tampon.erreur(), ENOSPC);
  EXPECT_FALSE(flux.good());
  EXPECT_EQ(destination.tout(), "abcd");
  const int appels = destination.appels;
  flux.clear();
  flux << "mnopqrst";
  flux.flush();
  EXPECT_EQ(destination.appels, appels) << "a write after the failure";
  EXPECT_EQ(tampon.erreur(), ENOSPC);
}

// A diagnostic comes after everything printed before it.
TEST(Signaler, ViderLaSortieAvantLeDiagnostic) {
  FausseDestination destination;
  TamponSortie sortie(destination.ecrivain());
  TamponSortie erreur(destination.ecrivain());
  std::streambuf* ancienneSortie = std::cout.rdbuf(&sortie);
  std::streambuf* ancienneErreur = std::cerr.rdbuf(&erreur);
  std::cout << "PC : 101\n";
  signaler("New.asm:3: ici");
  std::cout << "suite\n";
  std::cout.flush();
  std::cerr.flush();
  std::cout.rdbuf(ancienneSortie);
  std::cerr.rdbuf(ancienneErreur);
  EXPECT_EQ(destination.tout(), "PC : 101\nsimulateur: New.asm:3: ici\nsuite\n");
}

struct CasEchappement {
  const char* nom;
  std::string mot;
  std::string attendu;
};

void PrintTo(const CasEchappement& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class Echapper : public testing::TestWithParam<CasEchappement> {};

TEST_P(Echapper, RendLeMotSurPourUneLigne) {
  EXPECT_EQ(echapper(GetParam().mot), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Mots, Echapper,
    testing::Values(CasEchappement{"ordinaire", "LDA", "LDA"}, CasEchappement{"vide", "", ""},
                    CasEchappement{"controles", std::string("a\x1b[2J\0b", 7), "a\\x1b[2J\\x00b"},
                    CasEchappement{"barreOblique", "a\\b", "a\\x5cb"},
                    CasEchappement{"horsAscii", "\xc3\xa9\x7f", "\\xc3\\xa9\\x7f"},
                    CasEchappement{"quaranteOctets", std::string(40, 'x'), std::string(40, 'x')},
                    CasEchappement{"tropLong", std::string(41, 'x'), std::string(40, 'x') + "..."}),
    [](const testing::TestParamInfo<CasEchappement>& info) { return std::string(info.param.nom); });

}  // namespace

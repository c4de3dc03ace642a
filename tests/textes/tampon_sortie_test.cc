/*
 * Checks an output buffer that gathers texts, bytes and numbers and passes them on through the
 * writer of a FausseDestination, which records the writes it gets. One parameterized suite looks
 * at how the bytes are split into writes, another compares the result with what a
 * std::ostringstream makes of the same pieces. Two plain tests cover when writing happens and what
 * follows a failed write. In each test the destination is declared before the buffer, so it
 * outlives the buffer that writes to it.
 */
#include "tampon_sortie.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fausse_destination.h"

namespace {

struct CasTampon {
  const char* nom;
  // Zero is a legal capacity: the bytes must still arrive.
  std::size_t capacite;
  std::vector<std::string> morceaux;
};

// GoogleTest finds this by argument-dependent lookup and shows the name of a failing case instead
// of dumping its contents, which can run to 70000 bytes.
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
    // The inner block destroys the buffer before the destination is read, so the checks after it
    // cover all that was written in the buffer's lifetime.
    TamponSortie tampon(destination.ecrivain(), cas.capacite);
    for (const std::string& morceau : cas.morceaux) {
      tampon << morceau;
      attendu += morceau;
      plusLongTexte = std::max(plusLongTexte, morceau.size());
      // The bytes appended so far, whether written or still held.
      EXPECT_EQ(tampon.position(), attendu.size());
    }
    EXPECT_TRUE(tampon.vider());
    EXPECT_EQ(tampon.position(), attendu.size());
    EXPECT_TRUE(tampon.bon());
    EXPECT_EQ(tampon.erreur(), 0);
  }
  EXPECT_EQ(destination.tout(), attendu);
  for (const std::string& e : destination.ecritures) {
    // With capacity 4 and the texts "a", "bcdefghij" and "k", a write may reach 9 bytes, the
    // longest text; with texts of at most 4 bytes it may not pass 4.
    EXPECT_LE(e.size(), std::max(cas.capacite, plusLongTexte));
    EXPECT_FALSE(e.empty()) << "an empty write";
  }
}

// The sizes sit around the limits: "ab" and "cd" fill 4 bytes exactly, "fghij" does not fit in the
// 3 bytes left after "abcde", and 70000 bytes exceed a buffer of 65536.
INSTANTIATE_TEST_SUITE_P(
    Tailles, Tampon,
    testing::Values(CasTampon{"unOctet", 1, {"abc", "d", "", "efgh"}},
                    CasTampon{"remplissageExact", 4, {"ab", "cd", "ef", "gh"}},
                    CasTampon{"texteAuDelaDuTampon", 4, {"a", "bcdefghij", "k"}},
                    CasTampon{"texteQuiDeborde", 8, {"abcde", "fghij", "klmno"}},
                    CasTampon{"grandTampon", 1 << 16, {std::string(70000, 'x'), "fin\n"}},
                    CasTampon{"capaciteNulle", 0, {"abc", "de"}}),
    [](const testing::TestParamInfo<CasTampon>& info) { return std::string(info.param.nom); });

// GoogleTest runs the parameterized cases above as Tailles/Tampon, so this plain suite named
// Tampon stays distinct from them.
TEST(Tampon, RienNEstEcritAvantQueLeTamponSoitPleinOuVide) {
  FausseDestination destination;
  TamponSortie tampon(destination.ecrivain(), 8);
  tampon << "abcde";
  EXPECT_EQ(destination.appels, 0);
  tampon.vider();
  EXPECT_EQ(destination.ecritures, std::vector<std::string>{"abcde"});
  tampon.vider();
  EXPECT_EQ(destination.appels, 1) << "an empty buffer was written";
}

TEST(Tampon, LaPremiereErreurEstGardeeEtLaSuiteAbandonnee) {
  FausseDestination destination;
  // The second write is the one that fails, so "abcd" arrives and "efgh" does not.
  destination.echecAu = 2;
  TamponSortie tampon(destination.ecrivain(), 4);
  tampon << "abcd"
         << "efgh"
         << "ijkl";
  EXPECT_FALSE(tampon.vider());
  EXPECT_EQ(tampon.erreur(), ENOSPC);
  EXPECT_FALSE(tampon.bon());
  EXPECT_EQ(destination.tout(), "abcd");
  // The count is taken after the failure; any later rise would mean the buffer tried the
  // destination again.
  const int appels = destination.appels;
  // Texts, bytes and numbers alike, through a full buffer or not.
  tampon << "mnopqrst" << 'u' << 'v' << 'w' << 'x' << 'y' << -32768;
  tampon.vider();
  EXPECT_EQ(destination.appels, appels) << "a write after the failure";
  EXPECT_EQ(tampon.erreur(), ENOSPC);
}

// A piece of a line: a text, one byte or a number.
struct Morceau {
  enum Genre { TEXTE, OCTET, NOMBRE };
  // The constructors are implicit so that a braced list can mix kinds: '\n' picks the char one and
  // 101 the number. A bare literal would need two user-defined conversions, hence
  // std::string("...") in the cases.
  Morceau(std::string t) : genre(TEXTE), texte(std::move(t)) {}
  Morceau(char c) : genre(OCTET), octet(c) {}
  Morceau(std::int32_t n) : genre(NOMBRE), nombre(n) {}

  // Writes the piece on `sortie`, a stream or a TamponSortie.
  template <typename Sortie>
  void ecrire(Sortie& sortie) const {
    // Each branch inserts a member of its own static type, so overload resolution in the stream
    // and in the buffer sees a string, a char or a 32-bit integer.
    switch (genre) {
      case TEXTE:
        sortie << texte;
        break;
      case OCTET:
        sortie << octet;
        break;
      case NOMBRE:
        sortie << nombre;
        break;
    }
  }

  // Tells which of the three members below holds the piece; the other two keep their defaults.
  Genre genre;
  std::string texte;
  char octet = 0;
  std::int32_t nombre = 0;
};

struct CasEcriture {
  const char* nom;
  std::size_t capacite;
  std::vector<Morceau> morceaux;
};

void PrintTo(const CasEcriture& cas, std::ostream* flux) {
  *flux << cas.nom;
}

// What the stream's own insertions make of the pieces: the reference.
std::string parLeFlux(const std::vector<Morceau>& morceaux) {
  // A fresh stream has default formatting: decimal, no padding, and a sign for negative numbers
  // alone.
  std::ostringstream flux;
  for (const Morceau& morceau : morceaux) {
    morceau.ecrire(flux);
  }
  return flux.str();
}

class TamponEtFlux : public testing::TestWithParam<CasEcriture> {};

// The bytes are those of the stream's insertions, wherever the buffer ends.
TEST_P(TamponEtFlux, MemesOctetsQueLesInsertionsDuFlux) {
  const CasEcriture& cas = GetParam();
  FausseDestination destination;
  {
    TamponSortie tampon(destination.ecrivain(), cas.capacite);
    for (const Morceau& morceau : cas.morceaux) {
      // The same ecrire serves the buffer here and the stream in parLeFlux, so both receive
      // identical insertions.
      morceau.ecrire(tampon);
    }
    EXPECT_TRUE(tampon.vider());
  }
  EXPECT_EQ(destination.tout(), parLeFlux(cas.morceaux));
  for (const std::string& e : destination.ecritures) {
    EXPECT_FALSE(e.empty()) << "an empty write";
  }
}

// Its text, "-2147483648", is the longest a 32-bit number can have: 11 characters, the capacity of
// the case that fills the buffer exactly.
const std::int32_t plusPetit = std::numeric_limits<std::int32_t>::min();
const std::int32_t plusGrand = std::numeric_limits<std::int32_t>::max();

// Each count of digits, at both of its ends, and of either sign, each
// number followed by a byte that shows where it ended.
std::vector<Morceau> chaqueLongueur() {
  std::vector<Morceau> morceaux;
  // 64 bits are needed: the last pass computes 9999999999 before the cap, and the power ends at
  // 10000000000.
  std::int64_t puissance = 1;
  for (int chiffres = 1; chiffres <= 10; ++chiffres) {
    // For 3 digits this is 999; for 10 digits the cap brings it down to 2147483647.
    const std::int64_t plusGrandDeCetteLongueur =
        std::min<std::int64_t>(puissance * 10 - 1, plusGrand);
    for (const std::int64_t n : {puissance, plusGrandDeCetteLongueur}) {
      morceaux.push_back(static_cast<std::int32_t>(n));
      morceaux.push_back('|');
      // The negation cannot overflow, since n is at least 1 and at most 2147483647.
      morceaux.push_back(static_cast<std::int32_t>(-n));
      morceaux.push_back('|');
    }
    puissance *= 10;
  }
  // Zero is added apart, because the powers of ten start at 1.
  morceaux.push_back(0);
  return morceaux;
}

// Small capacities make numbers meet the end of the buffer: "MAR <- " takes 7 of 8 bytes and
// leaves one for an 11-character number, while capacity 13 makes the end fall at varying places
// within the long series.
INSTANTIATE_TEST_SUITE_P(
    Morceaux, TamponEtFlux,
    testing::Values(CasEcriture{"ligneDeTrace", 1 << 16, {std::string("PC : "), 101, '\n'}},
                    CasEcriture{"extremes", 1 << 16, {plusPetit, ' ', plusGrand, ' ', 0, ' ', -1}},
                    CasEcriture{
                        "nombreAChevalSurLaFin", 8, {std::string("MAR <- "), plusPetit, '\n'}},
                    CasEcriture{"nombresDansUnOctet", 1, {-32768, 32767, 'x', 10}},
                    CasEcriture{"nombreQuiRemplitLeTampon", 11, {plusPetit, plusPetit}},
                    CasEcriture{"chaqueLongueur", 1 << 16, chaqueLongueur()},
                    CasEcriture{"chaqueLongueurPresDeLaFin", 13, chaqueLongueur()},
                    CasEcriture{"texteAuDelaDuTampon", 4, {'a', std::string("bcdefghij"), 7}},
                    CasEcriture{"texteVide", 4, {std::string(), std::string("ab"), std::string()}},
                    CasEcriture{"symboleLong",
                                1 << 16,
                                {std::string("MBR <- LDA "), std::string(70000, 'L'), '\n', -5}}),
    [](const testing::TestParamInfo<CasEcriture>& info) { return std::string(info.param.nom); });

}  // namespace

/*
 * Checks buffered output, decimal conversion, diagnostics and the escaping of words against a fake
 * destination or a reference text. FausseDestination hands out a writer that records each accepted
 * write as its own string, so a test sees the bytes and also where they were cut. For the
 * process-wide outputs, Detournement puts both streams onto one such destination and restores the
 * old ones when its block ends. Expected numbers come from std::to_string or an ostringstream.
 */
#include "sortie.h"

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

namespace {

// Stands for the descriptor: keeps every write it is handed, and fails the
// write numbered `echecAu` (from 1) and every later one.
struct FausseDestination {
  Ecrivain ecrivain() {
    // The writer captures this, so the destination has to stay alive and in place for as long as a
    // buffer may call it.
    return [this](const char* octets, std::size_t n) {
      // Refused writes are counted but not kept, so appels reveals an attempt made after a
      // failure. With echecAu at 2, call 1 is kept and calls 2, 3 and on fail; 0 turns failing
      // off.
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

// GoogleTest finds this overload through the namespace of its argument and prints the name instead
// of the bytes of the case.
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
    // The buffer dies before the destination is examined, so a write made by its destructor would
    // be seen as well.
    TamponSortie tampon(destination.ecrivain(), cas.capacite);
    for (const std::string& morceau : cas.morceaux) {
      tampon << morceau;
      attendu += morceau;
      plusLongTexte = std::max(plusLongTexte, morceau.size());
    }
    EXPECT_TRUE(tampon.vider());
    EXPECT_TRUE(tampon.bon());
    EXPECT_EQ(tampon.erreur(), 0);
  }
  EXPECT_EQ(destination.tout(), attendu);
  for (const std::string& e : destination.ecritures) {
    // A text longer than the buffer may go out in one write: with capacity 4 and a text of 9
    // bytes, the limit is 9.
    EXPECT_LE(e.size(), std::max(cas.capacite, plusLongTexte));
    EXPECT_FALSE(e.empty()) << "an empty write";
  }
}

// The sizes sit around the edges: ab and cd fill 4 bytes exactly, abcde and fghij need 10 where
// there are 8, and 70000 bytes exceed a buffer of 65536. The empty text of the first case must
// cause no write of its own, and capacity 0 must still let the texts through.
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
  tampon << "abcde";
  EXPECT_EQ(destination.appels, 0);
  tampon.vider();
  EXPECT_EQ(destination.ecritures, std::vector<std::string>{"abcde"});
  tampon.vider();
  EXPECT_EQ(destination.appels, 1) << "an empty buffer was written";
}

TEST(Tampon, LaPremiereErreurEstGardeeEtLaSuiteAbandonnee) {
  FausseDestination destination;
  destination.echecAu = 2;
  TamponSortie tampon(destination.ecrivain(), 4);
  // The first text alone fills the buffer. Whichever call makes write 2, it fails, and nothing
  // after abcd may arrive.
  tampon << "abcd"
         << "efgh"
         << "ijkl";
  EXPECT_FALSE(tampon.vider());
  EXPECT_EQ(tampon.erreur(), ENOSPC);
  EXPECT_FALSE(tampon.bon());
  EXPECT_EQ(destination.tout(), "abcd");
  // Taken after the failure, to show that the insertions below add no call: a text twice the size
  // of the buffer, five single bytes where four fit, and a number.
  const int appels = destination.appels;
  // Texts, bytes and numbers alike, through a full buffer or not.
  tampon << "mnopqrst" << 'u' << 'v' << 'w' << 'x' << 'y' << -32768;
  tampon.vider();
  EXPECT_EQ(destination.appels, appels) << "a write after the failure";
  EXPECT_EQ(tampon.erreur(), ENOSPC);
}

TEST(Decimal, CommeLeFluxLEcrit) {
  // The minimum has no positive counterpart in 32 bits, so a conversion that negates first would
  // break on it; min + 1 is the nearest value that has one.
  const std::int32_t valeurs[] = {0,
                                  1,
                                  -1,
                                  9,
                                  10,
                                  -10,
                                  99,
                                  100,
                                  32767,
                                  -32768,
                                  65535,
                                  1000000000,
                                  std::numeric_limits<std::int32_t>::max(),
                                  std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::min() + 1};
  for (const std::int32_t valeur : valeurs) {
    // Eleven bytes hold the longest text, -2147483648, with no room for a final NUL. decimal()
    // ends its text at fin and returns its start, so the length is fin - debut.
    char texte[11];
    char* const fin = texte + sizeof texte;
    const char* const debut = decimal(valeur, fin);
    EXPECT_EQ(std::string(debut, static_cast<std::size_t>(fin - debut)), std::to_string(valeur));
    EXPECT_EQ(TexteDecimal(valeur).vue(), std::to_string(valeur));
  }
}

// From each start, a few steps up, across a new digit, zero and the wrap of
// 32-bit numbers, the text is that of the number.
TEST(CompteurDecimal, CommeLeNombreAChaquePas) {
  const std::int32_t plusGrand = std::numeric_limits<std::int32_t>::max();
  const std::int32_t plusPetit = std::numeric_limits<std::int32_t>::min();
  // Five values are read from each start: 97 gains a digit at 100, -3 passes zero, -101 loses a
  // digit at -99, and plusGrand - 2 wraps to plusPetit on the third step.
  const std::int32_t departs[] = {0,         97,         999999997, -3, -101, plusGrand - 2,
                                  plusPetit, 1999999998, 2147483600};
  for (const std::int32_t depart : departs) {
    CompteurDecimal compteur(depart);
    std::int64_t attendu = depart;
    for (int pas = 0; pas < 5; ++pas) {
      // attendu has 64 bits because 2147483647 + 1 overflows in 32; here 2147483648 less 2^32
      // gives -2147483648.
      const std::int32_t valeur = static_cast<std::int32_t>(
          attendu > plusGrand ? attendu - (std::int64_t{1} << 32) : attendu);
      ASSERT_EQ(compteur.valeur(), valeur) << "from " << depart;
      ASSERT_EQ(compteur.vue(), std::to_string(valeur)) << "from " << depart;
      compteur.suivant();
      attendu = valeur + std::int64_t{1};
    }
  }
}

// A piece of a line: a text, one byte or a number.
struct Morceau {
  enum Genre { TEXTE, OCTET, NOMBRE };
  // The constructors are implicit so that a braced list can mix texts, bytes and numbers. A string
  // literal needs std::string around it, since reaching Morceau would take two user-defined
  // conversions.
  Morceau(std::string t) : genre(TEXTE), texte(std::move(t)) {}
  Morceau(char c) : genre(OCTET), octet(c) {}
  Morceau(std::int32_t n) : genre(NOMBRE), nombre(n) {}

  // Writes the piece on `sortie`, a stream or a TamponSortie.
  template <typename Sortie>
  void ecrire(Sortie& sortie) const {
    // Each member keeps its own static type, so the matching insertion is chosen for a stream and
    // a TamponSortie alike.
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
  std::ostringstream flux;
  for (const Morceau& morceau : morceaux) {
    morceau.ecrire(flux);
  }
  return flux.str();
}

class EcritureDirecte : public testing::TestWithParam<CasEcriture> {};

// The bytes are those of the stream's insertions, wherever the buffer ends.
TEST_P(EcritureDirecte, MemesOctetsQueLeFlux) {
  const CasEcriture& cas = GetParam();
  FausseDestination destination;
  {
    TamponSortie tampon(destination.ecrivain(), cas.capacite);
    for (const Morceau& morceau : cas.morceaux) {
      morceau.ecrire(tampon);
    }
    EXPECT_TRUE(tampon.vider());
  }
  EXPECT_EQ(destination.tout(), parLeFlux(cas.morceaux));
  for (const std::string& e : destination.ecritures) {
    EXPECT_FALSE(e.empty()) << "an empty write";
  }
}

const std::int32_t plusPetit = std::numeric_limits<std::int32_t>::min();
const std::int32_t plusGrand = std::numeric_limits<std::int32_t>::max();

// Each count of digits, at both of its ends, and of either sign, each
// number followed by a byte that shows where it ended.
std::vector<Morceau> chaqueLongueur() {
  std::vector<Morceau> morceaux;
  std::int64_t puissance = 1;
  for (int chiffres = 1; chiffres <= 10; ++chiffres) {
    // Ten digits would reach 9999999999, so the upper end is cut to 2147483647. The arithmetic
    // needs 64 bits, as puissance ends at 10000000000.
    const std::int64_t plusGrandDeCetteLongueur =
        std::min<std::int64_t>(puissance * 10 - 1, plusGrand);
    for (const std::int64_t n : {puissance, plusGrandDeCetteLongueur}) {
      morceaux.push_back(static_cast<std::int32_t>(n));
      morceaux.push_back('|');
      morceaux.push_back(static_cast<std::int32_t>(-n));
      morceaux.push_back('|');
    }
    puissance *= 10;
  }
  // Neither a power of ten nor a run of nines gives zero, so it is added apart.
  morceaux.push_back(0);
  return morceaux;
}

// The text before the number in nombreAChevalSurLaFin takes 7 of 8 bytes, so an 11-byte number
// starts with one byte left and is longer than the whole buffer. Capacity 11 is filled exactly by
// each plusPetit, and 13 makes the end of the buffer fall at varying places in the numbers.
INSTANTIATE_TEST_SUITE_P(
    Morceaux, EcritureDirecte,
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

// Standard output and standard error put in the place of the process's own
// for the test, both onto one destination, so that their order shows.
class Detournement {
 public:
  // Members are initialised in the order of their declaration, so sortie is built before its
  // address is handed out and must stay declared first.
  explicit Detournement(FausseDestination& destination)
      : sortie(destination.ecrivain()),
        ancienneSortie(detournerSortie(&sortie)),
        ancienneErreur(detournerErreur(destination.ecrivain())) {}
  // Members are destroyed after this body, so the old output is back in place while sortie still
  // exists; the process is not left with a pointer to a dead buffer.
  ~Detournement() {
    detournerSortie(ancienneSortie);
    detournerErreur(std::move(ancienneErreur));
  }
  Detournement(const Detournement&) = delete;
  Detournement& operator=(const Detournement&) = delete;

  TamponSortie sortie;

 private:
  TamponSortie* ancienneSortie;
  Ecrivain ancienneErreur;
};

// A diagnostic comes after everything printed before it, and before what
// comes after, in one write.
TEST(Signaler, ViderLaSortieAvantLeDiagnostic) {
  FausseDestination destination;
  {
    Detournement detournement(destination);
    // Nothing is flushed by hand before signaler(), so the first expected write shows that
    // signaler() empties standard output itself.
    sortieStandard() << "IR<operand> : " << 12 << '\n' << "PC : 101\n";
    signaler("New.asm:3: ici");
    sortieStandard() << "MAR <- " << 3 << '\n';
    sortieStandard().vider();
  }
  EXPECT_EQ(destination.ecritures,
            (std::vector<std::string>{"IR<operand> : 12\nPC : 101\n",
                                      "simulateur: New.asm:3: ici\n", "MAR <- 3\n"}));
}

// Where nobody reads both streams together, standard output stays in its
// buffer and the diagnostics are written together, as whole lines.
TEST(Signaler, DiagnosticsAPartEcritsEnsembleParLignesEntieres) {
  FausseDestination destination;
  {
    Detournement detournement(destination);
    // Detournement does not save this mode, so the test has to switch it off before the block
    // ends. Switching it off writes the waiting diagnostics, which therefore come before PC : 101
    // although that was printed first.
    diagnosticsAPart(true);
    sortieStandard() << "PC : 101\n";
    signaler("New.asm:3: ici");
    signaler("New.asm:4: la");
    EXPECT_EQ(destination.appels, 0);
    diagnosticsAPart(false);
    sortieStandard().vider();
  }
  EXPECT_EQ(destination.ecritures,
            (std::vector<std::string>{"simulateur: New.asm:3: ici\nsimulateur: New.asm:4: la\n",
                                      "PC : 101\n"}));

  FausseDestination longues;
  // Each line is 12 + 7000 + 1 = 7013 bytes. Two make 14026 and fit in 16384, three do not, so the
  // five lines need at least three writes.
  const std::string longue(7000, 'x');
  std::string attendu;
  {
    Detournement detournement(longues);
    diagnosticsAPart(true);
    for (int k = 0; k < 5; ++k) {
      signaler(longue);
      attendu += "simulateur: " + longue + "\n";
    }
    viderSorties();
    diagnosticsAPart(false);
  }
  EXPECT_EQ(longues.tout(), attendu);
  EXPECT_GT(longues.ecritures.size(), 1u);
  for (const std::string& e : longues.ecritures) {
    EXPECT_EQ(e.back(), '\n') << "a line cut between two writes";
    EXPECT_LE(e.size(), std::size_t{1} << 14);
  }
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

// The length 7 keeps the NUL that would otherwise end the literal. A backslash becomes \x5c so
// that it cannot be taken for the start of an escape. Forty bytes pass unchanged; 41 are cut to 40
// and followed by three dots.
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

/*
 * Tests for telling a text's encoding from its first bytes and for decoding the text to UTF-8 as
 * it is read. The mark tests call reconnaitreMarque directly; the others put a callback that
 * supplies bytes under a Decodage and pull text out through lire. Table tests build a fresh source
 * and decoder for each combination of sizes, because both advance as they are read. What the
 * decoder has learnt (encoding, flaw, NUL bytes, resemblance) is queried after the source has been
 * read to its end or to an error. The last two tests use their own callbacks to watch how far
 * ahead of the text the decoder reads.
 */
#include "codage.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The enumerator's value indexes the array, so the names must stay in the order of the enumerators
// and a new one needs its name here. It sits outside the unnamed namespace because GoogleTest
// finds PrintTo by argument-dependent lookup.
static void PrintTo(Codage codage, std::ostream* flux) {
  const char* const noms[] = {"SANS_MARQUE", "UTF8", "UTF16LE", "UTF16BE"};
  *flux << noms[static_cast<int>(codage)];
}

static void PrintTo(DefautUtf16 defaut, std::ostream* flux) {
  const char* const noms[] = {"AUCUN", "SURROGAT_ISOLE", "OCTET_FINAL_IMPAIR"};
  *flux << noms[static_cast<int>(defaut)];
}

namespace {

struct CasMarque {
  std::string octets;
  // True when octets is all the source holds. This settles a partial mark: EF BB is undecided
  // while more may come, but is plain unmarked text at the end.
  bool fin;
  // Nothing: more bytes are needed.
  std::optional<Codage> codage;
  // Bytes the mark takes up, 0 when there is none. It is not compared in the rows whose codage is
  // empty.
  std::size_t longueur;
};

TEST(Marque, SeDecideDesQueLesOctetsLePermettent) {
  const CasMarque cas[] = {
      {"", false, std::nullopt, 0},
      {"", true, Codage::SANS_MARQUE, 0},
      {"D", false, Codage::SANS_MARQUE, 0},
      {"\xEF", false, std::nullopt, 0},
      {"\xEF", true, Codage::SANS_MARQUE, 0},
      {"\xEF\xBB", false, std::nullopt, 0},
      {"\xEF\xBB", true, Codage::SANS_MARQUE, 0},
      {"\xEF\xBB\xBF", false, Codage::UTF8, 3},
      {"\xEF\xBB\x42", false, Codage::SANS_MARQUE, 0},
      {"\xEF\xBF\xBE", false, Codage::SANS_MARQUE, 0},
      {"\xFF", false, std::nullopt, 0},
      {"\xFF\xFE", false, Codage::UTF16LE, 2},
      {"\xFF\xFE", true, Codage::UTF16LE, 2},
      {"\xFE", false, std::nullopt, 0},
      {"\xFE\xFF", false, Codage::UTF16BE, 2},
      {"\xFF\xFF", false, Codage::SANS_MARQUE, 0},
      {"\xFE\xFE", false, Codage::SANS_MARQUE, 0},
  };
  for (const CasMarque& c : cas) {
    const std::optional<Marque> marque = reconnaitreMarque(
        reinterpret_cast<const unsigned char*>(c.octets.data()), c.octets.size(), c.fin);
    // An ASSERT, not an EXPECT: past it both optionals are full or both empty, so testing marque
    // alone makes the dereference of c.codage valid.
    ASSERT_EQ(marque.has_value(), c.codage.has_value())
        << testing::PrintToString(c.octets) << (c.fin ? " at the end" : "");
    if (marque) {
      EXPECT_EQ(marque->codage, *c.codage) << testing::PrintToString(c.octets);
      EXPECT_EQ(marque->longueur, c.longueur) << testing::PrintToString(c.octets);
    }
  }
}

// A source that gives at most `parAppel` bytes a call, then `erreurFinale`
// (if any) once its bytes are all given.
struct SourceMorcelee {
  std::string octets;
  std::size_t parAppel;
  int erreurFinale = 0;
  // Bytes already handed out. It never exceeds octets.size(), so the subtraction in lecture cannot
  // wrap around.
  std::size_t lus = 0;

  // The callback holds a pointer to this object, so the source must outlive it and stay where it
  // is. With 5 bytes and parAppel 2, large requests get 2, 2, 1 and then 0 bytes.
  LectureOctets lecture() {
    return [this](char* vers, std::size_t n, int& erreur) {
      const std::size_t pris = std::min({n, parAppel, octets.size() - lus});
      octets.copy(vers, pris, lus);
      lus += pris;
      // The error is set only on a call that gives nothing, so it never comes along with bytes.
      // With erreurFinale at 0, such a call is a plain end of source.
      if (pris == 0) {
        erreur = erreurFinale;
      }
      return pris;
    };
  }
};

struct Decode {
  std::string texte;
  int erreur = 0;
};

// The whole text, asked for `parLecture` bytes at a time.
Decode toutLire(Decodage& decodage, std::size_t parLecture) {
  Decode resultat;
  std::vector<char> tampon(parLecture);
  for (;;) {
    int erreur = 0;
    const std::size_t n = decodage.lire(tampon.data(), parLecture, erreur);
    // Appended before the error is looked at, so that text returned by the same call as an error
    // is kept.
    resultat.texte.append(tampon.data(), n);
    // A read of 0 bytes without an error is the end of the text; the loop relies on it to finish.
    if (erreur != 0 || n == 0) {
      resultat.erreur = erreur;
      return resultat;
    }
  }
}

// Size 1 cuts inside every mark, code unit and surrogate pair; 1 << 16 is larger than any source
// in the tables that use it.
const std::size_t tailles[] = {1, 2, 3, 5, 8, 1 << 16};

struct CasTexte {
  // Becomes part of the test's name, so it must be unique within its table and hold only letters,
  // digits and underscores.
  const char* nom;
  std::string octets;
  std::string texte;
  Codage codage;
  DefautUtf16 defaut = DefautUtf16::AUCUN;
  // Line and column of the flaw, both from 1. The column counts bytes of the decoded UTF-8, not
  // characters: in surrogat_haut_sans_bas, U+00E9 comes out as C3 A9, so the surrogate after it is
  // at {1, 3}.
  Place place = {};
  // The lone surrogate as a number, whatever the byte order: 3D D8 in UTF16LE and D8 3D in UTF16BE
  // are both 0xD83D. It stays 0 for an odd last byte.
  std::uint16_t unite = 0;
};

void PrintTo(const CasTexte& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class Texte : public testing::TestWithParam<CasTexte> {};

// Whatever the sizes of the source's chunks and of the reads, the text and
// the flaw are the same.
TEST_P(Texte, EstLeMemeQuelsQueSoientLesMorceaux) {
  const CasTexte& cas = GetParam();
  for (const std::size_t parAppel : tailles) {
    for (const std::size_t parLecture : tailles) {
      SourceMorcelee source{cas.octets, parAppel};
      const LectureOctets brute = source.lecture();
      Decodage decodage(brute);
      // Must come before the queries below, since a flaw may lie at the very end of the source.
      const Decode decode = toutLire(decodage, parLecture);
      const std::string contexte =
          "chunks of " + std::to_string(parAppel) + ", reads of " + std::to_string(parLecture);
      EXPECT_EQ(decode.texte, cas.texte) << contexte;
      EXPECT_EQ(decodage.codage(), cas.codage) << contexte;
      EXPECT_EQ(decodage.defaut(), cas.defaut) << contexte;
      // A flaw in the UTF-16 reaches the reader as EILSEQ, after the text that precedes it.
      EXPECT_EQ(decode.erreur, cas.defaut == DefautUtf16::AUCUN ? 0 : EILSEQ) << contexte;
      if (cas.defaut != DefautUtf16::AUCUN) {
        EXPECT_EQ(decodage.placeDefaut(), cas.place) << contexte;
        EXPECT_EQ(decodage.uniteDefaut(), cas.unite) << contexte;
      }
    }
  }
}

// Sources holding NUL bytes give their length, as a bare literal would stop at the first NUL.
// Literals are split after a mark when the next letter is a hexadecimal digit: "\xFE" followed
// directly by A or D would be read as one longer escape. In utf16_paires, D83D DE00 gives 0x10000
// + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate followed by an odd byte counts as a lone
// surrogate, not as an odd last byte.
INSTANTIATE_TEST_SUITE_P(
    Codages, Texte,
    testing::Values(
        CasTexte{"sans_marque", "LDA X\r\n\xC3\xA9", "LDA X\r\n\xC3\xA9", Codage::SANS_MARQUE},
        CasTexte{"vide", "", "", Codage::SANS_MARQUE},
        CasTexte{"debut_de_marque_seul", "\xEF\xBB", "\xEF\xBB", Codage::SANS_MARQUE},
        CasTexte{"marque_utf8_ecartee", "\xEF\xBB\xBFLDA X\r\n", "LDA X\r\n", Codage::UTF8},
        CasTexte{"marque_utf8_seule", "\xEF\xBB\xBF", "", Codage::UTF8},
        CasTexte{"marque_utf8_deux_fois", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF", Codage::UTF8},
        CasTexte{"utf16le",
                 std::string("\xFF\xFE"
                             "D\0\xE9\0\n\0",
                             8),
                 "D\xC3\xA9\n", Codage::UTF16LE},
        CasTexte{"utf16be", std::string("\xFE\xFF\0D\0\xE9\0\n", 8), "D\xC3\xA9\n",
                 Codage::UTF16BE},
        CasTexte{"utf16_marque_seule", "\xFF\xFE", "", Codage::UTF16LE},
        CasTexte{"utf16_nul",
                 std::string("\xFF\xFE"
                             "A\0\0\0",
                             6),
                 std::string("A\0", 2), Codage::UTF16LE},
        // U+07FF, U+0800, U+20AC, U+FFFF: the widths of UTF-8 at their edges.
        CasTexte{"utf16_trois_octets", std::string("\xFE\xFF\x07\xFF\x08\x00\x20\xAC\xFF\xFF", 10),
                 "\xDF\xBF\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF", Codage::UTF16BE},
        // U+1F600 and U+10FFFF, each a pair of surrogates.
        CasTexte{"utf16_paires", std::string("\xFF\xFE\x3D\xD8\x00\xDE\xFF\xDB\xFF\xDF", 10),
                 "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", Codage::UTF16LE},
        CasTexte{"surrogat_haut_en_fin",
                 std::string("\xFF\xFE"
                             "A\0\n\0\x3D\xD8",
                             8),
                 "A\n",
                 Codage::UTF16LE,
                 DefautUtf16::SURROGAT_ISOLE,
                 {2, 1},
                 0xD83D},
        CasTexte{"surrogat_haut_puis_octet_impair",
                 std::string("\xFF\xFE"
                             "A\0\x3D\xD8\x00",
                             7),
                 "A",
                 Codage::UTF16LE,
                 DefautUtf16::SURROGAT_ISOLE,
                 {1, 2},
                 0xD83D},
        CasTexte{"surrogat_haut_sans_bas",
                 std::string("\xFE\xFF\0\xE9\xD8\x3D\0A\0B", 10),
                 "\xC3\xA9",
                 Codage::UTF16BE,
                 DefautUtf16::SURROGAT_ISOLE,
                 {1, 3},
                 0xD83D},
        CasTexte{"surrogat_bas_seul",
                 std::string("\xFF\xFE"
                             "A\0\n\0B\0\x00\xDC"
                             "C\0",
                             12),
                 "A\nB",
                 Codage::UTF16LE,
                 DefautUtf16::SURROGAT_ISOLE,
                 {2, 2},
                 0xDC00},
        CasTexte{"octet_final_impair",
                 std::string("\xFF\xFE"
                             "A\0\n\0\n\0B",
                             9),
                 "A\n\n",
                 Codage::UTF16LE,
                 DefautUtf16::OCTET_FINAL_IMPAIR,
                 {3, 1}},
        CasTexte{"marque_puis_octet_impair",
                 "\xFE\xFF\x41",
                 "",
                 Codage::UTF16BE,
                 DefautUtf16::OCTET_FINAL_IMPAIR,
                 {1, 1}}),
    [](const testing::TestParamInfo<CasTexte>& info) { return std::string(info.param.nom); });

struct CasNul {
  const char* nom;
  std::string octets;
  bool nul;
  // The UTF-16 order that unmarked bytes look like, or SANS_MARQUE when they look like neither.
  Codage ressemblance;
};

void PrintTo(const CasNul& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class OctetsNuls : public testing::TestWithParam<CasNul> {};

// The resemblance is only a hint: even when UTF-16 is recognised, the bytes must come out
// unchanged, NULs included.
TEST_P(OctetsNuls, SontVusEtLeUtf16SansMarqueReconnu) {
  const CasNul& cas = GetParam();
  for (const std::size_t parAppel : tailles) {
    SourceMorcelee source{cas.octets, parAppel};
    const LectureOctets brute = source.lecture();
    Decodage decodage(brute);
    EXPECT_EQ(toutLire(decodage, 3).texte, cas.octets) << "chunks of " << parAppel;
    EXPECT_EQ(decodage.octetNul(), cas.nul) << "chunks of " << parAppel;
    EXPECT_EQ(decodage.ressemblance(), cas.ressemblance) << "chunks of " << parAppel;
  }
}

// NULs at odd offsets beside ASCII letters point to UTF16LE, at even offsets to UTF16BE. The
// pattern alone is not enough: E9 00 E9 00 has it without ASCII letters, and D 00 is a single
// pair; neither counts as a resemblance.
INSTANTIATE_TEST_SUITE_P(
    SansMarque, OctetsNuls,
    testing::Values(
        CasNul{"aucun", "DIRECTIVES", false, Codage::SANS_MARQUE},
        CasNul{"utf16le", std::string("D\0I\0R\0", 6), true, Codage::UTF16LE},
        CasNul{"utf16be", std::string("\0D\0I\0R", 6), true, Codage::UTF16BE},
        CasNul{"loin_du_debut", std::string(100, 'A') + '\0', true, Codage::SANS_MARQUE},
        CasNul{"octets_hors_ascii", std::string("\xE9\0\xE9\0", 4), true, Codage::SANS_MARQUE},
        CasNul{"trop_court", std::string("D\0", 2), true, Codage::SANS_MARQUE},
        CasNul{"que_des_nuls", std::string(6, '\0'), true, Codage::SANS_MARQUE}),
    [](const testing::TestParamInfo<CasNul>& info) { return std::string(info.param.nom); });

// Only a source without a mark is said to hold NUL bytes: in UTF-8 after its
// mark, or in UTF-16, a NUL is a character of the text.
TEST(OctetsNuls, NeSontDitsQueSansMarque) {
  for (const std::string& octets : {std::string("\xEF\xBB\xBF"
                                                "A\0B\0",
                                                7),
                                    std::string("\xFF\xFE"
                                                "A\0\0\0",
                                                6)}) {
    // Chunks of 2 cut the three-byte UTF-8 mark in two.
    SourceMorcelee source{octets, 2};
    const LectureOctets brute = source.lecture();
    Decodage decodage(brute);
    toutLire(decodage, 4);
    EXPECT_FALSE(decodage.octetNul()) << testing::PrintToString(octets);
    EXPECT_EQ(decodage.ressemblance(), Codage::SANS_MARQUE);
  }
}

// A failed read is told after the text read before it, in place of any
// flaw that the missing bytes would seem to make.
TEST(Decodage, UneLectureEnEchecVientApresLeTexteLu) {
  // A lone EF could still begin a mark, yet it must come out as text once the read fails. The last
  // two sources stop inside a code unit and inside a surrogate pair, which would be flaws at a
  // normal end.
  const struct {
    std::string octets;
    std::string texte;
  } cas[] = {{"LDA", "LDA"},
             {"\xEF\xBB\xBFLD", "LD"},
             {"\xEF", "\xEF"},
             {std::string("\xFF\xFE"
                          "A\0B",
                          5),
              "A"},
             {std::string("\xFF\xFE"
                          "A\0\x3D\xD8",
                          6),
              "A"}};
  for (const auto& c : cas) {
    for (const std::size_t parAppel : tailles) {
      // EIO comes on the call after the last byte, so the decoder has received the whole of octets
      // by then.
      SourceMorcelee source{c.octets, parAppel, EIO};
      const LectureOctets brute = source.lecture();
      Decodage decodage(brute);
      const Decode decode = toutLire(decodage, 2);
      EXPECT_EQ(decode.texte, c.texte) << testing::PrintToString(c.octets);
      EXPECT_EQ(decode.erreur, EIO) << testing::PrintToString(c.octets);
      EXPECT_EQ(decodage.defaut(), DefautUtf16::AUCUN);
    }
  }
}

// The text decoded is handed out before the source is asked for more: from
// a pipe, the words come as their bytes come.
TEST(Decodage, RendLeTexteDecodeSansAttendreLaSuite) {
  for (const std::string& octets : {std::string("LDA X "), std::string("\xEF\xBB\xBFLDA "),
                                    std::string("\xFF\xFE"
                                                "A\0 \0",
                                                6),
                                    std::string("\xFE\xFF\xD8\x3D\xDE\x00\0 ", 8)}) {
    // Set only if the source is called again after giving its last byte; on a real pipe, that call
    // could block.
    bool epuisee = false;
    std::size_t donnes = 0;
    const LectureOctets tube = [&](char* vers, std::size_t n, int&) {
      if (donnes == octets.size()) {
        epuisee = true;
        return std::size_t{0};
      }
      const std::size_t pris = std::min(n, octets.size() - donnes);
      octets.copy(vers, pris, donnes);
      donnes += pris;
      return pris;
    };
    Decodage decodage(tube);
    char tampon[64];
    int erreur = 0;
    // A single read must give text, although the first bytes may all go to the mark. The last
    // source needs both halves of its pair before its first character exists.
    EXPECT_GT(decodage.lire(tampon, sizeof tampon, erreur), 0u);
    EXPECT_FALSE(epuisee) << "waited for more after " << testing::PrintToString(octets);
  }
}

// A long UTF-16 source is read a bounded chunk ahead of its text, never
// whole.
TEST(Decodage, LitLUtf16AuFurEtAMesure) {
  std::size_t donnes = 0;
  const std::size_t total = 1 << 24;
  const LectureOctets longue = [&](char* vers, std::size_t n, int&) {
    const std::size_t pris = std::min(n, total - donnes);
    for (std::size_t i = 0; i < pris; ++i) {
      const std::size_t k = donnes + i;
      // The UTF16LE mark, then x as 78 00 over and over: each byte of text costs two bytes of
      // source. Bytes are computed from their offset, so the 16 MiB are never held in memory.
      vers[i] = k == 0 ? '\xFF' : k == 1 ? '\xFE' : k % 2 == 0 ? 'x' : '\0';
    }
    donnes += pris;
    return pris;
  };
  Decodage decodage(longue);
  char tampon[100];
  int erreur = 0;
  std::size_t lus = 0;
  // Stops after 1 MiB of text, about 2 MiB of source, well before the source runs out.
  while (lus < (1u << 20)) {
    const std::size_t n = decodage.lire(tampon, sizeof tampon, erreur);
    // Ends the test on an empty read, which would otherwise keep the loop going forever.
    ASSERT_GT(n, 0u);
    lus += n;
    // The text so far accounts for 2 * lus bytes and the mark for 2; the rest is the allowed lead
    // of 65536 bytes. After a first read of 100 bytes, donnes may be at most 200 + 2 + 65536 =
    // 65738.
    ASSERT_LE(donnes, 2 * lus + 2 + (1 << 16)) << "read too far ahead of the text";
  }
  EXPECT_EQ(erreur, 0);
}

}  // namespace

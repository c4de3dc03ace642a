/*
 * Checks the decoding of one UTF-8 sequence and the display rules for a code point. The first test
 * gives sequenceUtf8 some bytes and compares the length, validity and code point it reports for
 * the character at their head. The parameterized suite then works on code points alone:
 * caractereVisible says whether one may be shown, and colonnesCaractere how many terminal columns
 * it takes.
 */
#include "utf8.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Utf8, LaSequenceDonneSonCaractere) {
  // The valid rows sit at the edges of the lengths: C2 80 is the lowest two-byte character and DF
  // BF the highest, E0 A0 80 the lowest of three bytes, F4 8F BF BF the last code point. For C3 A9
  // the payload bits are 3 and 0x29, and 3 * 64 + 0x29 = 0xE9.
  const struct {
    std::string octets;
    // On invalid input the length is still at least 1 here and covers the bytes that could begin a
    // character: 2 for E2 82, but 1 for ED A0 80, as A0 after ED would start a surrogate.
    SequenceUtf8 attendue;
  } cas[] = {
      {"\xc3\xa9", {2, true, 0xE9}},
      {"\xc2\x80", {2, true, 0x80}},
      {"\xdf\xbf", {2, true, 0x7FF}},
      {"\xe0\xa0\x80", {3, true, 0x800}},
      {"\xe2\x80\xae", {3, true, 0x202E}},
      {"\xef\xbf\xbd", {3, true, 0xFFFD}},
      {"\xf0\x9f\x98\x80", {4, true, 0x1F600}},
      {"\xf4\x8f\xbf\xbf", {4, true, 0x10FFFF}},
      // The bytes after the character are not its own.
      {"\xc3\xa9z", {2, true, 0xE9}},
      // No character: no code point.
      {"\xc3z", {1, false, 0}},
      {"\xe2\x82", {2, false, 0}},
      {"\xc0\xaf", {1, false, 0}},
      {"\xed\xa0\x80", {1, false, 0}},
      {"\xf4\x90\x80\x80", {1, false, 0}},
      {"\x80", {1, false, 0}},
  };
  for (const auto& c : cas) {
    const SequenceUtf8 sequence = sequenceUtf8(c.octets);
    EXPECT_EQ(sequence.longueur, c.attendue.longueur) << c.octets;
    EXPECT_EQ(sequence.valide, c.attendue.valide) << c.octets;
    EXPECT_EQ(sequence.point, c.attendue.point) << c.octets;
  }
}

struct CasCaractere {
  const char* nom;
  char32_t point;
  // Visible does not imply a width: combining marks are visible with 0 columns. Where this is
  // false, the 0 in the next field is a filler that is not compared.
  bool visible;
  // The columns of a visible character.
  std::size_t colonnes;
};

void PrintTo(const CasCaractere& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class Caractere : public testing::TestWithParam<CasCaractere> {};

TEST_P(Caractere, VisibleEtSesColonnes) {
  const CasCaractere& c = GetParam();
  EXPECT_EQ(caractereVisible(c.point), c.visible);
  // The width is asked for visible characters alone; this test sets no expectation for the others.
  if (c.visible) {
    EXPECT_EQ(colonnesCaractere(c.point), c.colonnes);
  }
}

// Several rows pin exceptions to a simple range test. U+034F is not visible though it lies between
// the marks U+0300 and U+036F, which are. U+302A takes no column although it is a wide ideographic
// mark, so being a mark outranks being wide. U+FF76 takes one column and U+FF21 two, within the
// same block. The ASCII space is visible, whereas U+00A0 and U+3000 are not, and U+FFFD is visible
// while U+FFFF is not.
INSTANTIATE_TEST_SUITE_P(
    Points, Caractere,
    testing::Values(
        // Letters, digits, signs and symbols: one column.
        CasCaractere{"lettreAscii", U'A', true, 1}, CasCaractere{"espaceAscii", U' ', true, 1},
        CasCaractere{"tilde", U'~', true, 1}, CasCaractere{"eAigu", 0xE9, true, 1},
        CasCaractere{"eMajusculeAigu", 0xC9, true, 1}, CasCaractere{"sigma", 0x3A3, true, 1},
        CasCaractere{"alefHebreu", 0x5D0, true, 1}, CasCaractere{"alifArabe", 0x627, true, 1},
        CasCaractere{"euro", 0x20AC, true, 1}, CasCaractere{"remplacement", 0xFFFD, true, 1},
        CasCaractere{"katakanaDemiChasse", 0xFF76, true, 1},
        CasCaractere{"lettreMathematique", 0x1D400, true, 1},
        // A mark that takes a column of its own.
        CasCaractere{"marqueEspacanteDevanagari", 0x93E, true, 1},
        // Wide: East Asian Wide and Fullwidth, emoji among them.
        CasCaractere{"hanShu", 0x6570, true, 2}, CasCaractere{"hiragana", 0x3042, true, 2},
        CasCaractere{"premiereSyllabeHangul", 0xAC00, true, 2},
        CasCaractere{"derniereSyllabeHangul", 0xD7A3, true, 2},
        CasCaractere{"aPleineChasse", 0xFF21, true, 2},
        CasCaractere{"ponctuationIdeographique", 0x3002, true, 2},
        CasCaractere{"visageSouriant", 0x1F600, true, 2}, CasCaractere{"fusee", 0x1F680, true, 2},
        CasCaractere{"montre", 0x231A, true, 2}, CasCaractere{"hanExtensionB", 0x20000, true, 2},
        // Combining marks: none.
        CasCaractere{"accentAiguCombinant", 0x301, true, 0},
        CasCaractere{"premiereMarqueCombinante", 0x300, true, 0},
        CasCaractere{"derniereMarqueDuBloc", 0x36F, true, 0},
        CasCaractere{"cercleEnglobant", 0x20DD, true, 0},
        CasCaractere{"viramaDevanagari", 0x94D, true, 0},
        CasCaractere{"voyelleMedianeHangul", 0x1161, true, 0},
        CasCaractere{"marqueIdeographiqueLarge", 0x302A, true, 0},
        // Controls, C0, DEL and C1.
        CasCaractere{"nul", 0x0, false, 0}, CasCaractere{"echappement", 0x1B, false, 0},
        CasCaractere{"supprimer", 0x7F, false, 0}, CasCaractere{"premierC1", 0x80, false, 0},
        CasCaractere{"csi", 0x9B, false, 0}, CasCaractere{"dernierC1", 0x9F, false, 0},
        // The bidirectional controls.
        CasCaractere{"lre", 0x202A, false, 0}, CasCaractere{"rlo", 0x202E, false, 0},
        CasCaractere{"lri", 0x2066, false, 0}, CasCaractere{"pdi", 0x2069, false, 0},
        CasCaractere{"lrm", 0x200E, false, 0}, CasCaractere{"rlm", 0x200F, false, 0},
        CasCaractere{"alm", 0x61C, false, 0},
        // Zero width, and the soft hyphen.
        CasCaractere{"espaceSansLargeur", 0x200B, false, 0},
        CasCaractere{"antiliant", 0x200C, false, 0}, CasCaractere{"liant", 0x200D, false, 0},
        CasCaractere{"grapheneSansCoupure", 0x2060, false, 0},
        CasCaractere{"marqueDOrdre", 0xFEFF, false, 0}, CasCaractere{"trait", 0xAD, false, 0},
        // Other spaces, separators, default-ignorables, private use,
        // unassigned code points.
        CasCaractere{"espaceInsecable", 0xA0, false, 0},
        CasCaractere{"espaceIdeographique", 0x3000, false, 0},
        CasCaractere{"separateurDeLigne", 0x2028, false, 0},
        CasCaractere{"separateurDeParagraphe", 0x2029, false, 0},
        CasCaractere{"selecteurDeVariante", 0xFE0F, false, 0},
        CasCaractere{"joignantDeGraphemes", 0x34F, false, 0},
        CasCaractere{"remplissageHangul", 0x3164, false, 0},
        CasCaractere{"etiquette", 0xE0041, false, 0}, CasCaractere{"usagePrive", 0xE000, false, 0},
        CasCaractere{"usagePriveSupplementaire", 0x10FFFD, false, 0},
        CasCaractere{"nonCaractere", 0xFFFF, false, 0},
        CasCaractere{"nonAttribue", 0x378, false, 0},
        CasCaractere{"dernierPoint", 0x10FFFF, false, 0}),
    [](const testing::TestParamInfo<CasCaractere>& info) { return std::string(info.param.nom); });

}  // namespace

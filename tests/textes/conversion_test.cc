/*
 * Checks how decimal text becomes 32-bit and 16-bit signed numbers, and how a number is recognised
 * at the start of a text. The conversion wraps out-of-range values, whereas the reading reports
 * whether the value fits a given width, so the two are tested on separate tables. They also treat
 * leading blanks differently: the conversion skips them, the reading finds no digits after one.
 */
#include "conversion.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

struct CasDecimal {
  const char* texte;
  std::int32_t valeur;
  // The low 16 bits of valeur read as signed: 65535 gives -1, and -32769 gives 32767.
  std::int16_t seizeBits;
};

// Expected values are the exact decimal values reduced modulo 2^32 and 2^16.
const CasDecimal casDecimaux[] = {
    {"100", 100, 100},
    {"-5", -5, -5},
    {"+5", 5, 5},
    {"12abc", 12, 12},
    {"abc", 0, 0},
    {"", 0, 0},
    {"-", 0, 0},
    {"+-3", 0, 0},
    {" \t\n\v\f\r42", 42, 42},
    {"32768", 32768, -32768},
    {"65535", 65535, -1},
    {"65536", 65536, 0},
    {"-32769", -32769, 32767},
    {"2147483647", 2147483647, -1},
    {"2147483648", INT32_MIN, 0},
    {"-2147483649", 2147483647, -1},
    {"4294967296", 0, 0},
    {"1234567890123456789012345678901234567890", -834729262, 2770},
    {"-9999999999999999999999999999999999999999", 1, 1},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasDecimal.
void PrintTo(const CasDecimal& cas, std::ostream* flux) {
  *flux << '"' << cas.texte << '"';
}

class ConversionDecimale : public testing::TestWithParam<CasDecimal> {};

TEST_P(ConversionDecimale, ValeurEtSeizeBits) {
  const CasDecimal& cas = GetParam();
  EXPECT_EQ(convertirDecimal(cas.texte), cas.valeur);
  EXPECT_EQ(versSigne16(convertirDecimal(cas.texte)), cas.seizeBits);
}

INSTANTIATE_TEST_SUITE_P(Textes, ConversionDecimale, testing::ValuesIn(casDecimaux));

// The one reading of a number, as the machine and the warnings both see it.
TEST(LireNombre, SigneChiffresEtCeQuiTient) {
  const struct {
    const char* texte;
    bool chiffres;
    // Counts the sign as well as the digits, even a sign alone: "+007" gives 4, "-" gives 1.
    std::size_t longueur;
    // True only when digits were read and nothing follows them, so "12abc" gives false.
    bool seul;
    bool tient16;
    bool tient32;
  } cas[] = {
      {"0", true, 1, true, true, true},
      {"-32768", true, 6, true, true, true},
      {"32768", true, 5, true, false, true},
      {"+007", true, 4, true, true, true},
      {"12abc", true, 2, false, true, true},
      {"-", false, 1, false, false, false},
      {"", false, 0, false, false, false},
      {" 5", false, 0, false, false, false},
      {"-2147483648", true, 11, true, false, true},
      {"2147483648", true, 10, true, false, false},
      // Far past 2^32, the digits must not wrap back into range.
      {"4294967296", true, 10, true, false, false},
      {"18446744073709551617", true, 20, true, false, false},
  };
  for (const auto& c : cas) {
    const NombreLu lu = lireNombre(c.texte);
    EXPECT_EQ(lu.chiffres, c.chiffres) << '"' << c.texte << '"';
    EXPECT_EQ(lu.longueur, c.longueur) << '"' << c.texte << '"';
    EXPECT_EQ(lu.seul(c.texte), c.seul) << '"' << c.texte << '"';
    // Without digits there is no value to fit, so the tient16 and tient32 of those rows are never
    // compared.
    if (c.chiffres) {
      EXPECT_EQ(lu.tient(16), c.tient16) << '"' << c.texte << '"';
      EXPECT_EQ(lu.tient(32), c.tient32) << '"' << c.texte << '"';
    }
  }
}

TEST(Conversion, UnTresLongTexteGardeSaValeurModulo65536) {
  // 10^k modulo 65536 is 0 from k = 16 on, so "7" followed by zeros is 0,
  // and a final digit shows through unchanged.
  std::string texte = "7" + std::string(100000, '0') + "3";
  EXPECT_EQ(versSigne16(convertirDecimal(texte)), 3);
}

TEST(Conversion, Enveloppe32Bits) {
  EXPECT_EQ(versSigne32(0x7FFFFFFFu), INT32_MAX);
  EXPECT_EQ(versSigne32(0x80000000u), INT32_MIN);
  EXPECT_EQ(versSigne32(0xFFFFFFFFu), -1);
  EXPECT_EQ(versSigne16(-32768), -32768);
  // -2^31 is a multiple of 2^16, so its low 16 bits are all zero.
  EXPECT_EQ(versSigne16(INT32_MIN), 0);
}

}  // namespace

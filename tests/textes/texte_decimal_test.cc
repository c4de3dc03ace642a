/*
 * Compares three ways of writing 32-bit integers in decimal with std::to_string: decimal, which
 * fills a caller's array, TexteDecimal, which holds its own text, and CompteurDecimal, which keeps
 * a number and its text in step as it counts up.
 */
#include "texte_decimal.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Decimal, CommeLeFluxLEcrit) {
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
    // Exactly enough for "-2147483648", a sign and ten digits, with no room for a terminator.
    char texte[11];
    char* const fin = texte + sizeof texte;
    // The text is set against the end of the array and its start is returned, so the length is fin
    // - debut: 1 for 0, 11 for the minimum.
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
  // Five values are checked from each start: 97 goes on to 101 and gains a digit at 100, -101
  // loses one at -99, and -3 passes zero to reach 1.
  const std::int32_t departs[] = {0,         97,         999999997, -3, -101, plusGrand - 2,
                                  plusPetit, 1999999998, 2147483600};
  for (const std::int32_t depart : departs) {
    CompteurDecimal compteur(depart);
    std::int64_t attendu = depart;
    for (int pas = 0; pas < 5; ++pas) {
      // After 2147483647 the expected 2147483648 less 2^32 gives -2147483648.
      const std::int32_t valeur = static_cast<std::int32_t>(
          attendu > plusGrand ? attendu - (std::int64_t{1} << 32) : attendu);
      ASSERT_EQ(compteur.valeur(), valeur) << "from " << depart;
      ASSERT_EQ(compteur.vue(), std::to_string(valeur)) << "from " << depart;
      compteur.suivant();
      attendu = valeur + std::int64_t{1};
    }
  }
}

}  // namespace

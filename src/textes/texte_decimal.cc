#include "texte_decimal.h"

#include <limits>

char* decimal(std::int32_t valeur, char* fin) {
  // Two digits per division.
  static const char paires[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // In unsigned arithmetic the magnitude of the smallest number fits too.
  std::uint32_t reste = static_cast<std::uint32_t>(valeur);
  if (valeur < 0) {
    reste = 0u - reste;
  }
  char* debut = fin;
  while (reste >= 100u) {
    const std::uint32_t paire = reste % 100u;
    reste /= 100u;
    debut -= 2;
    debut[0] = paires[2 * paire];
    debut[1] = paires[2 * paire + 1];
  }
  if (reste >= 10u) {
    debut -= 2;
    debut[0] = paires[2 * reste];
    debut[1] = paires[2 * reste + 1];
  } else {
    *--debut = static_cast<char>('0' + reste);
  }
  if (valeur < 0) {
    *--debut = '-';
  }
  return debut;
}

void CompteurDecimal::suivant() {
  // Below zero the magnitude shrinks, and the largest value wraps: both
  // are rare, and made anew.
  if (courant < 0 || courant == std::numeric_limits<std::int32_t>::max()) {
    fixer(courant < 0 ? courant + 1 : std::numeric_limits<std::int32_t>::min());
    return;
  }
  ++courant;
  std::size_t k = sizeof chiffres;
  while (k > debut && chiffres[k - 1] == '9') {
    chiffres[--k] = '0';
  }
  if (k > debut) {
    ++chiffres[k - 1];
  } else {
    // A new leading digit; ten digits at most, so there is room.
    chiffres[--debut] = '1';
  }
}

/*
 * Reads a word's decimal text as a signed number, wrapping modulo 2^32, and offers the further
 * wrap to 16 bits.
 */
#include "conversion.h"

std::int32_t convertirDecimal(std::string_view texte) {
  std::size_t i = 0;
  while (i < texte.size() && estBlanc(static_cast<unsigned char>(texte[i]))) {
    ++i;
  }
  const NombreLu lu = lireNombre(texte.substr(i));
  // Negated while unsigned, so it wraps: "-1" becomes 0xFFFFFFFF, then -1.
  return versSigne32(lu.negatif ? 0u - lu.valeur : lu.valeur);
}

std::int32_t versSigne32(std::uint32_t valeur) {
  if (valeur <= 0x7FFFFFFFu) {
    return static_cast<std::int32_t>(valeur);
  }
  // Two's complement: valeur - 2^32, written so that no step overflows.
  return -static_cast<std::int32_t>(~valeur) - 1;
}

std::int16_t versSigne16(std::int32_t valeur) {
  const std::uint32_t bas = static_cast<std::uint32_t>(valeur) & 0xFFFFu;
  if (bas <= 0x7FFFu) {
    return static_cast<std::int16_t>(bas);
  }
  // For example 40000 gives 40000 - 65536 = -25536.
  return static_cast<std::int16_t>(static_cast<std::int32_t>(bas) - 65536);
}

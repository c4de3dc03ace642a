// Number rules shared by the reader and the machine: the decimal reading of a
// word and the explicit wraps to 32 and 16 bits. Every wrap is written out in
// unsigned arithmetic, so no input text can reach an overflow.
#ifndef SIMULATEUR_CONVERSION_H
#define SIMULATEUR_CONVERSION_H

#include <cstdint>
#include <string_view>

// Reads an optional sign and the decimal digits after leading white space;
// the digits accumulate modulo 2^32 and the result is read as signed. Gives 0
// when no digit stands there.
std::int32_t convertirDecimal(std::string_view texte);

// The low 32 bits of `valeur`, read as a signed two's-complement number.
std::int32_t versSigne32(std::uint32_t valeur);

// The low 16 bits of `valeur`, read as a signed two's-complement number.
std::int16_t versSigne16(std::int32_t valeur);

// The six white-space bytes that separate the words of a source.
inline bool estBlanc(unsigned char c) {
  // One test of a bit instead of six comparisons: every byte of a source
  // goes through here.
  constexpr std::uint64_t blancs = (1ull << ' ') | (1ull << '\t') | (1ull << '\n') |
                                   (1ull << '\r') | (1ull << '\v') | (1ull << '\f');
  return c <= ' ' && ((blancs >> c) & 1u) != 0;
}

#endif

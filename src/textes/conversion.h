// Number rules shared by the reader, the machine and the warnings: the one
// decimal reading of a word, and the explicit wraps to 32 and 16 bits. Every
// wrap is written out in unsigned arithmetic, so no input text can reach an
// overflow.
#ifndef SIMULATEUR_CONVERSION_H
#define SIMULATEUR_CONVERSION_H

#include <cstddef>
#include <cstdint>
#include <string_view>

// A number text as the machine reads it: an optional sign, then the decimal
// digits that follow; whatever comes after them is not read.
struct NombreLu {
  bool negatif = false;
  // At least one digit follows the sign.
  bool chiffres = false;
  // The bytes of the sign and the digits.
  std::size_t longueur = 0;
  // The digits modulo 2^32, the sign not applied.
  std::uint32_t valeur = 0;
  // The digits' value, held at 2^32 once past it: enough to tell whether the
  // number fits in 16 or 32 bits.
  std::uint64_t grandeur = 0;

  // True when the signed number fits in `bits` bits (16 or 32).
  bool tient(int bits) const {
    const std::uint64_t limite = std::uint64_t{1} << (bits - 1);
    return negatif ? grandeur <= limite : grandeur < limite;
  }
  // True when the text is that number and nothing else.
  bool seul(std::string_view texte) const { return chiffres && longueur == texte.size(); }
};

// Reads the sign and the digits at the start of `texte`. Inline: every
// step of a run reads a number or two, and most callers need only part of
// what it finds.
inline NombreLu lireNombre(std::string_view texte) {
  NombreLu lu;
  std::size_t i = 0;
  if (i < texte.size() && (texte[i] == '+' || texte[i] == '-')) {
    lu.negatif = texte[i] == '-';
    ++i;
  }
  constexpr std::uint64_t plafond = std::uint64_t{1} << 32;
  for (; i < texte.size() && texte[i] >= '0' && texte[i] <= '9'; ++i) {
    const unsigned chiffre = static_cast<unsigned>(texte[i] - '0');
    lu.valeur = lu.valeur * 10u + chiffre;
    lu.grandeur = lu.grandeur * 10u + chiffre;
    if (lu.grandeur > plafond) {
      lu.grandeur = plafond;
    }
    lu.chiffres = true;
  }
  lu.longueur = i;
  return lu;
}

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

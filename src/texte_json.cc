/*
 * Writes bytes as a quoted JSON string whose content is valid UTF-8 whatever the input holds.
 * ASCII is copied or escaped; a longer sequence is measured by its lead byte, checked byte by
 * byte, then copied whole or replaced by U+FFFD.
 */
#include "texte_json.h"

#include <cstddef>

namespace {

constexpr std::string_view remplacement = "\xEF\xBF\xBD";

// The range the second byte of a sequence led by `tete` must fall in, so
// that no overlong form, surrogate or code point past U+10FFFF gets through.
struct Suite {
  std::size_t longueur;
  unsigned char min;
  unsigned char max;
};

// ED is tested before the range E1 to EF that contains it, as its second byte stops at 9F to keep
// surrogates out. Length 0 marks a byte that can start no sequence: 80 to C1, and F5 up.
Suite suite(unsigned char tete) {
  if (tete >= 0xC2 && tete <= 0xDF) {
    return {2, 0x80, 0xBF};
  }
  if (tete == 0xE0) {
    return {3, 0xA0, 0xBF};
  }
  if (tete == 0xED) {
    return {3, 0x80, 0x9F};
  }
  if (tete >= 0xE1 && tete <= 0xEF) {
    return {3, 0x80, 0xBF};
  }
  if (tete == 0xF0) {
    return {4, 0x90, 0xBF};
  }
  if (tete >= 0xF1 && tete <= 0xF3) {
    return {4, 0x80, 0xBF};
  }
  if (tete == 0xF4) {
    return {4, 0x80, 0x8F};
  }
  return {0, 0, 0};
}

void ajouterControle(std::string& texte, unsigned char octet) {
  switch (octet) {
    case '\b':
      texte += "\\b";
      return;
    case '\f':
      texte += "\\f";
      return;
    case '\n':
      texte += "\\n";
      return;
    case '\r':
      texte += "\\r";
      return;
    case '\t':
      texte += "\\t";
      return;
    default:
      break;
  }
  constexpr char chiffres[] = "0123456789abcdef";
  texte += "\\u00";
  texte += chiffres[octet >> 4];
  texte += chiffres[octet & 0xF];
}

}  // namespace

void ajouterChaineJson(std::string& texte, std::string_view octets) {
  texte += '"';
  std::size_t i = 0;
  while (i < octets.size()) {
    const auto octet = static_cast<unsigned char>(octets[i]);
    if (octet < 0x80) {
      if (octet == '"' || octet == '\\') {
        texte += '\\';
        texte += static_cast<char>(octet);
      } else if (octet < 0x20) {
        ajouterControle(texte, octet);
      } else {
        texte += static_cast<char>(octet);
      }
      ++i;
      continue;
    }
    const Suite attendue = suite(octet);
    std::size_t lus = 1;
    while (attendue.longueur > 0 && lus < attendue.longueur && i + lus < octets.size()) {
      const auto suivant = static_cast<unsigned char>(octets[i + lus]);
      // The lead byte narrows only the second byte; later ones take the full continuation range.
      const unsigned char min = lus == 1 ? attendue.min : 0x80;
      const unsigned char max = lus == 1 ? attendue.max : 0xBF;
      if (suivant < min || suivant > max) {
        break;
      }
      ++lus;
    }
    if (attendue.longueur > 0 && lus == attendue.longueur) {
      texte.append(octets.substr(i, lus));
    } else {
      texte += remplacement;
    }
    // A broken sequence costs one replacement for the bytes that fitted, and the byte that broke
    // it is read afresh: E2 82 41 gives one U+FFFD, then A. `lus` is at least 1, so the loop
    // always advances.
    i += lus;
  }
  texte += '"';
}

std::string chaineJson(std::string_view octets) {
  std::string texte;
  ajouterChaineJson(texte, octets);
  return texte;
}

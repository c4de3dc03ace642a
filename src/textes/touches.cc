/*
 * Measures the first key at the front of a byte buffer, without consuming anything. The first byte
 * selects the escape or the UTF-8 rules.
 */
#include "touches.h"

namespace {

bool estContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

std::size_t longueurTouche(const unsigned char* octets, std::size_t n) {
  if (n == 0) {
    return 0;
  }
  const unsigned char premier = octets[0];
  if (premier == 0x1B) {
    // A lone ESC may be the start of a longer sequence, so it counts as incomplete.
    if (n == 1) {
      return 0;
    }
    if (octets[1] == 'O') {
      return n >= 3 ? 3 : 0;
    }
    if (octets[1] != '[') {
      return 2;
    }
    // The Linux console sends ESC [ [ A and the like for F1 to F5.
    if (n >= 3 && octets[2] == '[') {
      return n >= 4 ? 4 : 0;
    }
    for (std::size_t i = 2; i < n; ++i) {
      if (octets[i] >= 0x40 && octets[i] <= 0x7E) {
        return i + 1;
      }
      if (octets[i] < 0x20 || octets[i] > 0x3F) {
        // This byte cannot belong to the sequence, so it is left to begin the next key.
        return i;
      }
    }
    return 0;
  }
  std::size_t longueur = 1;
  if (premier >= 0xC2 && premier <= 0xDF) {
    longueur = 2;
  } else if (premier >= 0xE0 && premier <= 0xEF) {
    longueur = 3;
  } else if (premier >= 0xF0 && premier <= 0xF4) {
    longueur = 4;
  }
  for (std::size_t i = 1; i < longueur; ++i) {
    if (i >= n) {
      return 0;
    }
    if (!estContinuation(octets[i])) {
      // A broken character gives up only its first byte.
      return 1;
    }
  }
  return longueur;
}

#include "utf8.h"

namespace {

// The bytes of a sequence led by `tete`, and the range its second byte must
// fall in; no length for a byte that leads none.
struct Suite {
  std::size_t longueur;
  unsigned char min;
  unsigned char max;
};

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

}  // namespace

SequenceUtf8 sequenceUtf8(std::string_view texte) {
  const Suite attendue = suite(static_cast<unsigned char>(texte[0]));
  std::size_t lus = 1;
  while (lus < attendue.longueur && lus < texte.size()) {
    const auto suivant = static_cast<unsigned char>(texte[lus]);
    const unsigned char min = lus == 1 ? attendue.min : 0x80;
    const unsigned char max = lus == 1 ? attendue.max : 0xBF;
    if (suivant < min || suivant > max) {
      break;
    }
    ++lus;
  }
  return {lus, attendue.longueur > 0 && lus == attendue.longueur};
}

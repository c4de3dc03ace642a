// Numbers written in plain signed decimal, as every number of the output is:
// a minus sign when negative, no blank, no leading zero. The texts are made
// in place, without the standard library's conversions, since every step of
// a run writes several numbers.
#ifndef SIMULATEUR_TEXTE_DECIMAL_H
#define SIMULATEUR_TEXTE_DECIMAL_H

#include <cstddef>
#include <cstdint>
#include <string_view>

// The decimal text of `valeur`, written backwards so that it ends just
// before `fin`. Gives where the text begins; the room before `fin` must hold
// 11 bytes.
char* decimal(std::int32_t valeur, char* fin);

// The decimal text of a number, made once to be written more than once.
class TexteDecimal {
 public:
  explicit TexteDecimal(std::int32_t valeur) : debut(decimal(valeur, chiffres + sizeof chiffres)) {}
  // The view points into this object.
  TexteDecimal(const TexteDecimal&) = delete;
  TexteDecimal& operator=(const TexteDecimal&) = delete;

  std::string_view vue() const {
    return std::string_view(debut, static_cast<std::size_t>(chiffres + sizeof chiffres - debut));
  }

 private:
  char chiffres[11];
  const char* debut;
};

// The decimal text of a counter that goes up by one at a time, as the
// program counter does at each step: the digits are carried in place
// rather than made anew.
class CompteurDecimal {
 public:
  explicit CompteurDecimal(std::int32_t depart) { fixer(depart); }
  // The view points into this object.
  CompteurDecimal(const CompteurDecimal&) = delete;
  CompteurDecimal& operator=(const CompteurDecimal&) = delete;

  std::int32_t valeur() const { return courant; }
  std::string_view vue() const {
    return std::string_view(chiffres + debut, sizeof chiffres - debut);
  }

  // One more; the largest value is followed by the smallest.
  void suivant();

 private:
  void fixer(std::int32_t valeur) {
    courant = valeur;
    debut = static_cast<std::size_t>(decimal(valeur, chiffres + sizeof chiffres) - chiffres);
  }

  char chiffres[11];
  // Where the text begins in `chiffres`.
  std::size_t debut;
  std::int32_t courant;
};

#endif

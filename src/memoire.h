// The state of the simulated machine: 1000 signed 16-bit words, the data
// register D0 and the word accu. A plain value: copying it copies everything
// and shares nothing. Whoever indexes `memoire` keeps the index in range.
#ifndef SIMULATEUR_MEMOIRE_H
#define SIMULATEUR_MEMOIRE_H

#include <array>
#include <cstddef>
#include <cstdint>

class Memoire {
 public:
  static constexpr std::size_t TAILLE = 1000;
  // Words per line of the display, after the first line, which holds word 0.
  static constexpr std::size_t MOTS_PAR_LIGNE = 32;

  // The all-zero machine.
  Memoire();

  // Waits for a key, clears the screen, then writes the 1000 words.
  void affichageMemoire() const;

  std::array<std::int16_t, TAILLE> memoire;
  std::int16_t D0;
  std::int16_t accu;
};

#endif

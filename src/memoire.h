// The state of the simulated machine: 1000 signed 16-bit words, the data
// register D0 and the word accu. A plain value: copying it copies everything
// and shares nothing. The words live on the heap, so that the machine can be
// moved into an instruction and handed back without copying them; a
// Memoire moved from holds no words until it is assigned again. Whoever
// indexes `memoire` keeps the index in range.
#ifndef SIMULATEUR_MEMOIRE_H
#define SIMULATEUR_MEMOIRE_H

#include <cstddef>
#include <cstdint>
#include <vector>

class Console;

class Memoire {
 public:
  static constexpr std::size_t TAILLE = 1000;
  // Words per line of the display, after the first line, which holds word 0.
  static constexpr std::size_t MOTS_PAR_LIGNE = 32;

  // The all-zero machine.
  Memoire();

  // Waits for a key, clears the screen, then writes the 1000 words; the
  // key and the screen are the process's console's.
  void affichageMemoire() const;
  // The same with `console`, which shows all earlier output during its wait.
  void affichageMemoire(Console& console) const;

  // True when `adresse` names one of the words.
  static bool contient(std::int32_t adresse) {
    return adresse >= 0 && static_cast<std::size_t>(adresse) < TAILLE;
  }

  std::vector<std::int16_t> memoire;
  std::int16_t D0;
  std::int16_t accu;
};

#endif

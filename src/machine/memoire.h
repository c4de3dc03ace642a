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
#include <functional>
#include <vector>

#include "table_directives.h"
#include "tampon_sortie.h"

// What the memory display asks of the screen it is shown on: a wait for a
// key, with all earlier output out first, and the clearing of the screen.
struct Ecran {
  std::function<void()> attendre;
  std::function<void()> effacer;
};

class Memoire {
 public:
  static constexpr std::size_t TAILLE = motsMemoire;
  // Words per line of the display, after the first line, which holds word 0.
  static constexpr std::size_t MOTS_PAR_LIGNE = 32;

  // The all-zero machine.
  Memoire();

  // Waits for a key, clears the screen, then writes the 1000 words to
  // `sortie`; the key and the screen are those of `ecran`.
  void affichageMemoire(TamponSortie& sortie, const Ecran& ecran) const;

  // True when `adresse` names one of the words.
  static bool contient(std::int32_t adresse) { return motDeMemoire(adresse); }

  std::vector<std::int16_t> memoire;
  std::int16_t D0;
  std::int16_t accu;
};

#endif

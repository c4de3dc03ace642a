#include "memoire.h"

#include <iostream>

#include "plateforme.h"

Memoire::Memoire() : memoire(TAILLE, 0), D0(0), accu(0) {}

void Memoire::affichageMemoire() const {
  Console::processus().pause();
  Console::processus().effacer();
  for (std::size_t k = 0; k < TAILLE; ++k) {
    std::cout << memoire[k] << ' ';
    if (k % MOTS_PAR_LIGNE == 0) {
      std::cout << '\n';
    }
  }
  std::cout.flush();
}

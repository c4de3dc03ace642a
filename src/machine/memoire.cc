/*
 * Builds the zeroed machine and prints its words.
 */
#include "memoire.h"

Memoire::Memoire() : memoire(TAILLE, 0), D0(0), accu(0) {}

void Memoire::affichageMemoire(TamponSortie& sortie, const Ecran& ecran) const {
  ecran.attendre();
  // Emptied before the clearing, so that earlier text cannot land on the fresh screen.
  sortie.vider();
  ecran.effacer();
  for (std::size_t k = 0; k < TAILLE; ++k) {
    sortie << memoire[k] << ' ';
    if (k % MOTS_PAR_LIGNE == 0) {
      sortie << '\n';
    }
  }
  sortie.vider();
}

/*
 * Builds the zeroed machine and prints its words on standard output, whichever console gives the
 * key.
 */
#include "memoire.h"

#include "plateforme.h"
#include "signalement.h"
#include "tampon_sortie.h"

Memoire::Memoire() : memoire(TAILLE, 0), D0(0), accu(0) {}

void Memoire::affichageMemoire() const {
  affichageMemoire(Console::processus());
}

void Memoire::affichageMemoire(Console& console) const {
  if (console.peutBloquer()) {
    viderSorties();
  }
  console.pause();
  sortieStandard().vider();
  console.effacer();
  for (std::size_t k = 0; k < TAILLE; ++k) {
    sortieStandard() << memoire[k] << ' ';
    // The last break follows word 992, so words 993 to 999 end without one.
    if (k % MOTS_PAR_LIGNE == 0) {
      sortieStandard() << '\n';
    }
  }
  sortieStandard().vider();
}

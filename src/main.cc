#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

#include "diagnostic.h"
#include "etat_execution.h"
#include "lecture.h"
#include "ligne_commande.h"
#include "plateforme.h"
#include "signalement.h"
#include "table_directives.h"
#include "traduction.h"

namespace {

// Set aside as the run begins, let go when an allocation first fails, so
// that the allocation may be tried again and, failing that, the exception
// that ends the run has room: the C++ library makes it on the heap when the
// room it sets aside at the start could not be had. Taken from malloc: an
// allocation of C++ that fails throws, even one that gives null.
void* reserve = nullptr;

void memoireManquante() {
  if (reserve == nullptr) {
    throw std::bad_alloc();
  }
  std::free(reserve);
  reserve = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  plateforme::preparer();
  choisirLangue(plateforme::langue());
  SortieStandard sortie;
  reserve = std::malloc(1 << 16);
  if (reserve == nullptr) {
    return sortie.memoireEpuisee();
  }
  std::set_new_handler(memoireManquante);
  // Out of memory, the tables are let go as the exception leaves the run;
  // the end of the run then says so without allocating.
  try {
    int statutLigne = 0;
    const std::optional<Options> options =
        lireLigneCommande(plateforme::arguments(argc, argv), statutLigne);
    if (!options) {
      const int statutSortie = sortie.terminer();
      return statutSortie != 0 ? statutSortie : statutLigne;
    }
    if (options->source) {
      nommerSource(*options->source);
    }
    if (options->etat) {
      demanderEtat(*options->etat);
    }

    TableDirectives constructeur;
    std::vector<Instruction> instructions;
    Lecture lecteur;
    const int statut = lecteur.lire(constructeur, instructions);

    const int statutSortie = sortie.terminer();
    int fin = statutSortie != 0 ? statutSortie : statut;
    if (plateforme::statutArret() != 0) {
      fin = plateforme::statutArret();
    }
    fin = conclureEtat(fin);
    plateforme::finirArret();
    return fin;
  } catch (const std::bad_alloc&) {
    return sortie.memoireEpuisee();
  }
}

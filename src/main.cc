#include <vector>

#include "lecture.h"
#include "plateforme.h"
#include "sortie.h"

int main() {
  plateforme::preparer();
  SortieStandard sortie;

  TableDirectives constructeur;
  std::vector<Instruction> instructions;
  Lecture lecteur;
  const int statut = lecteur.lire(constructeur, instructions);

  const int statutSortie = sortie.terminer();
  if (plateforme::statutArret() != 0) {
    return plateforme::statutArret();
  }
  return statutSortie != 0 ? statutSortie : statut;
}

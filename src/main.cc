#include <vector>

#include "console.h"
#include "lecture.h"
#include "ligne_commande.h"
#include "sortie.h"

int main(int argc, char** argv) {
  SortieStandard sortie;
  if (!lireLigneCommande(argc, argv)) {
    return sortie.terminer();
  }
  Console::installerSignaux();

  TableDirectives constructeur;
  std::vector<Instruction> instructions;
  Lecture lecteur;
  const int statut = lecteur.lire(constructeur, instructions);

  const int statutSortie = sortie.terminer();
  if (Console::signalRecu() != 0) {
    return 128 + Console::signalRecu();
  }
  return statutSortie != 0 ? statutSortie : statut;
}

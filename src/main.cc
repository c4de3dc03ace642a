#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "etat_execution.h"

#include "lecture.h"
#include "ligne_commande.h"
#include "plateforme.h"
#include "signalement.h"
#include "table_directives.h"

namespace {

// Takes --state FILE and --state=FILE out of the arguments, the last one
// naming the state file, and gives how many arguments are left.
int prendreEtat(int argc, char** argv) {
  constexpr std::string_view option = "--state";
  int gardes = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == option && i + 1 < argc) {
      demanderEtat(argv[++i]);
    } else if (argument.substr(0, option.size() + 1) == "--state=") {
      demanderEtat(std::string(argument.substr(option.size() + 1)));
    } else {
      argv[gardes++] = argv[i];
    }
  }
  return gardes;
}

}  // namespace

int main(int argc, char** argv) {
  plateforme::preparer();
  SortieStandard sortie;
  // Out of memory, the tables are let go as the exception leaves the run,
  // and there is room again to say so.
  try {
    argc = prendreEtat(argc, argv);
    if (!lireLigneCommande(argc, argv)) {
      return sortie.terminer();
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
    return conclureEtat(sortie.memoireEpuisee());
  }
}

#include "interactions.h"

#include <iostream>

#include "avertissements.h"
#include "conversion.h"
#include "interpreteur.h"
#include "memoire.h"
#include "plateforme.h"

namespace {

// The last word that STA with this operand stores into, or -1: the view of
// the machine marks it.
std::int32_t dernierMotStocke(const std::string& argument, const TableDirectives& directives) {
  std::int32_t mot = -1;
  if (const auto* valeurs = directives.valeurs(argument)) {
    for (const std::int16_t adresse : *valeurs) {
      if (adresse >= 0 && static_cast<std::size_t>(adresse) < Memoire::TAILLE) {
        mot = adresse;
      }
    }
  }
  return mot;
}

}  // namespace

int Interactions::comparaison(std::vector<Instruction> instructions, TableDirectives directives,
                              std::int32_t ORG, std::vector<LignesInstruction> lignes) {
  Interpreteur interpreteur;
  Memoire memoire;
  Console& console = Console::processus();
  VueMachine vue;
  vue.memoire = &memoire;
  vue.IR = &interpreteur.retourneIR();
  const std::size_t size = instructions.size();
  for (std::size_t i = 0; i < size; ++i) {
    const std::string temp = instructions[i].retournenom();
    if (!console.pause(vue) || !std::cout) {
      break;
    }
    vue.motStocke = -1;
    if (temp != "PROG") {
      const std::int32_t compteur =
          versSigne32(static_cast<std::uint32_t>(ORG) + static_cast<std::uint32_t>(i));
      std::cout << "\n\nphase FETCH\nPC : " << compteur << "\nMAR <- " << compteur << '\n';
      vue.compteurConnu = true;
      vue.compteur = compteur;
    }
    if (temp == "SET") {
      memoire = interpreteur.SET(memoire, instructions[i].retournearg());
    } else if (temp == "STA") {
      memoire = interpreteur.STA(memoire, instructions[i].retournearg(), directives);
      vue.motStocke = dernierMotStocke(instructions[i].retournearg(), directives);
    } else if (temp == "DUMP") {
      memoire = interpreteur.DUMP(memoire, instructions[i].retournearg(), directives);
    } else if (temp == "LDA") {
      memoire = interpreteur.LDA(memoire, instructions[i].retournearg(), directives);
    } else if (temp == "ADD") {
      memoire = interpreteur.ADD(memoire, instructions[i].retournearg());
    } else if (temp == "STOP") {
      std::cout << "STOP => FINISHED !!!\n";
    }
    if (i < lignes.size() && lignes[i].nom != 0) {
      for (const Avertissement& avertissement :
           avertissementsEtape(instructions[i], lignes[i], directives)) {
        avertir(avertissement);
      }
    }
  }
  console.montrer(vue);
  return 0;
}

#include "interactions.h"

#include <iostream>

#include "avertissements.h"
#include "console.h"
#include "conversion.h"
#include "interpreteur.h"
#include "memoire.h"

int Interactions::comparaison(std::vector<Instruction> instructions, TableDirectives directives,
                              std::int32_t ORG, std::vector<LignesInstruction> lignes) {
  Interpreteur interpreteur;
  Memoire memoire;
  Console& console = Console::processus();
  const std::size_t size = instructions.size();
  for (std::size_t i = 0; i < size; ++i) {
    const std::string temp = instructions[i].retournenom();
    if (!console.pause() || !std::cout) {
      break;
    }
    if (temp != "PROG") {
      const std::int32_t compteur =
          versSigne32(static_cast<std::uint32_t>(ORG) + static_cast<std::uint32_t>(i));
      std::cout << "\n\nphase FETCH\nPC : " << compteur << "\nMAR <- " << compteur << '\n';
    }
    if (temp == "SET") {
      memoire = interpreteur.SET(memoire, instructions[i].retournearg());
    } else if (temp == "STA") {
      memoire = interpreteur.STA(memoire, instructions[i].retournearg(), directives);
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
  return 0;
}

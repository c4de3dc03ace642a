#include "interactions.h"

#include <utility>

#include "avertissements.h"
#include "interpreteur.h"
#include "memoire.h"
#include "plateforme.h"
#include "sortie.h"

int Interactions::comparaison(std::vector<Instruction> instructions, TableDirectives directives,
                              std::int32_t ORG, std::vector<LignesInstruction> lignes) {
  Interpreteur interpreteur;
  Memoire memoire;
  Console& console = Console::processus();
  VueMachine vue;
  vue.memoire = &memoire;
  vue.IR = &interpreteur.retourneIR();
  const std::size_t size = instructions.size();
  // The program counter of entry i is ORG + i, wrapping as 32-bit numbers do.
  CompteurDecimal pc(ORG);
  for (std::size_t i = 0; i < size; ++i, pc.suivant()) {
    const std::string& temp = instructions[i].retournenom();
    const Mnemonique mnemonique = reconnaitre(temp);
    if (!console.pause(vue) || !sortieStandard().bon()) {
      break;
    }
    vue.motStocke = -1;
    // The operand's symbol, looked up once for the operation, the view of
    // the machine and the warnings.
    const Symbole* symbole = nullptr;
    if (parSymbole(mnemonique)) {
      symbole = directives.symbole(instructions[i].retournearg());
    }
    if (mnemonique != Mnemonique::PROG) {
      sortieStandard() << "\n\nphase FETCH\nPC : " << pc.vue() << "\nMAR <- " << pc.vue() << '\n';
      vue.compteurConnu = true;
      vue.compteur = pc.valeur();
    }
    // The machine is moved into the operation and handed back: its words
    // are not copied at every step.
    switch (mnemonique) {
      case Mnemonique::SET:
        memoire = interpreteur.SET(std::move(memoire), instructions[i].retournearg());
        break;
      case Mnemonique::STA:
        memoire = interpreteur.STA(std::move(memoire), instructions[i].retournearg(), symbole);
        vue.motStocke = symbole != nullptr ? symbole->dernierMot : -1;
        break;
      case Mnemonique::DUMP:
        memoire = interpreteur.DUMP(std::move(memoire), instructions[i].retournearg(), symbole);
        break;
      case Mnemonique::LDA:
        memoire = interpreteur.LDA(std::move(memoire), instructions[i].retournearg(), symbole);
        break;
      case Mnemonique::ADD:
        memoire = interpreteur.ADD(std::move(memoire), instructions[i].retournearg());
        break;
      case Mnemonique::STOP:
        sortieStandard() << "STOP => FINISHED !!!\n";
        break;
      case Mnemonique::PROG:
      case Mnemonique::AUTRE:
        break;
    }
    if (i < lignes.size() && lignes[i].nom != 0) {
      for (const Avertissement& avertissement :
           avertissementsEtape(instructions[i], mnemonique, lignes[i], directives, symbole)) {
        avertir(avertissement);
      }
    }
  }
  console.montrer(vue);
  return 0;
}

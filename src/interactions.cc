#include "interactions.h"

#include <string>
#include <utility>

#include "avertissements.h"
#include "etat_execution.h"
#include "interpreteur.h"
#include "memoire.h"
#include "mnemoniques.h"
#include "signalement.h"
#include "tampon_sortie.h"
#include "texte_decimal.h"

namespace {

// The view of the machine that the waits are handed, with the texts it
// points into; filled in only for a console that shows it.
struct Vue {
  VueMachine machine;
  std::string MAR;
  std::string MBR;
};

}  // namespace

int Interactions::comparaison(std::vector<Instruction> instructions, TableDirectives directives,
                              std::int32_t ORG, std::vector<LignesInstruction> lignes,
                              Console& console) {
  Interpreteur interpreteur;
  Memoire memoire;
  EtatExecution* const etat = etatExecution();
  const bool avecVue = console.montreMachine();
  Vue vue;
  vue.machine.memoire = memoire.memoire.data();
  vue.machine.tailleMemoire = memoire.memoire.size();
  const std::size_t size = instructions.size();
  // The program counter of entry i is ORG + i, wrapping as 32-bit numbers do.
  CompteurDecimal pc(ORG);
  for (std::size_t i = 0; i < size; ++i, pc.suivant()) {
    const std::string& temp = instructions[i].retournenom();
    const std::string& argument = instructions[i].retournearg();
    const Mnemonique mnemonique = reconnaitre(temp);
    if (console.peutBloquer()) {
      viderSorties();
    }
    if (!console.pause(vue.machine) || !sortieStandard().bon()) {
      break;
    }
    if (etat != nullptr) {
      etat->noterEtape();
    }
    // The operand's symbol, looked up once for the operation, the view of
    // the machine and the warnings.
    const Symbole* symbole = nullptr;
    if (parSymbole(mnemonique)) {
      symbole = directives.symbole(argument);
    }
    const bool fetch = mnemonique != Mnemonique::PROG;
    if (fetch) {
      sortieStandard() << "\n\nphase FETCH\nPC : " << pc.vue() << "\nMAR <- " << pc.vue() << '\n';
    }
    // The machine is moved into the operation and handed back: its words
    // are not copied at every step.
    switch (mnemonique) {
      case Mnemonique::SET:
        memoire = interpreteur.SET(std::move(memoire), argument);
        break;
      case Mnemonique::STA:
        memoire = interpreteur.STA(std::move(memoire), argument, symbole);
        break;
      case Mnemonique::DUMP:
        memoire = interpreteur.DUMP(std::move(memoire), argument, symbole);
        break;
      case Mnemonique::LDA:
        memoire = interpreteur.LDA(std::move(memoire), argument, symbole);
        break;
      case Mnemonique::ADD:
        memoire = interpreteur.ADD(std::move(memoire), argument);
        break;
      case Mnemonique::STOP:
        sortieStandard() << "STOP => FINISHED !!!\n";
        break;
      case Mnemonique::PROG:
      case Mnemonique::AUTRE:
        break;
    }
    const bool lignesConnues = i < lignes.size() && lignes[i].nom != 0;
    if (lignesConnues) {
      for (const Diagnostic& avertissement :
           avertissementsEtape(instructions[i], mnemonique, lignes[i], directives, symbole)) {
        signaler(avertissement);
      }
    }
    if (avecVue) {
      VueMachine& machine = vue.machine;
      machine.memoire = memoire.memoire.data();
      machine.D0 = memoire.D0;
      machine.IR = interpreteur.retourneIR();
      if (fetch) {
        machine.compteurConnu = true;
        machine.compteur = pc.valeur();
      }
      machine.ligne = lignesConnues ? lignes[i].nom : 0;
      machine.motStocke =
          mnemonique == Mnemonique::STA && symbole != nullptr ? symbole->dernierMot : -1;
      Interpreteur::lignesRegistres(mnemonique, argument, memoire.D0, fetch ? pc.vue() : "",
                                    vue.MAR, vue.MBR);
      machine.MAR = vue.MAR;
      machine.MBR = vue.MBR;
    }
  }
  console.montrer(vue.machine);
  if (etat != nullptr) {
    etat->noterMachine(memoire.D0, interpreteur.retourneIR(), memoire.memoire.data(),
                       memoire.memoire.size());
  }
  return 0;
}

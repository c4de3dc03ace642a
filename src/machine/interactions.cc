#include "interactions.h"

#include <utility>

#include "avertissements.h"
#include "interpreteur.h"
#include "texte_decimal.h"

namespace {

// The execute phase of `mnemonique` on `argument`. The machine is moved into
// the operation and handed back: its words are not copied at every step.
void executer(Interpreteur& interpreteur, Memoire& memoire, Mnemonique mnemonique,
              const std::string& argument, const Symbole* symbole, TamponSortie& sortie) {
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
      sortie << "STOP => FINISHED !!!\n";
      break;
    case Mnemonique::PROG:
    case Mnemonique::AUTRE:
      break;
  }
}

}  // namespace

int Interactions::comparaison(std::vector<Instruction> instructions, TableDirectives directives,
                              std::int32_t ORG, std::vector<LignesInstruction> lignes,
                              Sorties& sorties, const Cycle& cycle) {
  TamponSortie& sortie = sorties.sortie;
  Interpreteur interpreteur(sortie);
  Memoire memoire;
  if (cycle.debut) {
    cycle.debut(memoire);
  }
  const std::size_t size = instructions.size();
  // The program counter of entry i is ORG + i, wrapping as 32-bit numbers do.
  CompteurDecimal pc(ORG);
  for (std::size_t i = 0; i < size; ++i, pc.suivant()) {
    const std::string& temp = instructions[i].retournenom();
    const std::string& argument = instructions[i].retournearg();
    const Mnemonique mnemonique = reconnaitre(temp);
    if (!cycle.attendre()) {
      break;
    }
    // The operand's symbol, looked up once for the operation, the view of
    // the machine and the warnings.
    const Symbole* symbole = nullptr;
    if (parSymbole(mnemonique)) {
      symbole = directives.symbole(argument);
    }
    const bool fetch = mnemonique != Mnemonique::PROG;
    if (fetch) {
      sortie << "\n\nphase FETCH\nPC : " << pc.vue() << "\nMAR <- " << pc.vue() << '\n';
    }
    executer(interpreteur, memoire, mnemonique, argument, symbole, sortie);
    const bool lignesConnues = i < lignes.size() && lignes[i].nom != 0;
    if (lignesConnues) {
      for (const Diagnostic& avertissement :
           avertissementsEtape(instructions[i], mnemonique, lignes[i], directives, symbole)) {
        sorties.signaler(avertissement);
      }
    }
    if (cycle.pas) {
      cycle.pas(Pas{mnemonique, argument, fetch, pc.valeur(), fetch ? pc.vue() : std::string_view(),
                    lignesConnues ? lignes[i].nom : 0, symbole, memoire, interpreteur.retourneIR(),
                    instructions, i, directives});
    }
  }
  cycle.fin(memoire, interpreteur.retourneIR());
  return 0;
}

/*
 * Keeps the picture of the machine that a wait shows in step with the run. The memory is handed
 * over before the first step; then noter takes each finished step, moves the current values to
 * their before-step fields, copies the new ones, looks for 16-bit wrapping and rebuilds the window
 * of table entries.
 */
#include "vue_cycle.h"

#include <cstdint>

#include "conversion.h"
#include "interpreteur.h"

namespace {

// Whether a number of the step `pas` kept only its low 16 bits: SET's
// operand after its first character, ADD's operand or its sum, the number
// of a directive that LDA, STA or DUMP read.
bool enveloppe(const Pas& pas, std::int16_t D0Avant) {
  const std::string& argument = pas.argument;
  switch (pas.mnemonique) {
    case Mnemonique::SET:
      // The full number is compared with the D0 that SET left: 40000 leaves -25536, so they
      // differ. On an empty operand substr(1) would throw, hence the 0.
      return convertirDecimal(std::string_view(argument).substr(argument.empty() ? 0 : 1)) !=
             pas.memoire.D0;
    case Mnemonique::ADD: {
      // Summed in 32 bits, so that 32767 + 1 gives 32768, which differs from its 16-bit form
      // -32768.
      const std::int32_t operande = convertirDecimal(argument);
      const std::int32_t somme = static_cast<std::int32_t>(D0Avant) + versSigne16(operande);
      return operande != versSigne16(operande) || somme != versSigne16(somme);
    }
    case Mnemonique::LDA:
    case Mnemonique::STA:
    case Mnemonique::DUMP:
      if (pas.symbole == nullptr) {
        return false;
      }
      // definitions and valeurs run in parallel; one wrapped directive is enough, even where a
      // later one supplies the value loaded.
      for (std::size_t i = 0; i < pas.symbole->definitions.size(); ++i) {
        const std::size_t d = pas.symbole->definitions[i];
        if (convertirDecimal(pas.directives[d].retourneAdresse()) != pas.symbole->valeurs[i]) {
          return true;
        }
      }
      return false;
    case Mnemonique::STOP:
    case Mnemonique::PROG:
    case Mnemonique::AUTRE:
      break;
  }
  return false;
}

}  // namespace

void VueCycle::commencer(const Memoire& memoire) {
  vue.memoire = memoire.memoire.data();
  vue.tailleMemoire = memoire.memoire.size();
}

void VueCycle::noter(const Pas& pas) {
  // The before-step fields are saved ahead of the new values; enveloppe needs this D0Avant to redo
  // an ADD.
  vue.D0Avant = vue.D0;
  vue.compteurAvantConnu = vue.compteurConnu;
  vue.compteurAvant = vue.compteur;
  // The swap hands the last IR to IRAvant and lets assign reuse the older buffer.
  IRAvant.swap(IRPrecedent);
  IRPrecedent.assign(pas.IR);
  vue.IRAvant = IRAvant;
  vue.etapes += 1;
  vue.memoire = pas.memoire.memoire.data();
  vue.tailleMemoire = pas.memoire.memoire.size();
  vue.D0 = pas.memoire.D0;
  vue.IR = pas.IR;
  // A step without a fetch phase keeps the counter of the last one shown.
  if (pas.fetch) {
    vue.compteurConnu = true;
    vue.compteur = pas.compteur;
  }
  vue.ligne = pas.ligne;
  vue.nom = pas.instructions[pas.indice].retournenom();
  vue.argument = pas.argument;
  vue.motStocke =
      pas.mnemonique == Mnemonique::STA && pas.symbole != nullptr ? pas.symbole->dernierMot : -1;
  Interpreteur::lignesRegistres(pas.mnemonique, pas.argument, pas.memoire.D0, pas.compteurTexte,
                                MAR, MBR);
  vue.MAR = MAR;
  vue.MBR = MBR;
  vue.symboleCherche = parSymbole(pas.mnemonique);
  vue.valeursSymbole = pas.symbole != nullptr ? pas.symbole->valeurs.data() : nullptr;
  vue.nombreValeursSymbole = pas.symbole != nullptr ? pas.symbole->valeurs.size() : 0;
  vue.enveloppe = enveloppe(pas, vue.D0Avant);
  noterEntrees(pas);
}

void VueCycle::noterEntrees(const Pas& pas) {
  const std::size_t avant = VueMachine::entreesMax / 2;
  const std::size_t taille = pas.instructions.size();
  // Starts half a window back, or at 0 where the unsigned subtraction would wrap.
  std::size_t premiere = pas.indice > avant ? pas.indice - avant : 0;
  // Near the end of a longer table the window slides back to stay full: were entreesMax 8, with 20
  // entries and indice 18, it would start at 12, not 14.
  if (taille > VueMachine::entreesMax && premiere + VueMachine::entreesMax > taille) {
    premiere = taille - VueMachine::entreesMax;
  }
  vue.premiereEntree = premiere;
  vue.entree = pas.indice;
  vue.nombreEntrees = 0;
  for (std::size_t i = premiere; i < taille && vue.nombreEntrees < VueMachine::entreesMax; ++i) {
    vue.nomsEntrees[vue.nombreEntrees] = pas.instructions[i].retournenom();
    vue.argumentsEntrees[vue.nombreEntrees] = pas.instructions[i].retournearg();
    vue.nombreEntrees += 1;
  }
}

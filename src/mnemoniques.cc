/*
 * Turns names into mnemonics and back by searching one list in order, with motEnTete handled
 * apart.
 */
#include "mnemoniques.h"

Mnemonique reconnaitre(std::string_view nom) {
  for (const MotReconnu& mot : listeMnemoniques) {
    if (nom == mot.nom) {
      return mot.mnemonique;
    }
  }
  return nom == motEnTete.nom ? Mnemonique::PROG : Mnemonique::AUTRE;
}

std::string_view nomMnemonique(Mnemonique mnemonique) {
  for (const MotReconnu& mot : listeMnemoniques) {
    if (mot.mnemonique == mnemonique) {
      return mot.nom;
    }
  }
  // A mnemonic found in neither place gives an empty view.
  return mnemonique == Mnemonique::PROG ? motEnTete.nom : std::string_view();
}

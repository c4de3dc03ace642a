#include "mnemoniques.h"

namespace {

// The length and the first byte rule out most keywords before their bytes
// are compared: every step's word comes through here.
bool estLeMot(std::string_view nom, std::string_view mot) {
  return nom.size() == mot.size() && !nom.empty() && nom[0] == mot[0] && nom == mot;
}

}  // namespace

Mnemonique reconnaitre(std::string_view nom) {
  for (const MotReconnu& mot : listeMnemoniques) {
    if (estLeMot(nom, mot.nom)) {
      return mot.mnemonique;
    }
  }
  return estLeMot(nom, motEnTete.nom) ? Mnemonique::PROG : Mnemonique::AUTRE;
}

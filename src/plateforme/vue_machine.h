// What the page shows beside its terminal: the machine as a wait finds it,
// and each diagnostic of the run, both as plain data that the platform is
// handed. A console in a terminal ignores them.
#ifndef SIMULATEUR_VUE_MACHINE_H
#define SIMULATEUR_VUE_MACHINE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plateforme {

// Hands the platform one diagnostic or warning of the run as it is
// reported, as plain data: its severity, its place in the source (0 when
// unknown), the identifier of its message and the message itself, in the
// run's language, as standard error says it. A page shows them beside the
// source; a console has nothing to do with them.
void noterDiagnostic(bool erreur, std::size_t ligne, std::size_t colonne,
                     std::string_view identifiant, std::string_view texte);

}  // namespace plateforme

// What a wait may show of the machine as it stands after the last step,
// as plain data: the views point into the run's own machine and texts, and
// are valid for the time of the wait. A console in a terminal ignores it; a
// page shows it beside the terminal.
struct VueMachine {
  std::int16_t D0 = 0;
  // The instruction register.
  std::string_view IR;
  // The program counter of the last fetch phase, when one was shown.
  bool compteurConnu = false;
  std::int32_t compteur = 0;
  // The source line of the entry just run; 0 when unknown.
  std::size_t ligne = 0;
  // The entry just run, its mnemonic and its operand as the source wrote
  // them.
  std::string_view nom;
  std::string_view argument;
  // The last MAR line and the last MBR line of the step just run, without
  // their line end; empty when it printed none.
  std::string_view MAR;
  std::string_view MBR;
  // The memory word that the last step stored into, or -1.
  std::int32_t motStocke = -1;
  // The machine's words; null when the wait is not part of a run, and the
  // other fields are then unset.
  const std::int16_t* memoire = nullptr;
  std::size_t tailleMemoire = 0;
};

namespace plateforme {

// Hands the platform the machine after step `numero` (from 1) of a run of
// `entrees` steps, as it runs, for the page's table of the steps; a console
// has nothing to do with it.
void noterPas(const VueMachine& vue, std::size_t numero, std::size_t entrees);

}  // namespace plateforme

#endif

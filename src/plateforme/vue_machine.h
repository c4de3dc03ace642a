// What the page shows beside its terminal: the machine as a wait finds it,
// and each diagnostic of the run, both as plain data that the platform is
// handed. A console in a terminal ignores them.
#ifndef SIMULATEUR_VUE_MACHINE_H
#define SIMULATEUR_VUE_MACHINE_H

#include <array>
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

  // The machine as the step found it: D0, IR and the program counter of
  // the fetch phase before.
  std::int16_t D0Avant = 0;
  std::string_view IRAvant;
  bool compteurAvantConnu = false;
  std::int32_t compteurAvant = 0;
  // The bytes of standard output that the run had written, those not
  // flushed yet included, when the step began and when the view was taken:
  // the step's lines are the bytes between.
  std::uint64_t debutPas = 0;
  std::uint64_t positionSortie = 0;
  // The steps run so far; 0 before the first.
  std::size_t etapes = 0;
  // Up to entreesMax entries of the instruction table around the one just
  // run, its name and operand each, the first of them at index
  // premiereEntree of the table and the one just run at index entree.
  static constexpr std::size_t entreesMax = 5;
  std::size_t premiereEntree = 0;
  std::size_t nombreEntrees = 0;
  std::size_t entree = 0;
  std::array<std::string_view, entreesMax> nomsEntrees{};
  std::array<std::string_view, entreesMax> argumentsEntrees{};
  // Whether the step looked its operand up in the directive table (LDA,
  // STA, DUMP), and the values of the directives with that symbol, in
  // table order: none when it is not defined.
  bool symboleCherche = false;
  const std::int16_t* valeursSymbole = nullptr;
  std::size_t nombreValeursSymbole = 0;
  // A number of the step, its operand's, a directive's or ADD's sum, did
  // not fit in 16 bits and kept its low 16 bits.
  bool enveloppe = false;
};

namespace plateforme {

// Hands the platform the machine after step `numero` (from 1) of a run of
// `entrees` steps, as it runs, for the page's table of the steps; a console
// has nothing to do with it.
void noterPas(const VueMachine& vue, std::size_t numero, std::size_t entrees);

}  // namespace plateforme

#endif

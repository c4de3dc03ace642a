// The keywords of a source: its six mnemonics, the header word PROG, and
// the DIRECTIVES and ORG words of the directive section. This is the one
// list of their names; the reader, the cycle, the interpreter's traces and
// the warnings all take them from here.
#ifndef SIMULATEUR_MNEMONIQUES_H
#define SIMULATEUR_MNEMONIQUES_H

#include <string_view>

enum class Mnemonique { SET, STA, DUMP, LDA, ADD, STOP, PROG, AUTRE };

// A word of the list and what it names.
struct MotReconnu {
  std::string_view nom;
  Mnemonique mnemonique;
};

// The six instructions of the machine.
inline constexpr MotReconnu listeMnemoniques[] = {
    {"SET", Mnemonique::SET}, {"ADD", Mnemonique::ADD},   {"LDA", Mnemonique::LDA},
    {"STA", Mnemonique::STA}, {"DUMP", Mnemonique::DUMP}, {"STOP", Mnemonique::STOP},
};

// The header word that follows the ORG line.
inline constexpr MotReconnu motEnTete = {"PROG", Mnemonique::PROG};

// The first word of a source that has a directive section.
inline constexpr std::string_view motDirectives = "DIRECTIVES";
// The directive word of the line that ends that section.
inline constexpr std::string_view motOrg = "ORG";

// What `nom` names, by exact, case-sensitive comparison; AUTRE for any other
// word. The cycle decides each entry's word once, and its warnings use the
// same decision.
Mnemonique reconnaitre(std::string_view nom);

// The word of `mnemonique`; empty for AUTRE.
constexpr std::string_view nomMnemonique(Mnemonique mnemonique) {
  for (const MotReconnu& mot : listeMnemoniques) {
    if (mot.mnemonique == mnemonique) {
      return mot.nom;
    }
  }
  return mnemonique == Mnemonique::PROG ? motEnTete.nom : std::string_view();
}

// True for the words whose operand names a symbol: LDA, STA and DUMP.
inline bool parSymbole(Mnemonique mnemonique) {
  return mnemonique == Mnemonique::LDA || mnemonique == Mnemonique::STA ||
         mnemonique == Mnemonique::DUMP;
}

#endif

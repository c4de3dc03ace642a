// The instruction interpreter. It holds the instruction register IR, the
// operand of the latest SET, LDA, STA or DUMP. Each instruction operation
// takes a copy of the machine, prints its execute-phase trace on standard
// output and returns the changed copy; the caller keeps the result.
#ifndef SIMULATEUR_INTERPRETEUR_H
#define SIMULATEUR_INTERPRETEUR_H

#include <cstdint>
#include <string>
#include <string_view>

#include "lecture.h"
#include "memoire.h"

// The words of an entry that the cycle tells apart; any other is passed over.
enum class Mnemonique { SET, STA, DUMP, LDA, ADD, STOP, PROG, AUTRE };

// The word `nom` names, by exact comparison. The cycle decides each entry's
// word once, and its warnings use the same decision.
Mnemonique reconnaitre(std::string_view nom);

// True for the words whose operand names a symbol: LDA, STA and DUMP.
inline bool parSymbole(Mnemonique mnemonique) {
  return mnemonique == Mnemonique::LDA || mnemonique == Mnemonique::STA ||
         mnemonique == Mnemonique::DUMP;
}

class Interpreteur {
 public:
  // Loads the operand, less its first character, into D0.
  Memoire SET(Memoire memoire, const std::string& argument);
  // Adds the operand to D0; prints nothing.
  Memoire ADD(Memoire memoire, const std::string& argument);
  // Loads into D0 the number of the directive named by the operand.
  Memoire LDA(Memoire memoire, const std::string& argument, const TableDirectives& directives);
  // Stores D0 into the word that each directive named by the operand gives.
  Memoire STA(Memoire memoire, const std::string& argument, const TableDirectives& directives);
  // As LDA, then shows D0.
  Memoire DUMP(Memoire memoire, const std::string& argument, const TableDirectives& directives);

  // As the three above, with the operand's symbol already looked up in the
  // directives: `symbole` is what the table gives for `argument`.
  Memoire LDA(Memoire memoire, const std::string& argument, const Symbole* symbole);
  Memoire STA(Memoire memoire, const std::string& argument, const Symbole* symbole);
  Memoire DUMP(Memoire memoire, const std::string& argument, const Symbole* symbole);

  // The decimal value of the text after its first character.
  std::int32_t convertisseurStringInt(std::string_view argument);
  // The decimal value of the whole text.
  std::int32_t convertisseurIntStringToInt(std::string_view argument);

  // The instruction register.
  const std::string& retourneIR() const { return IR; }

 private:
  // The four lines that open SET, LDA, STA and DUMP; sets IR. `avantMBR` is
  // their text up to the operand on the MBR line, and `avantIR` from there
  // to the operand on the IR line, the mnemonic already in both: a line is
  // written in few pieces.
  void lectureMemoire(std::string_view avantMBR, std::string_view avantIR,
                      const std::string& argument);

  std::string IR;
};

#endif

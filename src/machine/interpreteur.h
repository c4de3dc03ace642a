// The instruction interpreter. It holds the instruction register IR, the
// operand of the latest SET, LDA, STA or DUMP. Each instruction operation
// takes a copy of the machine, prints its execute-phase trace on standard
// output and returns the changed copy; the caller keeps the result. The
// interpreter writes through the standard output it is given, which
// outlives it.
#ifndef SIMULATEUR_INTERPRETEUR_H
#define SIMULATEUR_INTERPRETEUR_H

#include <cstdint>
#include <string>
#include <string_view>

#include "memoire.h"
#include "mnemoniques.h"
#include "table_directives.h"
#include "tampon_sortie.h"

class Interpreteur {
 public:
  explicit Interpreteur(TamponSortie& sortie) : sortie(sortie) {}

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

  // The last MAR line and the last MBR line of a step, without their line
  // end: `mnemonique` run on `argument`, leaving `D0`, after a fetch phase
  // that showed `compteur` (empty for none). Empty where the step printed
  // none.
  static void lignesRegistres(Mnemonique mnemonique, const std::string& argument, std::int16_t D0,
                              std::string_view compteur, std::string& MAR, std::string& MBR);

 private:
  // The four lines that open SET, LDA, STA and DUMP, for `mnemonique`;
  // sets IR.
  void lectureMemoire(Mnemonique mnemonique, const std::string& argument);

  TamponSortie& sortie;
  std::string IR;
};

#endif

/*
 * Carries out instructions on a Memoire that is passed in by value and handed back, writing the
 * trace to sortie. SET, LDA, DUMP and STA first go through lectureMemoire, which loads IR and
 * writes the opening lines; ADD does neither. The overloads that take the directive table look the
 * operand up and pass the symbol to the ones that do the work. Apart from these, lignesRegistres
 * builds the register texts from its arguments alone.
 */
#include "interpreteur.h"

#include <string>
#include <utility>
#include <vector>

#include "conversion.h"
#include "tampon_sortie.h"
#include "texte_decimal.h"

namespace {

// The texts of the lines that open an instruction, its mnemonic already in
// them, so that a line is written in few pieces: up to the operand on the
// MBR line, from there to the operand on the IR line, and STA's EXECUTE
// line up to its operand.
struct TexteTrace {
  std::string avantMBR;
  std::string avantIR;
  std::string execute;
};

// The table is built on the first call, with one entry per value from 0 to AUTRE, so a mnemonic is
// its own index. AUTRE must stay the last enumerator: one placed after it would index past the
// end.
const TexteTrace& trace(Mnemonique mnemonique) {
  static const std::vector<TexteTrace> textes = [] {
    std::vector<TexteTrace> faits;
    for (int m = 0; m <= static_cast<int>(Mnemonique::AUTRE); ++m) {
      const std::string nom(nomMnemonique(static_cast<Mnemonique>(m)));
      faits.push_back({"Lecture Memoire\nMBR <- " + nom + " ", "\nIR <-  " + nom + " ",
                       "EXECUTE : " + nom + " "});
    }
    return faits;
  }();
  return textes[static_cast<std::size_t>(mnemonique)];
}

}  // namespace

void Interpreteur::lectureMemoire(Mnemonique mnemonique, const std::string& argument) {
  // IR is set before the trace, which prints it, and STA prints it again afterwards.
  IR = argument;
  const TexteTrace& texte = trace(mnemonique);
  sortie << texte.avantMBR << argument << texte.avantIR << IR << '\n';
}

Memoire Interpreteur::SET(Memoire memoire, const std::string& argument) {
  lectureMemoire(Mnemonique::SET, argument);
  memoire.D0 = versSigne16(convertisseurStringInt(argument));
  sortie << "D0 <-" << memoire.D0 << '\n';
  return memoire;
}

Memoire Interpreteur::ADD(Memoire memoire, const std::string& argument) {
  // The sum is made in 32 bits, where two 16-bit values cannot overflow: 30000 + 10000 is 40000,
  // which versSigne16 then brings back to 16 bits.
  const std::int32_t somme =
      static_cast<std::int32_t>(memoire.D0) +
      static_cast<std::int32_t>(versSigne16(convertisseurIntStringToInt(argument)));
  memoire.D0 = versSigne16(somme);
  return memoire;
}

Memoire Interpreteur::LDA(Memoire memoire, const std::string& argument,
                          const TableDirectives& directives) {
  return LDA(std::move(memoire), argument, directives.symbole(argument));
}

Memoire Interpreteur::DUMP(Memoire memoire, const std::string& argument,
                           const TableDirectives& directives) {
  return DUMP(std::move(memoire), argument, directives.symbole(argument));
}

Memoire Interpreteur::STA(Memoire memoire, const std::string& argument,
                          const TableDirectives& directives) {
  return STA(std::move(memoire), argument, directives.symbole(argument));
}

Memoire Interpreteur::LDA(Memoire memoire, const std::string& argument, const Symbole* symbole) {
  lectureMemoire(Mnemonique::LDA, argument);
  // An operand without a symbol leaves D0 as it was.
  if (symbole != nullptr) {
    memoire.D0 = symbole->valeurLue();
  }
  return memoire;
}

Memoire Interpreteur::DUMP(Memoire memoire, const std::string& argument, const Symbole* symbole) {
  lectureMemoire(Mnemonique::DUMP, argument);
  // DUMP loads D0 as LDA does, so it changes the register that later steps use; without a symbol
  // it shows the old value.
  if (symbole != nullptr) {
    memoire.D0 = symbole->valeurLue();
  }
  sortie << "MBR -> " << memoire.D0 << '\n';
  return memoire;
}

Memoire Interpreteur::STA(Memoire memoire, const std::string& argument, const Symbole* symbole) {
  lectureMemoire(Mnemonique::STA, argument);
  sortie << trace(Mnemonique::STA).execute << IR << "\n-------\n";
  // With no matching directive the address line shows 0. An address outside
  // memory stores nothing; the cycle warns about it once the step is shown.
  std::int16_t temp = 0;
  if (symbole != nullptr) {
    // Every value of the symbol is a target, not just the last: with 5 and 7 both in memory, both
    // words get D0 and the address line shows 7.
    for (const std::int16_t adresse : symbole->valeurs) {
      temp = adresse;
      // This test must come before the cast, which would turn a negative address into a huge
      // index.
      if (Memoire::contient(adresse)) {
        memoire.memoire[static_cast<std::size_t>(adresse)] = memoire.D0;
      }
    }
  }
  sortie << "IR<operand> : " << temp << "\nMAR <- " << memoire.D0 << "\nMBR <- D0\n";
  return memoire;
}

void Interpreteur::lignesRegistres(Mnemonique mnemonique, const std::string& argument,
                                   std::int16_t D0, std::string_view compteur, std::string& MAR,
                                   std::string& MBR) {
  // The caller's strings may hold an earlier step's text, and several cases below write nothing.
  MAR.clear();
  MBR.clear();
  if (!compteur.empty()) {
    MAR.append("MAR <- ").append(compteur);
  }
  switch (mnemonique) {
    case Mnemonique::SET:
    case Mnemonique::LDA:
      MBR.append("MBR <- ").append(nomMnemonique(mnemonique)).append(" ").append(argument);
      break;
    case Mnemonique::DUMP:
      // The TexteDecimal temporary lives until the end of the statement, so its view is copied in
      // time.
      MBR.append("MBR -> ").append(TexteDecimal(D0).vue());
      break;
    case Mnemonique::STA:
      // This replaces the counter's text put in above, and fills MAR even when compteur is empty.
      MAR.assign("MAR <- ").append(TexteDecimal(D0).vue());
      MBR.assign("MBR <- D0");
      break;
    case Mnemonique::ADD:
    case Mnemonique::STOP:
    case Mnemonique::PROG:
    case Mnemonique::AUTRE:
      break;
  }
}

// The first character is dropped unchecked, so "#12" gives 12 but "12" gives 2. The test for empty
// matters because substr(1) on an empty view throws.
std::int32_t Interpreteur::convertisseurStringInt(std::string_view argument) {
  return convertirDecimal(argument.substr(argument.empty() ? 0 : 1));
}

std::int32_t Interpreteur::convertisseurIntStringToInt(std::string_view argument) {
  return convertirDecimal(argument);
}

/*
 * Carries out single instructions on a machine passed in by value and given back, so a caller that
 * drops the result loses the step. SET, LDA, DUMP and STA first go through lectureMemoire, which
 * sets IR and prints the operand's trace; ADD leaves IR as it was. The forms that take the
 * directive table look the symbol up and pass it to the forms that do the work.
 */
#include "interpreteur.h"

#include <utility>

#include "conversion.h"
#include "sortie.h"

// By its length and then its bytes, rather than comparing it with each
// keyword in turn.
Mnemonique reconnaitre(std::string_view nom) {
  // The match is exact, so "set" or an empty name gives AUTRE.
  if (nom.size() == 3) {
    if (nom == "SET") {
      return Mnemonique::SET;
    }
    if (nom == "STA") {
      return Mnemonique::STA;
    }
    if (nom == "LDA") {
      return Mnemonique::LDA;
    }
    if (nom == "ADD") {
      return Mnemonique::ADD;
    }
  } else if (nom.size() == 4) {
    if (nom == "DUMP") {
      return Mnemonique::DUMP;
    }
    if (nom == "STOP") {
      return Mnemonique::STOP;
    }
    if (nom == "PROG") {
      return Mnemonique::PROG;
    }
  }
  return Mnemonique::AUTRE;
}

void Interpreteur::lectureMemoire(std::string_view avantMBR, std::string_view avantIR,
                                  const std::string& argument) {
  IR = argument;
  sortieStandard() << avantMBR << argument << avantIR << IR << '\n';
}

Memoire Interpreteur::SET(Memoire memoire, const std::string& argument) {
  lectureMemoire("Lecture Memoire\nMBR <- SET ", "\nIR <-  SET ", argument);
  // Narrowed before it is stored and shown: #40000 leaves and prints -25536.
  memoire.D0 = versSigne16(convertisseurStringInt(argument));
  sortieStandard() << "D0 <-" << memoire.D0 << '\n';
  return memoire;
}

Memoire Interpreteur::ADD(Memoire memoire, const std::string& argument) {
  // Two 16-bit numbers cannot overflow a 32-bit sum, so it wraps only when stored: 32767 + 1
  // leaves -32768. The operand is narrowed first, 65537 counting as 1.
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
  lectureMemoire("Lecture Memoire\nMBR <- LDA ", "\nIR <-  LDA ", argument);
  if (symbole != nullptr) {
    // The last directive of the name wins: values 5 then 9 load 9. D0 gets that number itself, not
    // the word at that address; valeurs must not be empty.
    memoire.D0 = symbole->valeurs.back();
  }
  return memoire;
}

Memoire Interpreteur::DUMP(Memoire memoire, const std::string& argument, const Symbole* symbole) {
  lectureMemoire("Lecture Memoire\nMBR <- DUMP ", "\nIR <-  DUMP ", argument);
  if (symbole != nullptr) {
    memoire.D0 = symbole->valeurs.back();
  }
  // Without a symbol this shows the D0 that the machine came in with.
  sortieStandard() << "MBR -> " << memoire.D0 << '\n';
  return memoire;
}

Memoire Interpreteur::STA(Memoire memoire, const std::string& argument, const Symbole* symbole) {
  lectureMemoire("Lecture Memoire\nMBR <- STA ", "\nIR <-  STA ", argument);
  TamponSortie& sortie = sortieStandard();
  sortie << "EXECUTE : STA " << IR << "\n-------\n";
  // With no matching directive the address line shows 0. An address outside
  // memory stores nothing; the cycle warns about it once the step is shown.
  std::int16_t temp = 0;
  if (symbole != nullptr) {
    // D0 goes to the address of each directive of the name, while temp ends as the last address,
    // even one outside memory.
    for (const std::int16_t adresse : symbole->valeurs) {
      temp = adresse;
      // The check comes before the cast, which would turn a negative address into a huge index.
      if (Memoire::contient(adresse)) {
        memoire.memoire[static_cast<std::size_t>(adresse)] = memoire.D0;
      }
    }
  }
  sortie << "IR<operand> : " << temp << "\nMAR <- " << memoire.D0 << "\nMBR <- D0\n";
  return memoire;
}

std::int32_t Interpreteur::convertisseurStringInt(std::string_view argument) {
  // On an empty text substr(1) would throw, so that case starts at 0.
  return convertirDecimal(argument.substr(argument.empty() ? 0 : 1));
}

std::int32_t Interpreteur::convertisseurIntStringToInt(std::string_view argument) {
  return convertirDecimal(argument);
}

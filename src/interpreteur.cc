#include "interpreteur.h"

#include "conversion.h"
#include "sortie.h"

// By its length and then its bytes, rather than comparing it with each
// keyword in turn.
Mnemonique reconnaitre(std::string_view nom) {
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

void Interpreteur::lectureMemoire(std::string_view mnemonique, const std::string& argument) {
  TamponSortie& sortie = sortieStandard();
  sortie << "Lecture Memoire\nMBR <- " << mnemonique << ' ' << argument << '\n';
  IR = argument;
  sortie << "IR <-  " << mnemonique << ' ' << IR << '\n';
}

Memoire Interpreteur::SET(Memoire memoire, std::string argument) {
  lectureMemoire("SET", argument);
  memoire.D0 = versSigne16(convertisseurStringInt(argument));
  sortieStandard() << "D0 <-" << memoire.D0 << '\n';
  return memoire;
}

Memoire Interpreteur::ADD(Memoire memoire, std::string argument) {
  const std::int32_t somme =
      static_cast<std::int32_t>(memoire.D0) +
      static_cast<std::int32_t>(versSigne16(convertisseurIntStringToInt(argument)));
  memoire.D0 = versSigne16(somme);
  return memoire;
}

Memoire Interpreteur::LDA(Memoire memoire, std::string argument,
                          const TableDirectives& directives) {
  lectureMemoire("LDA", argument);
  if (const auto* valeurs = directives.valeurs(argument)) {
    memoire.D0 = valeurs->back();
  }
  return memoire;
}

Memoire Interpreteur::DUMP(Memoire memoire, std::string argument,
                           const TableDirectives& directives) {
  lectureMemoire("DUMP", argument);
  if (const auto* valeurs = directives.valeurs(argument)) {
    memoire.D0 = valeurs->back();
  }
  sortieStandard() << "MBR -> " << memoire.D0 << '\n';
  return memoire;
}

Memoire Interpreteur::STA(Memoire memoire, std::string argument,
                          const TableDirectives& directives) {
  lectureMemoire("STA", argument);
  TamponSortie& sortie = sortieStandard();
  sortie << "EXECUTE : STA " << IR << '\n';
  sortie << "-------\n";
  // With no matching directive the address line shows 0. An address outside
  // memory stores nothing; the cycle warns about it once the step is shown.
  std::int16_t temp = 0;
  if (const auto* valeurs = directives.valeurs(argument)) {
    for (const std::int16_t adresse : *valeurs) {
      temp = adresse;
      if (Memoire::contient(adresse)) {
        memoire.memoire[static_cast<std::size_t>(adresse)] = memoire.D0;
      }
    }
  }
  sortie << "IR<operand> : " << temp << '\n';
  sortie << "MAR <- " << memoire.D0 << '\n';
  sortie << "MBR <- D0\n";
  return memoire;
}

std::int32_t Interpreteur::convertisseurStringInt(std::string argument) {
  if (!argument.empty()) {
    argument.erase(0, 1);
  }
  return convertirDecimal(argument);
}

std::int32_t Interpreteur::convertisseurIntStringToInt(std::string argument) {
  return convertirDecimal(argument);
}

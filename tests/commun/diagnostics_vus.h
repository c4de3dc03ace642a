// Diagnostics as the tests compare them: the line of each and its message,
// as standard error shows them.
#ifndef SIMULATEUR_TESTS_DIAGNOSTICS_VUS_H
#define SIMULATEUR_TESTS_DIAGNOSTICS_VUS_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "diagnostic.h"

struct Vu {
  std::size_t ligne = 0;
  std::string texte;
};

inline bool operator==(const Vu& a, const Vu& b) {
  return a.ligne == b.ligne && a.texte == b.texte;
}

inline void PrintTo(const Vu& vu, std::ostream* flux) {
  *flux << vu.ligne << ": " << vu.texte;
}

inline std::vector<Vu> vus(const std::vector<Diagnostic>& diagnostics) {
  std::vector<Vu> resultat;
  for (const Diagnostic& d : diagnostics) {
    resultat.push_back({d.place.ligne, texteMessage(d)});
  }
  return resultat;
}

#endif

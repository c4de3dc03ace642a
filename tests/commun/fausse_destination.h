// A writer for the tests of the output: it keeps every write it is handed,
// each apart, so that a test sees how the bytes were cut.
#ifndef SIMULATEUR_TESTS_FAUSSE_DESTINATION_H
#define SIMULATEUR_TESTS_FAUSSE_DESTINATION_H

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "tampon_sortie.h"

// Stands for the descriptor: keeps every write it is handed, and fails the
// write numbered `echecAu` (from 1) and every later one.
struct FausseDestination {
  Ecrivain ecrivain() {
    return [this](const char* octets, std::size_t n) {
      ++appels;
      if (echecAu != 0 && appels >= echecAu) {
        return ENOSPC;
      }
      ecritures.emplace_back(octets, n);
      return 0;
    };
  }

  std::string tout() const {
    std::string texte;
    for (const std::string& e : ecritures) {
      texte += e;
    }
    return texte;
  }

  std::vector<std::string> ecritures;
  int appels = 0;
  int echecAu = 0;
};

#endif

// Taking what the code writes on standard output or standard error into a
// string, for the unit tests.
#ifndef SIMULATEUR_TESTS_CAPTURE_H
#define SIMULATEUR_TESTS_CAPTURE_H

#include <memory>
#include <string>

#include "signalement.h"
#include "tampon_sortie.h"

// The outputs of the process that a Capture can take.
enum class Flux { SORTIE, ERREUR };

// Sends standard output, or standard error, into a string while it lives.
class Capture {
 public:
  explicit Capture(Flux flux = Flux::SORTIE);
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // All that was written so far.
  std::string contenu() const;

 private:
  std::shared_ptr<std::string> texte = std::make_shared<std::string>();
  // Standard output's stand-in; null when the capture takes standard error.
  std::unique_ptr<TamponSortie> tampon;
  TamponSortie* ancienneSortie = nullptr;
  Ecrivain ancienneErreur;
};

#endif

/*
 * Diverts one standard stream into a string shared with the writer, and puts the former
 * destination back on destruction.
 */
#include "capture.h"

#include <utility>

Capture::Capture(Flux flux) {
  const std::shared_ptr<std::string> cible = texte;
  Ecrivain ecrivain = [cible](const char* octets, std::size_t n) {
    cible->append(octets, n);
    return 0;
  };
  if (flux == Flux::SORTIE) {
    tampon = std::make_unique<TamponSortie>(std::move(ecrivain));
    ancienneSortie = detournerSortie(tampon.get());
  } else {
    ancienneErreur = detournerErreur(std::move(ecrivain));
  }
}

Capture::~Capture() {
  if (tampon) {
    detournerSortie(ancienneSortie);
  } else {
    detournerErreur(std::move(ancienneErreur));
  }
}

std::string Capture::contenu() const {
  if (tampon) {
    // Bytes still held in the buffer reach the string only once it is emptied.
    tampon->vider();
  }
  return *texte;
}

/*
 * Writers that append to a shared string, which is read after emptying the buffer.
 */
#include "capture.h"

#include <utility>

Ecrivain ecrivainTexte(std::shared_ptr<std::string> texte) {
  return [texte = std::move(texte)](const char* octets, std::size_t n) {
    texte->append(octets, n);
    return 0;
  };
}

std::string CaptureSorties::contenu() {
  sortie.vider();
  return *texte;
}

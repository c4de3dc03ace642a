#include "tampon_sortie.h"

#include <utility>

#include "texte_decimal.h"

// The buffer holds at least one byte, for operator<<(char).
TamponSortie::TamponSortie(Ecrivain ecrivain, std::size_t capaciteVoulue)
    : ecrivain(std::move(ecrivain)), capacite(capaciteVoulue > 0 ? capaciteVoulue : 1) {
  tampon.reset(new char[capacite]);
  courant = tampon.get();
  fin = tampon.get() + capacite;
}

TamponSortie& TamponSortie::operator<<(std::int32_t valeur) {
  return *this << TexteDecimal(valeur).vue();
}

void TamponSortie::ajouterLong(const char* octets, std::size_t n) {
  // Empty the buffer, then write a text as long as the buffer straight
  // through rather than in buffer-sized pieces.
  if (!vider()) {
    return;
  }
  if (n >= capacite) {
    ecrire(octets, n);
    return;
  }
  std::memcpy(courant, octets, n);
  courant += n;
}

bool TamponSortie::vider() {
  const std::size_t n = static_cast<std::size_t>(courant - tampon.get());
  courant = tampon.get();
  return ecrire(tampon.get(), n);
}

bool TamponSortie::ecrire(const char* octets, std::size_t n) {
  ecrits += n;
  if (erreurEcriture != 0) {
    return false;
  }
  if (n > 0) {
    erreurEcriture = ecrivain(octets, n);
  }
  return erreurEcriture == 0;
}

#include "sortie.h"

#include <cstring>
#include <iostream>
#include <utility>

#include "plateforme.h"

Ecrivain ecrivainDescripteur(int descripteur) {
  return [descripteur](const char* octets, std::size_t n) {
    return plateforme::ecrire(descripteur, octets, n);
  };
}

// overflow stores one byte after a flush, so the buffer holds at least one.
TamponSortie::TamponSortie(Ecrivain ecrivain, std::size_t capacite)
    : ecrivain(std::move(ecrivain)), tampon(capacite > 0 ? capacite : 1) {
  setp(tampon.data(), tampon.data() + tampon.size());
}

TamponSortie::int_type TamponSortie::overflow(int_type c) {
  if (!vider()) {
    return traits_type::eof();
  }
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize TamponSortie::xsputn(const char* s, std::streamsize n) {
  const std::size_t libre = static_cast<std::size_t>(epptr() - pptr());
  const std::size_t longueur = static_cast<std::size_t>(n);
  if (longueur <= libre) {
    std::memcpy(pptr(), s, longueur);
    pbump(static_cast<int>(n));
    return n;
  }
  // Too long for what is left: empty the buffer, then write a large text
  // straight through rather than in buffer-sized pieces.
  if (!vider()) {
    return 0;
  }
  if (longueur >= tampon.size()) {
    return ecrire(s, longueur) ? n : 0;
  }
  std::memcpy(pptr(), s, longueur);
  pbump(static_cast<int>(n));
  return n;
}

int TamponSortie::sync() {
  return vider() ? 0 : -1;
}

bool TamponSortie::vider() {
  const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  setp(tampon.data(), tampon.data() + tampon.size());
  return ecrire(tampon.data(), n);
}

bool TamponSortie::ecrire(const char* octets, std::size_t n) {
  if (erreurEcriture != 0) {
    return false;
  }
  if (n > 0) {
    erreurEcriture = ecrivain(octets, n);
  }
  return erreurEcriture == 0;
}

SortieStandard::SortieStandard() : tampon(ecrivainDescripteur(1)) {
  ancien = std::cout.rdbuf(&tampon);
}

SortieStandard::~SortieStandard() {
  std::cout.flush();
  std::cout.rdbuf(ancien);
}

int SortieStandard::terminer() {
  std::cout.flush();
  const int erreur = tampon.erreur();
  if (erreur == 0) {
    return 0;
  }
  if (plateforme::estTubeFerme(erreur)) {
    plateforme::terminerTubeFerme();
  }
  std::cerr << "simulateur: standard output: " << std::strerror(erreur) << '\n';
  return 1;
}

void signaler(const std::string& message) {
  std::cout.flush();
  // One write for the whole line, so that lines from elsewhere never cut
  // into it.
  const std::string ligne = "simulateur: " + message + '\n';
  std::cerr.write(ligne.data(), static_cast<std::streamsize>(ligne.size()));
}

std::string echapper(std::string_view mot) {
  constexpr std::size_t longueurMax = 40;
  static const char chiffres[] = "0123456789abcdef";
  std::string resultat;
  for (std::size_t i = 0; i < mot.size() && i < longueurMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(mot[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      resultat += static_cast<char>(c);
    } else {
      resultat += "\\x";
      resultat += chiffres[c >> 4];
      resultat += chiffres[c & 0xF];
    }
  }
  if (mot.size() > longueurMax) {
    resultat += "...";
  }
  return resultat;
}

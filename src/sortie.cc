#include "sortie.h"

#include <cstring>
#include <iostream>
#include <utility>

#include "plateforme.h"

namespace {

// Whether a diagnostic may leave standard output in its buffer.
bool diagnosticsSepares = false;

}  // namespace

Ecrivain ecrivainDescripteur(int descripteur) {
  return [descripteur](const char* octets, std::size_t n) {
    return plateforme::ecrire(descripteur, octets, n);
  };
}

// overflow stores one byte after a flush, so the buffer holds at least one.
TamponSortie::TamponSortie(Ecrivain ecrivain, std::size_t capaciteVoulue)
    : ecrivain(std::move(ecrivain)), capacite(capaciteVoulue > 0 ? capaciteVoulue : 1) {
  tampon.reset(new char[capacite]);
  setp(tampon.get(), tampon.get() + capacite);
}

void TamponSortie::ajouterNombre(std::int32_t valeur) {
  ajouter(TexteDecimal(valeur).vue());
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
  if (longueur >= capacite) {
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
  setp(tampon.get(), tampon.get() + capacite);
  return ecrire(tampon.get(), n);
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

char* decimal(std::int32_t valeur, char* fin) {
  // Two digits per division.
  static const char paires[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // In unsigned arithmetic the magnitude of the smallest number fits too.
  std::uint32_t reste = static_cast<std::uint32_t>(valeur);
  if (valeur < 0) {
    reste = 0u - reste;
  }
  char* debut = fin;
  while (reste >= 100u) {
    const std::uint32_t paire = reste % 100u;
    reste /= 100u;
    debut -= 2;
    debut[0] = paires[2 * paire];
    debut[1] = paires[2 * paire + 1];
  }
  if (reste >= 10u) {
    debut -= 2;
    debut[0] = paires[2 * reste];
    debut[1] = paires[2 * reste + 1];
  } else {
    *--debut = static_cast<char>('0' + reste);
  }
  if (valeur < 0) {
    *--debut = '-';
  }
  return debut;
}

void Ecriture::ecrireFlux(std::string_view texte) {
  if (!actif || texte.empty()) {
    return;
  }
  std::streambuf* const tampon = flux.rdbuf();
  if (tampon == nullptr ||
      tampon->sputn(texte.data(), static_cast<std::streamsize>(texte.size())) !=
          static_cast<std::streamsize>(texte.size())) {
    flux.setstate(std::ios_base::badbit);
    actif = false;
  }
}

SortieStandard::SortieStandard() : tampon(ecrivainDescripteur(1)) {
  ancien = std::cout.rdbuf(&tampon);
  // Many warnings in an unattended run must not cost one write each of
  // standard output when the two streams are not read together.
  diagnosticsAPart(!plateforme::sortiesVuesEnsemble());
}

SortieStandard::~SortieStandard() {
  diagnosticsAPart(false);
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

void diagnosticsAPart(bool aPart) {
  diagnosticsSepares = aPart;
}

void signaler(const std::string& message) {
  if (!diagnosticsSepares) {
    std::cout.flush();
  }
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

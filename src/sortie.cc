#include "sortie.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "plateforme.h"

namespace {

// Whether a diagnostic may leave standard output in its buffer.
bool diagnosticsSepares = false;

// What a test put in the place of standard error.
Ecrivain erreurDetournee;

// The process's own buffer of standard output, made at first use.
TamponSortie& tamponPropre() {
  static TamponSortie propre(ecrivainDescripteur(1));
  return propre;
}

// Diagnostics held back while nobody reads them beside standard output:
// whole lines, written together when there are enough of them.
std::string diagnosticsEnAttente;
constexpr std::size_t attenteMax = 1 << 14;

// A failure to write a diagnostic has nowhere to be reported.
void ecrireErreur(std::string_view octets) {
  if (erreurDetournee) {
    erreurDetournee(octets.data(), octets.size());
  } else {
    plateforme::ecrire(2, octets.data(), octets.size());
  }
}

}  // namespace

Ecrivain ecrivainDescripteur(int descripteur) {
  return [descripteur](const char* octets, std::size_t n) {
    return plateforme::ecrire(descripteur, octets, n);
  };
}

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

void CompteurDecimal::suivant() {
  // Below zero the magnitude shrinks, and the largest value wraps: both
  // are rare, and made anew.
  if (courant < 0 || courant == std::numeric_limits<std::int32_t>::max()) {
    fixer(courant < 0 ? courant + 1 : std::numeric_limits<std::int32_t>::min());
    return;
  }
  ++courant;
  std::size_t k = sizeof chiffres;
  while (k > debut && chiffres[k - 1] == '9') {
    chiffres[--k] = '0';
  }
  if (k > debut) {
    ++chiffres[k - 1];
  } else {
    // A new leading digit; ten digits at most, so there is room.
    chiffres[--debut] = '1';
  }
}

TamponSortie* sortieCourante = nullptr;

TamponSortie& sortiePropre() {
  sortieCourante = &tamponPropre();
  return *sortieCourante;
}

TamponSortie* detournerSortie(TamponSortie* tampon) {
  // Back to null, the process's own buffer comes back at the next use.
  TamponSortie* const ancienne = std::exchange(sortieCourante, tampon);
  return ancienne == nullptr || ancienne == &tamponPropre() ? nullptr : ancienne;
}

Ecrivain detournerErreur(Ecrivain ecrivain) {
  return std::exchange(erreurDetournee, std::move(ecrivain));
}

SortieStandard::SortieStandard() {
  // Many warnings in an unattended run must not cost one write each of
  // standard output when the two streams are not read together.
  diagnosticsAPart(!plateforme::sortiesVuesEnsemble());
}

SortieStandard::~SortieStandard() {
  diagnosticsAPart(false);
  sortieStandard().vider();
}

int SortieStandard::terminer() {
  viderSorties();
  const int erreur = sortieStandard().erreur();
  if (erreur == 0) {
    return 0;
  }
  if (plateforme::estTubeFerme(erreur)) {
    plateforme::terminerTubeFerme();
  }
  signaler(std::string("standard output: ") + std::strerror(erreur));
  viderDiagnostics();
  return 1;
}

void diagnosticsAPart(bool aPart) {
  if (!aPart) {
    viderDiagnostics();
  }
  diagnosticsSepares = aPart;
}

void viderDiagnostics() {
  if (!diagnosticsEnAttente.empty()) {
    ecrireErreur(diagnosticsEnAttente);
    diagnosticsEnAttente.clear();
  }
}

void viderSorties() {
  sortieStandard().vider();
  viderDiagnostics();
}

void signaler(std::string_view message) {
  constexpr std::string_view debut = "simulateur: ";
  if (diagnosticsSepares) {
    // Only whole lines are written, so that the lines of other programs
    // writing to the same file never cut into one.
    if (diagnosticsEnAttente.size() + debut.size() + message.size() + 1 > attenteMax) {
      viderDiagnostics();
    }
    diagnosticsEnAttente.append(debut).append(message) += '\n';
    if (diagnosticsEnAttente.size() > attenteMax) {
      viderDiagnostics();
    }
    return;
  }
  sortieStandard().vider();
  // One write for the whole line, so that lines from elsewhere never cut
  // into it.
  std::string ligne;
  ligne.reserve(debut.size() + message.size() + 1);
  ligne.append(debut).append(message) += '\n';
  ecrireErreur(ligne);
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

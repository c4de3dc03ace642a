// The output side of the process: standard output through one large buffer,
// and the diagnostics written to standard error.
//
// A TamponSortie hands its bytes, a whole buffer at a time, to a writer: the
// platform's raw write of a descriptor for the program, anything for a test.
// Text reaches it through a stream, or straight through ajouter and
// ajouterNombre, which skip the stream's formatting; an Ecriture takes the
// straight way whenever the stream's buffer is a TamponSortie.
// SortieStandard puts its buffer behind std::cout for its own lifetime and
// gives the old one back when destroyed. The buffer is flushed before every
// wait for a key and before every diagnostic that may be read together with
// standard output (see diagnosticsAPart), so the screen is always up to
// date when the user is asked for something; an unattended run writes in
// large blocks. The first write that fails is remembered, and every later
// write is dropped.
#ifndef SIMULATEUR_SORTIE_H
#define SIMULATEUR_SORTIE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <typeinfo>

// Writes all the bytes it is given; gives 0, or the errno value of the failure.
using Ecrivain = std::function<int(const char* octets, std::size_t n)>;

// The writer of the platform's descriptor `descripteur` (1 or 2).
Ecrivain ecrivainDescripteur(int descripteur);

class TamponSortie : public std::streambuf {
 public:
  explicit TamponSortie(Ecrivain ecrivain, std::size_t capacite = 1 << 16);
  TamponSortie(const TamponSortie&) = delete;
  TamponSortie& operator=(const TamponSortie&) = delete;

  // The errno of the first write that failed; 0 while every write succeeded.
  int erreur() const { return erreurEcriture; }

  // Appends the bytes as a stream's write would, without the stream.
  void ajouter(std::string_view octets) {
    const std::size_t n = octets.size();
    if (n <= static_cast<std::size_t>(epptr() - pptr())) {
      copier(pptr(), octets.data(), n);
      pbump(static_cast<int>(n));
    } else {
      xsputn(octets.data(), static_cast<std::streamsize>(n));
    }
  }

  // Appends `valeur` in plain signed decimal, as a stream writes it.
  void ajouterNombre(std::int32_t valeur);

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  // Most texts of a line are a few bytes long: they are copied without a
  // call, in two copies of a fixed size that overlap. An empty text may
  // point nowhere, which memcpy may not be given.
  static void copier(char* vers, const char* depuis, std::size_t n) {
    if (n > 16) {
      std::memcpy(vers, depuis, n);
    } else if (n >= 8) {
      std::memcpy(vers, depuis, 8);
      std::memcpy(vers + n - 8, depuis + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(vers, depuis, 4);
      std::memcpy(vers + n - 4, depuis + n - 4, 4);
    } else if (n > 0) {
      vers[0] = depuis[0];
      vers[n / 2] = depuis[n / 2];
      vers[n - 1] = depuis[n - 1];
    }
  }

  bool vider();
  bool ecrire(const char* octets, std::size_t n);

  Ecrivain ecrivain;
  // Left uninitialised: a short run touches only the first pages of it.
  std::unique_ptr<char[]> tampon;
  std::size_t capacite;
  int erreurEcriture = 0;
};

// The decimal text of `valeur`, written backwards so that it ends just
// before `fin`: a minus sign when negative, no blank, no leading zero. Gives
// where the text begins; the room before `fin` must hold 11 bytes.
char* decimal(std::int32_t valeur, char* fin);

// The decimal text of a number, made once to be written more than once.
class TexteDecimal {
 public:
  explicit TexteDecimal(std::int32_t valeur) : debut(decimal(valeur, chiffres + sizeof chiffres)) {}
  // The view points into this object.
  TexteDecimal(const TexteDecimal&) = delete;
  TexteDecimal& operator=(const TexteDecimal&) = delete;

  std::string_view vue() const {
    return std::string_view(debut, static_cast<std::size_t>(chiffres + sizeof chiffres - debut));
  }

 private:
  char chiffres[11];
  const char* debut;
};

// Writes text and numbers on a stream without its formatting, for the lines
// of a run. Each piece goes into the stream's buffer at once, so the order
// with the stream's other writes is kept whatever is written in between.
// Numbers come out in plain signed decimal, as the stream writes them. As
// with the stream's own insertions, nothing is written on a stream that has
// failed, and a failed write marks the stream bad, at the latest when the
// Ecriture ends.
class Ecriture {
 public:
  explicit Ecriture(std::ostream& flux) : flux(flux), actif(flux.good()) {
    std::streambuf* const tampon = flux.rdbuf();
    // Only a buffer of exactly that type: a derived one may have its own way.
    if (actif && tampon != nullptr && typeid(*tampon) == typeid(TamponSortie)) {
      direct = static_cast<TamponSortie*>(tampon);
    }
  }
  ~Ecriture() {
    if (direct != nullptr && direct->erreur() != 0) {
      flux.setstate(std::ios_base::badbit);
    }
  }
  Ecriture(const Ecriture&) = delete;
  Ecriture& operator=(const Ecriture&) = delete;

  // Appends the bytes of `texte`.
  Ecriture& operator<<(std::string_view texte) {
    if (direct != nullptr) {
      direct->ajouter(texte);
    } else {
      ecrireFlux(texte);
    }
    return *this;
  }
  // Appends one byte.
  Ecriture& operator<<(char c) { return *this << std::string_view(&c, 1); }
  // Appends `valeur` in plain signed decimal.
  Ecriture& operator<<(std::int32_t valeur) {
    if (direct != nullptr) {
      direct->ajouterNombre(valeur);
    } else {
      ecrireFlux(TexteDecimal(valeur).vue());
    }
    return *this;
  }

 private:
  void ecrireFlux(std::string_view texte);

  std::ostream& flux;
  // The stream's buffer when it is a TamponSortie, written without the
  // stream; null otherwise.
  TamponSortie* direct = nullptr;
  // False once the stream has failed: the rest is dropped.
  bool actif;
};

class SortieStandard {
 public:
  SortieStandard();
  ~SortieStandard();
  SortieStandard(const SortieStandard&) = delete;
  SortieStandard& operator=(const SortieStandard&) = delete;

  // Flushes standard output. A closed pipe ends the process quietly, as
  // other command-line tools end; any other failure is reported and gives 1.
  // Otherwise gives 0.
  int terminer();

 private:
  TamponSortie tampon;
  std::streambuf* ancien;
};

// Writes "simulateur: " and `message` as one line on standard error, after
// flushing standard output so the two streams stay in order, unless
// diagnosticsAPart says that nobody reads them together.
void signaler(const std::string& message);

// Says that standard error leads somewhere else than standard output, where
// nobody sees both: a diagnostic then leaves standard output in its buffer.
// SortieStandard sets it for its lifetime, from what the platform tells.
void diagnosticsAPart(bool aPart);

// `mot` made safe for a diagnostic line: bytes outside printable ASCII and
// the backslash become \xNN escapes, and a long word is cut short.
std::string echapper(std::string_view mot);

#endif

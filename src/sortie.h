// The output side of the process: standard output through one large buffer,
// and the diagnostics written to standard error, without the standard
// streams, whose start-up would cost every run more than a small program's
// whole work.
//
// A TamponSortie hands its bytes, a whole buffer at a time, to a writer: the
// platform's raw write of a descriptor for the program, anything for a test.
// Standard output is the process's own TamponSortie, or one that a test puts
// in its place. The buffer is flushed before every wait for a key and before
// every diagnostic that may be read together with standard output (see
// diagnosticsAPart), so the screen is always up to date when the user is
// asked for something; an unattended run writes in large blocks. The first
// write that fails is remembered, and every later write is dropped.
#ifndef SIMULATEUR_SORTIE_H
#define SIMULATEUR_SORTIE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Writes all the bytes it is given; gives 0, or the errno value of the failure.
using Ecrivain = std::function<int(const char* octets, std::size_t n)>;

// The writer of the platform's descriptor `descripteur` (1 or 2).
Ecrivain ecrivainDescripteur(int descripteur);

class TamponSortie {
 public:
  explicit TamponSortie(Ecrivain ecrivain, std::size_t capacite = 1 << 16);
  TamponSortie(const TamponSortie&) = delete;
  TamponSortie& operator=(const TamponSortie&) = delete;

  // The errno of the first write that failed; 0 while every write succeeded.
  int erreur() const { return erreurEcriture; }
  // True while every write succeeded.
  bool bon() const { return erreurEcriture == 0; }

  // Appends the bytes of `octets`.
  TamponSortie& operator<<(std::string_view octets) {
    const std::size_t n = octets.size();
    if (n <= static_cast<std::size_t>(fin - courant)) {
      copier(courant, octets.data(), n);
      courant += n;
    } else {
      ajouterLong(octets.data(), n);
    }
    return *this;
  }
  // Appends one byte.
  TamponSortie& operator<<(char c) {
    if (courant == fin) {
      vider();
    }
    *courant++ = c;
    return *this;
  }
  // Appends `valeur` in plain signed decimal: a minus sign when negative, no
  // blank, no leading zero.
  TamponSortie& operator<<(std::int32_t valeur);

  // Hands what the buffer holds to the writer. False once a write has failed.
  bool vider();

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

  // Appends a text longer than the room left.
  void ajouterLong(const char* octets, std::size_t n);
  bool ecrire(const char* octets, std::size_t n);

  Ecrivain ecrivain;
  // Left uninitialised: a short run touches only the first pages of it.
  std::unique_ptr<char[]> tampon;
  std::size_t capacite;
  char* courant;
  char* fin;
  int erreurEcriture = 0;
};

// The buffer that standard output goes through now; null before the first
// use of the process's own.
extern TamponSortie* sortieCourante;

// Makes the process's own buffer of standard output the current one.
TamponSortie& sortiePropre();

// The buffer of standard output: the process's own, made at first use, or
// the one a test put in its place. Inline: every piece of a line goes
// through it.
inline TamponSortie& sortieStandard() {
  return sortieCourante != nullptr ? *sortieCourante : sortiePropre();
}

// Puts `tampon` in the place of standard output's buffer, or the process's
// own back when null; gives the one it replaces. What the replaced buffer
// holds stays there.
TamponSortie* detournerSortie(TamponSortie* tampon);

// Sends standard error to `ecrivain`, or back to descriptor 2 when empty;
// gives the writer it replaces.
Ecrivain detournerErreur(Ecrivain ecrivain);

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

// The decimal text of a counter that goes up by one at a time, as the
// program counter does at each step: the digits are carried in place
// rather than made anew.
class CompteurDecimal {
 public:
  explicit CompteurDecimal(std::int32_t depart) { fixer(depart); }
  // The view points into this object.
  CompteurDecimal(const CompteurDecimal&) = delete;
  CompteurDecimal& operator=(const CompteurDecimal&) = delete;

  std::int32_t valeur() const { return courant; }
  std::string_view vue() const {
    return std::string_view(chiffres + debut, sizeof chiffres - debut);
  }

  // One more; the largest value is followed by the smallest.
  void suivant();

 private:
  void fixer(std::int32_t valeur) {
    courant = valeur;
    debut = static_cast<std::size_t>(decimal(valeur, chiffres + sizeof chiffres) - chiffres);
  }

  char chiffres[11];
  // Where the text begins in `chiffres`.
  std::size_t debut;
  std::int32_t courant;
};

// Standard output of the program's run, from main: says for its lifetime
// whether diagnostics are read apart from it, and flushes it at the end.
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
};

// Writes "simulateur: " and `message` as one line on standard error, after
// flushing standard output so the two streams stay in order. Where
// diagnosticsAPart says that nobody reads them together, standard output
// stays in its buffer and the line waits, with others, for the next flush.
void signaler(std::string_view message);

// Says that standard error leads somewhere else than standard output, where
// nobody sees both: a diagnostic then leaves standard output in its buffer,
// and diagnostics are written a block of whole lines at a time. SortieStandard
// sets it for its lifetime, from what the platform tells.
void diagnosticsAPart(bool aPart);

// Writes the diagnostics held back.
void viderDiagnostics();

// Flushes standard output and the diagnostics held back: before a wait for a
// key, and at the end.
void viderSorties();

// `mot` made safe for a diagnostic line: bytes outside printable ASCII and
// the backslash become \xNN escapes, and a long word is cut short.
std::string echapper(std::string_view mot);

#endif

// Standard output through one large buffer, without the standard streams,
// whose start-up would cost every run more than a small program's whole
// work.
//
// A TamponSortie hands its bytes, a whole buffer at a time, to a writer: the
// platform's raw write of a descriptor for the program, anything for a test.
// A run owns the TamponSortie of its standard output (see contexte.h) and
// lends it to what writes there. Whoever waits for a key or writes a diagnostic that may be
// read beside standard output flushes it first (see signalement.h), so the
// screen is up to date when the user is asked for something; an unattended
// run writes in large blocks. The first write that fails is remembered, and
// every later write is dropped.
#ifndef SIMULATEUR_TAMPON_SORTIE_H
#define SIMULATEUR_TAMPON_SORTIE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

// Writes all the bytes it is given; gives 0, or the errno value of the failure.
using Ecrivain = std::function<int(const char* octets, std::size_t n)>;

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
  // Appends `valeur` in plain signed decimal.
  TamponSortie& operator<<(std::int32_t valeur);

  // Hands what the buffer holds to the writer. False once a write has failed.
  bool vider();

  // The bytes appended so far, those still in the buffer included.
  std::uint64_t position() const {
    return ecrits + static_cast<std::uint64_t>(courant - tampon.get());
  }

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
  // The bytes handed to the writer, or dropped after a failure.
  std::uint64_t ecrits = 0;
};

#endif

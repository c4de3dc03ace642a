// The output side of the process: standard output through one large buffer,
// and the diagnostics written to standard error.
//
// A TamponSortie hands its bytes, a whole buffer at a time, to a writer: the
// platform's raw write of a descriptor for the program, anything for a test.
// SortieStandard puts its buffer behind std::cout for its own lifetime and
// gives the old one back when destroyed. The buffer is flushed before every
// wait for a key and before every diagnostic, so the screen is always up to
// date when the user is asked for something; an unattended run writes in
// large blocks. The first write that fails is remembered, and every later
// write is dropped.
#ifndef SIMULATEUR_SORTIE_H
#define SIMULATEUR_SORTIE_H

#include <cstddef>
#include <functional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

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

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool vider();
  bool ecrire(const char* octets, std::size_t n);

  Ecrivain ecrivain;
  std::vector<char> tampon;
  int erreurEcriture = 0;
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
// flushing standard output so the two streams stay in order.
void signaler(const std::string& message);

// `mot` made safe for a diagnostic line: bytes outside printable ASCII and
// the backslash become \xNN escapes, and a long word is cut short.
std::string echapper(std::string_view mot);

#endif

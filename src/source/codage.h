// The encoding of a source, told by its first bytes as compilers tell it: a
// UTF-8 byte-order mark is skipped, a UTF-16 one (little- or big-endian)
// makes the rest of the source UTF-16, which is read as the UTF-8 text it
// stands for, and a source without a mark is read byte for byte.
//
// A Decodage stands between the source's bytes and whoever reads its text
// (the words, or a line read again for a diagnostic): it takes the bytes a
// chunk at a time and hands out the text, never holding the whole source,
// so that a huge source or a pipe reads as a file does. It counts the text's
// lines, so that a flaw of the UTF-16 is placed on the line where the words
// around it stand.
#ifndef SIMULATEUR_CODAGE_H
#define SIMULATEUR_CODAGE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "lecteur_mots.h"
#include "place.h"

enum class Codage {
  // No mark: the bytes are the text.
  SANS_MARQUE,
  UTF8,
  UTF16LE,
  UTF16BE,
};

// What the `n` first bytes of a source tell of its encoding: the encoding
// and the length of its mark (0 without one). Nothing while more bytes could
// change the answer; `fin` says that there are no more.
struct Marque {
  Codage codage;
  std::size_t longueur;
};
std::optional<Marque> reconnaitreMarque(const unsigned char* octets, std::size_t n, bool fin);

// What makes bytes after a UTF-16 mark no text.
enum class DefautUtf16 {
  AUCUN,
  // A surrogate without its other half: it stands for no character.
  SURROGAT_ISOLE,
  // The source ends in the middle of a code unit.
  OCTET_FINAL_IMPAIR,
};

class Decodage {
 public:
  // Reads `brute`, which must outlive the Decodage.
  explicit Decodage(const LectureOctets& brute);

  // Puts up to `n` bytes of the text at `octets`, as a LectureOctets does.
  // A flaw of the UTF-16 ends the text, after the bytes before it, with
  // `erreur` set to EILSEQ; defaut() then tells it.
  std::size_t lire(char* octets, std::size_t n, int& erreur);

  // The encoding its mark gave; SANS_MARQUE before the first read.
  Codage codage() const { return codageSource; }

  // Without a mark: whether the bytes read so far hold a NUL byte, which no
  // text holds, and the UTF-16 they look like when their first four are
  // those of two ASCII characters in UTF-16 (SANS_MARQUE otherwise).
  bool octetNul() const { return nulVu; }
  Codage ressemblance() const;

  // The flaw that ended the text, and where it stands in the text (its
  // line, and its column counted in bytes of the text).
  DefautUtf16 defaut() const { return defautVu; }
  Place placeDefaut() const { return {ligneDefaut, colonneDefaut}; }
  // The lone surrogate's code unit.
  std::uint16_t uniteDefaut() const { return unite; }

 private:
  std::size_t lireUtf16(char* octets, std::size_t n, int& erreur);
  // Reads the next bytes of the UTF-16 after those left in `entree`.
  void remplirEntree();
  // Hands out the bytes of `enAttente`; gives how many.
  std::size_t viderAttente(char* octets, std::size_t n);
  // Writes the code point `point` as UTF-8 at `octets`, or into `enAttente`
  // for what does not fit in `n`; gives the bytes written at `octets`.
  std::size_t ecrireUtf8(std::uint32_t point, char* octets, std::size_t n);
  void constaterDefaut(DefautUtf16 defaut, std::uint16_t unite);

  const LectureOctets& brute;
  bool marqueLue = false;
  Codage codageSource = Codage::SANS_MARQUE;
  // The first bytes, read before the mark can be told; those of a source
  // without a mark are handed out first.
  unsigned char premiers[4] = {};
  std::size_t nombrePremiers = 0;
  // Bytes of the text that did not fit where they were asked for.
  char enAttente[4] = {};
  std::size_t debutAttente = 0;
  std::size_t finAttente = 0;
  bool nulVu = false;
  // The UTF-16 read but not yet decoded.
  std::unique_ptr<char[]> entree;
  std::size_t debutEntree = 0;
  std::size_t finEntree = 0;
  bool finSource = false;
  int erreurSource = 0;
  // The text handed out: its lines ended, and the offset of the current
  // line's start.
  std::size_t ecrits = 0;
  std::size_t lignesFinies = 0;
  std::size_t debutLigne = 0;
  DefautUtf16 defautVu = DefautUtf16::AUCUN;
  std::size_t ligneDefaut = 0;
  std::size_t colonneDefaut = 0;
  std::uint16_t unite = 0;
};

#endif

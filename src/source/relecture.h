// The second reading of the source, for the excerpts under the diagnostics:
// the bytes of a line, around a column, read again from the source instead
// of kept from the first reading.
//
// A cursor goes forward through the source, so that diagnostics in the order
// of their lines cost one reading of it in all; at each fill of its buffer
// (64 KiB, after a few smaller first fills) it notes where that fill began:
// its mark, line and column. It goes back to a line from the last note
// before it.
#ifndef SIMULATEUR_RELECTURE_H
#define SIMULATEUR_RELECTURE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "extrait.h"
#include "lecteur_mots.h"

// Where the second reading takes the source's bytes from. `lire` gives them
// in order, as a LectureOctets does; `marque` tells where the next byte of
// `lire` comes from, as a number only `revenir` reads, and `revenir` makes
// `lire` go on from such a mark, or gives false. The reader asks for marks
// only between two calls of `lire`, before the first and at the end, so a
// layer in front of the bytes (a decoding) needs marks only at the ends of
// what its `lire` gives.
struct SourceRelisible {
  LectureOctets lire;
  std::function<std::uint64_t()> marque;
  std::function<bool(std::uint64_t)> revenir;
};

// The bytes of `texte`, as a source read again.
SourceRelisible sourceRelisibleTexte(std::string texte);

class Relecture {
 public:
  // Takes its bytes from `source`, `tailleTampon` at a time (at least one).
  explicit Relecture(SourceRelisible source, std::size_t tailleTampon = 1 << 16);

  // Puts into `ligne` the part of line `numero` (from 1) that an excerpt
  // about column `colonne` can show, and false when the source no longer
  // has that line or cannot be read. `ligne` views the reader's own bytes,
  // valid until the next call. A line's CR before its line end is left out.
  bool relire(std::size_t numero, std::size_t colonne, LigneRelue& ligne);

 private:
  struct Repere {
    std::uint64_t marque;
    std::size_t ligne;
    std::size_t colonne;
  };

  bool remplir();
  bool allerA(std::size_t numero);
  bool revenirA(std::size_t numero);

  SourceRelisible source;
  std::size_t taille;
  std::unique_ptr<char[]> tampon;
  std::size_t utilise = 0;
  std::size_t position = 0;
  std::size_t remplis = 0;
  // The line and column of the byte at `position`.
  std::size_t ligne = 1;
  std::size_t colonne = 1;
  // Where that line begins in the buffer, when it does.
  std::size_t debutLigne = 0;
  bool debutDansTampon = true;
  bool fini = false;
  std::vector<Repere> reperes;
  std::string morceau;
};

#endif

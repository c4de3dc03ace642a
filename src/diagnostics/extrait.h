// The excerpt shown under a diagnostic about a line of the source: that line,
// after its number, and a caret under the word the diagnostic is about, a
// tilde under each of the word's other characters:
//
//     6 | LAD X
//       | ^~~
//
// The characters are shown as montrer shows them (see diagnostic.h), as the
// words of the messages are: printable ASCII as it is, and, on a terminal
// that shows UTF-8, the visible characters of valid UTF-8; the backslash,
// controls, bytes that are not UTF-8 and the characters that are invisible
// or may move the text as \xNN, each byte in four columns. A tab becomes the
// spaces up to the next multiple of 8 columns from the start of the bytes
// given, so that the caret stays under the word, whatever the terminal's
// tab stops; the caret and its tildes run under the columns that the word
// takes on the screen, two for a wide character, none for a combining mark.
// A line longer than about 120 columns is cut around the word, each cut
// marked with "...".
#ifndef SIMULATEUR_EXTRAIT_H
#define SIMULATEUR_EXTRAIT_H

#include <cstddef>
#include <string>
#include <string_view>

#include "utf8.h"

// A source line, whole or the part of it around a word, without its line end.
struct LigneRelue {
  std::string_view octets;
  // The column, in `octets` and from 1, of the first byte of the word; 0
  // when the diagnostic names no word of the line.
  std::size_t colonne = 0;
  // The line has bytes before `octets`, or after.
  bool coupeeAvant = false;
  bool coupeeApres = false;
};

// The widest text of a line shown, in columns, cut marks aside.
inline constexpr std::size_t largeurExtrait = 120;

// Appends to `texte` the excerpt of `ligne`, line `numero` of the source, for
// a terminal that shows `affichage`: the line, and the caret's line when
// `ligne.colonne` is the first byte of a word; each ends with a line end.
// Without a word, a line of white space alone gives nothing: there is
// nothing to show.
void ajouterExtrait(std::string& texte, std::size_t numero, const LigneRelue& ligne,
                    Affichage affichage);

// That excerpt, alone.
std::string extrait(std::size_t numero, const LigneRelue& ligne, Affichage affichage);

#endif

// UTF-8 as the Unicode standard defines it well formed: no overlong form,
// no surrogate, nothing past U+10FFFF. Whoever shows bytes as text (the
// words and names in a diagnostic, the strings of the state file) tells a
// character from a byte that is none the same way; and, for a terminal,
// which characters it may show as they are and the columns each one takes.
#ifndef SIMULATEUR_UTF8_H
#define SIMULATEUR_UTF8_H

#include <cstddef>
#include <string_view>

struct SequenceUtf8 {
  // The bytes it takes: those of the character, or those of the longest
  // start of one that the bytes after it break off (at least one).
  std::size_t longueur;
  bool valide;
  // The character, when the sequence is valid; 0 otherwise.
  char32_t point = 0;
};

// The sequence at the start of `texte`, which is not empty and starts with a
// byte outside ASCII.
SequenceUtf8 sequenceUtf8(std::string_view texte);

// What a terminal shows beyond ASCII: nothing, so that each other byte is
// written as \xNN, or the characters of UTF-8.
enum class Affichage { ASCII, UTF8 };

// True when a terminal may show `point` as it is: a letter, a digit, a mark,
// a punctuation sign or a symbol, the space U+0020 included. False for what
// is invisible or looks like something else, or may move or hide the text
// around it: controls (C0, DEL, C1), format characters (the bidirectional
// controls, the zero-width ones, the soft hyphen, the byte-order mark), line
// and paragraph separators, every other space, private use, the
// default-ignorable characters (the variation selectors among them) and
// code points that the table's version of Unicode leaves unassigned.
bool caractereVisible(char32_t point);

// The columns that `point`, a character that is visible, takes on a
// terminal: 0 for a combining mark, which sits on the character before it;
// 2 for a wide character (East Asian Wide or Fullwidth, emoji among them);
// 1 otherwise.
std::size_t colonnesCaractere(char32_t point);

#endif

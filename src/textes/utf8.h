// UTF-8 as the Unicode standard defines it well formed: no overlong form,
// no surrogate, nothing past U+10FFFF. Whoever shows bytes as text (the
// source's name in a diagnostic, the strings of the state file) tells a
// character from a byte that is none the same way.
#ifndef SIMULATEUR_UTF8_H
#define SIMULATEUR_UTF8_H

#include <cstddef>
#include <string_view>

struct SequenceUtf8 {
  // The bytes it takes: those of the character, or those of the longest
  // start of one that the bytes after it break off (at least one).
  std::size_t longueur;
  bool valide;
};

// The sequence at the start of `texte`, which is not empty and starts with a
// byte outside ASCII.
SequenceUtf8 sequenceUtf8(std::string_view texte);

#endif

// Warnings for what the machine passes over without a word: a mnemonic it
// does not know, a symbol that no directive defines, a number text that is
// not a number or does not fit, a keyword misspelt by case or by one letter.
// The machine does exactly what it did before; the warnings only tell the
// student, on standard error, where the source and what it does part ways,
// with the line of the word they are about.
//
// The checks are plain functions of the words, so that the reader and the
// cycle decide only when a warning is written.
#ifndef SIMULATEUR_AVERTISSEMENTS_H
#define SIMULATEUR_AVERTISSEMENTS_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreteur.h"
#include "lecture.h"

struct Avertissement {
  // The source line of the word the warning is about.
  std::size_t ligne = 0;
  std::string texte;
};

inline bool operator==(const Avertissement& a, const Avertissement& b) {
  return a.ligne == b.ligne && a.texte == b.texte;
}

// Writes "simulateur: New.asm:LINE: warning: TEXT" on standard error. Writes
// nothing once standard output has failed: the run is then ending, and that
// failure is the one message that counts.
void avertir(const Avertissement& avertissement);

// What is wrong with `texte` as a number of `bits` bits (16 or 32), as the
// machine reads it: an optional sign, decimal digits, nothing after, and a
// value in range. Empty when nothing is wrong.
std::string defautNombre(std::string_view texte, int bits);

// True when `texte` is a plain number that fits in `bits` bits: nothing to
// say about it.
bool nombreSain(std::string_view texte, int bits);

// True when `texte` is written as a decimal number (an optional sign, then
// only digits), whatever its size.
bool estEcritureDecimale(std::string_view texte);

// The warning text for the number text `texte` of `contexte` (the words it
// stands in, already made safe), with the value the machine reads at `bits`
// bits; empty when the text is a plain number that fits.
std::string avisNombre(const std::string& contexte, std::string_view texte, int bits);

// True when `mot` and `modele` differ only by the case of their letters.
bool differeParCasse(std::string_view mot, std::string_view modele);

// True when `mot` is not `modele` but comes near it: the same letters in
// another case, or, case aside, one letter changed, added or removed. Words
// of one or two letters come near only by case, or by growing to three: any
// two of them are a letter apart.
bool presqueEgal(std::string_view mot, std::string_view modele);

// The index of a directive whose symbol comes near `nom`: the first that
// differs only by case, else the first that is one letter apart.
std::optional<std::size_t> symboleVoisin(std::string_view nom, const TableDirectives& directives);

// The warnings of one step of the cycle, in the order they are written after
// the step's own lines; `mnemonique` is what the entry's word names, and
// `symbole` what the directives give for the operand of LDA, STA or DUMP (not
// used for any other word). A sound step costs no allocation.
std::vector<Avertissement> avertissementsEtape(const Instruction& instruction,
                                               Mnemonique mnemonique,
                                               const LignesInstruction& lignes,
                                               const TableDirectives& directives,
                                               const Symbole* symbole);

#endif

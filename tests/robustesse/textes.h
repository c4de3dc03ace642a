// Building and comparing the long transcripts of the robustness tests.
#ifndef SIMULATEUR_TESTS_TEXTES_H
#define SIMULATEUR_TESTS_TEXTES_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// Equality that, on a mismatch, shows the sizes and a short escaped excerpt
// at the first differing byte instead of two texts of many megabytes.
testing::AssertionResult memeTexte(std::string_view obtenu, std::string_view attendu);

// As memeTexte against the concatenation of `pieces`, without building it.
testing::AssertionResult memeTexte(std::string_view obtenu,
                                   std::initializer_list<std::string_view> pieces);

// The number of line ends.
std::size_t lignes(std::string_view texte);

// `taille` bytes that are never white space and take every other byte value
// in turn, NUL and bytes above 127 included.
std::string motSansBlanc(std::size_t taille);

// `gabarit` with each {hh} replaced by the byte of hex value hh, so that
// NUL and bytes above 127 can be written among plain text.
std::string octets(std::string_view gabarit);

// The five lines of the fetch phase.
std::string phaseFetch(std::int64_t compteur);

// The three lines that open SET, LDA, STA and DUMP.
std::string lectureMemoire(std::string_view mnemonique, std::string_view operande);

extern const char finStop[];

// The excerpt under a diagnostic about line `ligne`, whose text, printable
// ASCII alone, is `texte`: the caret under the `longueur` bytes from column
// `colonne` (from 1).
std::string extraitAttendu(long ligne, std::string_view texte, std::size_t colonne,
                           std::size_t longueur);

#endif

// Warnings for what the machine passes over without a word: a mnemonic it
// does not know (with the ones it comes near), a symbol that no directive
// defines, a number text that is not a number or does not fit. The machine
// does what the source says; the warnings only tell the student, on
// standard error, where the source and what it does part ways, with the
// place of the word they are about.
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

#include "diagnostic.h"
#include "enregistrements.h"
#include "mnemoniques.h"
#include "table_directives.h"

// True when `texte` is a plain number that fits in `bits` bits (16 or 32):
// nothing to say about it.
bool nombreSain(std::string_view texte, int bits);

// True when `texte` is written as a decimal number (an optional sign, then
// only digits), whatever its size.
bool estEcritureDecimale(std::string_view texte);

// The warning about the number text `texte` at `place`, quoted in `contexte`
// (the words it stands in, already made safe), with the value the machine
// reads at `bits` bits; none when the text is a plain number that fits.
std::optional<Diagnostic> avisNombre(Place place, const std::string& contexte,
                                     std::string_view texte, int bits);

// The indices of the directives whose symbols come nearest `nom`: every one
// that differs from it only by case, else every one a letter apart; each
// symbol once, at its first directive, in the order of their lines.
std::vector<std::size_t> symbolesVoisins(std::string_view nom, const TableDirectives& directives);

// The warnings of one step of the cycle, in the order they are written after
// the step's own lines; `mnemonique` is what the entry's word names, and
// `symbole` what the directives give for the operand of LDA, STA or DUMP (not
// used for any other word). A sound step costs no allocation, and a silent
// entry (see LignesInstruction::muette) gives none.
std::vector<Diagnostic> avertissementsEtape(const Instruction& instruction, Mnemonique mnemonique,
                                            const LignesInstruction& lignes,
                                            const TableDirectives& directives,
                                            const Symbole* symbole);

#endif

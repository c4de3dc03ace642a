// The lists that a diagnostic names ("STA or STOP", "TOTAL, on line 2, or
// TOTALE, on line 8", "2, 3, 4, ... and 6"), kept in one of its arguments as
// their elements, so that each text that writes the message joins them in
// its own language: standard error in the run's, the state file in English.
// The argument is a plain string that the caller makes and the Diagnostic
// keeps; the catalogue of messages says which argument of a message is a
// list and which word comes before its last element (see messages.h).
//
// The elements are the student's words or the program's numbers, made safe
// by echapper: they hold no byte below 0x20, and the list marks its parts
// with three such bytes, which never show.
#ifndef SIMULATEUR_LISTE_H
#define SIMULATEUR_LISTE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "traduction.h"

// The word before the last element of a list.
enum class Conjonction { OU, ET };

// The argument that stands for `elements`, in their order.
std::string argumentListe(const std::vector<std::string>& elements);

// An element that is `nom` and the line that defines it ("TOTAL, on line
// 2"). Such elements hold commas of their own, so that a list of them sets
// off its last one by a comma too ("A, on line 2, or B, on line 3").
std::string elementALaLigne(std::string_view nom, std::size_t ligne);

// The element that stands for those left out between the ones before it
// and the ones after it ("2, 3, 4, ... and 6"); it comes after one at least.
inline constexpr std::string_view elementsOmis = "\x1d";

// Appends to `texte` the list that `argument` stands for, joined in
// `langue` with `conjonction` before its last element. An argument made
// otherwise than by argumentListe is a list of one element, itself.
void ajouterListe(std::string& texte, std::string_view argument, Conjonction conjonction,
                  const Traduction& langue);

#endif

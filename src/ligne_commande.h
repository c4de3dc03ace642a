// The command line. The program takes no arguments of its own: it always
// reads New.asm in the current folder. -h (or --help) and --version answer
// on standard output and end the process without running anything; any
// other argument is ignored, with a warning first, so that a student who
// names a file of their own learns that it was not read.
#ifndef SIMULATEUR_LIGNE_COMMANDE_H
#define SIMULATEUR_LIGNE_COMMANDE_H

#include <string>
#include <string_view>

#include "plateforme.h"

enum class Option { AIDE, VERSION, AUTRE };

// What `argument` asks for, where `autreAide` is the platform's own spelling
// of -h (none when empty). Elsewhere that spelling is an argument like any
// other: it can name a file.
Option lireOption(std::string_view argument, std::string_view autreAide);

// The help text, with the platform's part `aide`.
std::string texteAide(const plateforme::Aide& aide);

// Reads the arguments argv[1] to argv[argc - 1]. For -h or --version (the
// first of them decides) writes its text on standard output and returns
// false: nothing is to be run. Otherwise warns about the arguments, if any,
// and returns true.
bool lireLigneCommande(int argc, const char* const* argv);

#endif

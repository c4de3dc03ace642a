// A run, composed in one place: the command line read, the source opened
// and read, the listing printed, the fetch-execute cycle run with its keys,
// its view and its state, and the end concluded. Lecture (lecture.h) is
// this file's interface in the terms of the program's first design.
#ifndef SIMULATEUR_DEROULEMENT_H
#define SIMULATEUR_DEROULEMENT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "contexte.h"
#include "enregistrements.h"
#include "lecteur_mots.h"
#include "ligne_commande.h"
#include "table_directives.h"

// What reading a source leaves: the tables, the origin and where each
// entry's words stand. The tables live until the run has ended.
struct SourceLue {
  TableDirectives directives;
  std::vector<Instruction> instructions;
  std::int32_t ORG = 0;
  std::vector<LignesInstruction> lignes;
};

// Reads `source`, `tailleTampon` bytes at a time, into `lue`, printing the
// echo line and the header's empty line, then writes the warnings about the
// source as a whole. On an early end or a read error, writes those warnings
// and one diagnostic, and returns false.
bool charger(Contexte& contexte, const LectureOctets& source, std::size_t tailleTampon,
             SourceLue& lue);

// Prints the listing of the tables; false when the run is to stop there.
bool lister(Contexte& contexte, const SourceLue& lue);

// Runs the cycle on the tables, which it takes over, with the keys, the
// view and the state of `contexte`.
void executerCycle(Contexte& contexte, SourceLue lue);

// Reads `source`, lists it and runs it. Gives 0, or 1 when the source could
// not be read whole.
int deroulerSource(Contexte& contexte, const LectureOctets& source, std::size_t tailleTampon,
                   SourceLue lue);

// The same with the source that `contexte` names, opened here, its lines
// read again for the excerpts under the diagnostics where it can seek.
int deroulerFichier(Contexte& contexte, std::size_t tailleTampon, SourceLue lue);

// One whole run of the source that `options` name (New.asm when none), as
// the command line asks once it is read: the source opened and read, the
// listing, the cycle, the checks of its --expect and its state. Gives the
// exit status: a stop (129-143) over 1 (the source could not be read whole,
// an output failed) over 3 (a check failed) over 0.
int deroulerOptions(Contexte& contexte, const Options& options);

// The grading of a class that --class asks for, handed over by the
// program's top (see classe.h), so that this file need not know it.
using CorrectionClasse = int (*)(Contexte& contexte, const Options& options);

// The whole run of the program on the arguments of main, from the command
// line to the exit status, with the process's own outputs, console
// and stops; --class goes to `corriger` (none: a usage error).
int executerProgramme(int argc, const char* const* argv, CorrectionClasse corriger = nullptr);

#endif

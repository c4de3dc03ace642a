// The prompt of a wait on a POSIX terminal, for the platform's POSIX file
// alone (see invite_posix.cc). Every function may be called from a signal
// handler but preparerInvite.
#ifndef SIMULATEUR_INVITE_POSIX_H
#define SIMULATEUR_INVITE_POSIX_H

#include <cstddef>

#include "traduction.h"

namespace invite_posix {

// Writes the prompt or its erasure on the terminal, as the program writes
// its output; a terminal that takes nothing only misses the prompt.
void ecrireInvite(int descripteur, const char* texte, std::size_t n);

// The terminal's width in columns; 0 when it cannot be told.
std::size_t largeurTerminal(int descripteur);

// Takes the prompt in `langue` for the wait that begins.
void preparerInvite(const Traduction& langue);

// Shows the prompt on `descripteur` and puts the cursor back on its first
// cell, for the terminal's width now, in one write when they fit together.
void montrerInvite(int descripteur);

}  // namespace invite_posix

#endif

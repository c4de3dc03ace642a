// How the bytes that a terminal sends are cut into key presses: one wait of
// the console takes one whole key, so an arrow or a function key, which a
// terminal sends as several bytes, is one step.
#ifndef SIMULATEUR_TOUCHES_H
#define SIMULATEUR_TOUCHES_H

#include <cstddef>

// The length in bytes of the first key in `octets`: an escape sequence, a
// UTF-8 character or a single byte. Gives 0 when the key may not be complete.
std::size_t longueurTouche(const unsigned char* octets, std::size_t n);

#endif

// The texts that a console shows of its own while it waits for a key, the
// same on every platform: the prompt, and what erases it on a terminal.
#ifndef SIMULATEUR_INVITE_H
#define SIMULATEUR_INVITE_H

#include <cstddef>

inline constexpr char invitePause[] = "Press any key to continue . . .";
inline constexpr std::size_t longueurInvite = sizeof invitePause - 1;

// Back to the start of the line, and erase it to its end.
inline constexpr char effacementLigne[] = "\r\033[K";
inline constexpr std::size_t longueurEffacement = sizeof effacementLigne - 1;

// Clears a terminal's screen and puts the cursor home.
inline constexpr char effacementEcran[] = "\033[H\033[2J";
inline constexpr std::size_t longueurEffacementEcran = sizeof effacementEcran - 1;

#endif

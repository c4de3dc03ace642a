// What a console writes of its own around the prompt of a wait, the same on
// every platform: what erases the prompt on a terminal, which depends on the
// columns of the prompt in the language chosen, and the clearing of the
// screen.
#ifndef SIMULATEUR_INVITE_H
#define SIMULATEUR_INVITE_H

#include <cstddef>
#include <string>

// Back to the start of the line, and erase it to its end.
inline constexpr char effacementLigne[] = "\r\033[K";
inline constexpr std::size_t longueurEffacement = sizeof effacementLigne - 1;

// Clears a terminal's screen and puts the cursor home.
inline constexpr char effacementEcran[] = "\033[H\033[2J";
inline constexpr std::size_t longueurEffacementEcran = sizeof effacementEcran - 1;

// The rows that `longueur` columns of text take from the start of a row on
// a screen `largeur` columns wide; 0 stands for a width that is unknown,
// taken as one row. Never less than one row.
std::size_t rangeesTexte(std::size_t longueur, std::size_t largeur);

// What erases a prompt of `colonnes` columns, shown from the start of a row,
// with the cursor still where the prompt left it: effacementLigne when it
// fits on one row or the width is unknown (0), else back to the start of the
// prompt's first row and erase to the end of the screen. A terminal keeps its cursor on
// the last row that it wrote to when the text ends in its last column.
std::string effacementInvite(std::size_t colonnes, std::size_t largeur);

// Where the cursor waits while a prompt of `colonnes` columns, shown from the
// start of a row on a screen `largeur` columns wide (0 when unknown), is on
// the screen: back on the prompt's first cell. Whatever a resize then does to
// the prompt's rows, wrapping them again at the new width or keeping them as
// they were, they start at the cursor and nothing follows them, so that
// effacementDepuisInvite takes them all back and nothing above them. Writes
// the bytes that move the cursor there into `tampon`, at most `taille`, with
// no allocation, so that a signal handler may call it; gives their number,
// 0 when they do not fit.
std::size_t retourInvite(char* tampon, std::size_t taille, std::size_t colonnes,
                         std::size_t largeur);

// Erases, from the first cell of a prompt where retourInvite left the
// cursor, the prompt's rows and the rest of the screen below them.
inline constexpr char effacementDepuisInvite[] = "\r\033[J";
inline constexpr std::size_t longueurEffacementDepuisInvite = sizeof effacementDepuisInvite - 1;

// A place on a screen, from its top left corner.
struct Case {
  std::size_t colonne = 0;
  std::size_t rangee = 0;
};

// Where `longueur` cells written one after another began, on a screen
// `largeur` columns wide that moves the cursor to the next row as soon as a
// row is full, as a console window does, when the cursor is at `fin` after
// them; never before the screen's first cell. A width that is unknown (0)
// takes the text as written on the cursor's row.
Case debutTexte(Case fin, std::size_t longueur, std::size_t largeur);

#endif

// What the platform layer decides on Windows from plain facts of its
// console, apart from the calls that gather them, so that the decisions have
// tests of their own whatever console the tests run in. Built for Windows
// alone.
#ifndef SIMULATEUR_CONSOLE_WINDOWS_H
#define SIMULATEUR_CONSOLE_WINDOWS_H

#include "utf8.h"

// The console as a run leaves it.
struct FinDeRun {
  // The processes attached to the console (GetConsoleProcessList); 0 when
  // there is no console.
  unsigned long processus = 0;
  bool entreeConsole = false;
  bool sortieConsole = false;
  bool erreurConsole = false;
  // A stop was asked: Ctrl-C, Ctrl-Break, the window closing.
  bool arret = false;
};

// True when the console was made for the program alone, as a double click in
// Explorer makes it, and shows what the run wrote: the window would close as
// the program ends, so the program waits for a key first. A stop asked by
// the user ends the program at once.
bool attendreAvantFermeture(const FinDeRun& fin);

// True when a key event is a key for a step: a key that gives a character,
// a navigation key or a function key; not a modifier, a lock, the Windows
// keys, the menu key nor any key of media or of the system alone. `enfoncee`
// tells a press from a release; `caractere` is the character it gives, 0
// for none; the codes are the virtual-key codes of Windows. A character typed as Alt and digits of
// the keypad comes with the release of Alt.
bool estToucheEtape(bool enfoncee, unsigned short codeVirtuel, wchar_t caractere);

// What standard error shows beyond ASCII: on a console, UTF-8 when its
// output code page is UTF-8 (65001), as preparer sets it, and ASCII alone
// when it could not be set; anywhere else (a file, a pipe), UTF-8, the
// program's output encoding on Windows, as its standard output is.
Affichage affichageErreurWindows(bool erreurConsole, unsigned codePageSortie);

#endif

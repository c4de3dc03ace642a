// The console layer: the wait for one key before each step, and the clearing
// of the screen.
//
// When the keys come from a terminal, a wait shows a prompt on that terminal
// (never on standard output), reads one key press without echo and without
// Enter, then erases the prompt. The terminal's settings are changed only for
// the time of a wait and are put back on every way out of it: a key, Ctrl-C,
// SIGTERM, SIGHUP, and across Ctrl-Z and fg. When the keys come from a pipe or
// a file, a wait takes one byte and shows nothing; once the input has ended,
// the waits return at once.
//
// Standard output is flushed before every wait that reads, so all earlier
// output is on the screen when the user is asked for a key.
#ifndef SIMULATEUR_CONSOLE_H
#define SIMULATEUR_CONSOLE_H

#include <cstddef>
#include <string>

#include <termios.h>

class Console {
 public:
  // Keys are read from the descriptor `entree`; the console does not own it.
  explicit Console(int entree);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Waits for one key. Returns false when a signal has asked the run to stop.
  bool pause();

  // Clears the screen and puts the cursor home when standard output is a
  // terminal; writes nothing otherwise.
  void effacer();

  // The console on standard input, shared by the whole process.
  static Console& processus();

  // Catches SIGINT, SIGTERM and SIGHUP (they end the run at its next step or
  // wait), SIGTSTP and SIGCONT (the terminal is put back while stopped) and
  // SIGQUIT (the terminal is put back before the default action).
  static void installerSignaux();

  // True once SIGINT, SIGTERM or SIGHUP has been received.
  static bool arretDemande();

  // The number of that signal, or 0.
  static int signalRecu();

 private:
  bool attendreOctets();
  bool pauseTerminal();
  bool pauseFlux();
  void entrerAttente(const struct termios& mode);
  void sortirAttente();
  void lireTouche();

  int entree;
  int invite = -1;
  bool entreeTerminal = false;
  bool sortieTerminal = false;
  bool finEntree = false;
  // Bytes of keys pressed ahead of time, each taken by a later wait.
  std::string enReserve;
};

// The length in bytes of the first key in `octets`: an escape sequence, a
// UTF-8 character or a single byte. Gives 0 when the key may not be complete.
std::size_t longueurTouche(const unsigned char* octets, std::size_t n);

#endif

// The console of a run: the key waits with their prompt, and the clearing
// of the screen. Each platform's file implements it; the run that makes a
// Console owns it.
//
// A Console reads keys from one input. When the keys come from a terminal or
// a console window, a wait shows a prompt on that terminal (never on standard
// output), takes one key press without echo and without Enter, then erases
// the prompt; the terminal's settings are changed only for the time of a wait
// and are put back on every way out of it. When the keys come from a pipe or
// a file, a wait takes one byte and shows nothing; once the input has ended,
// the waits return at once. Whoever waits asks first whether the wait may
// block (peutBloquer) and, if so, flushes standard output and the
// diagnostics held back, so that all earlier output is on the screen when
// the user is asked for a key; keys from a file, or a device such as
// /dev/null, never make the run wait.
#ifndef SIMULATEUR_CONSOLE_H
#define SIMULATEUR_CONSOLE_H

#include <memory>

#include "traduction.h"
#include "vue_machine.h"

namespace plateforme {

// The prompt of a wait, as a console's own pause says it, in English; a wait
// shows it in the console's language.
inline constexpr const char* invitePause = aTraduire("Press any key to continue . . .");

}  // namespace plateforme

class Console {
 public:
  // Keys are read from the descriptor `entree`; the console does not own it.
  // Its prompt is in `langue`.
  Console(int entree, Traduction langue);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // True when the next wait may block, or hand control to the page: the
  // caller then flushes its outputs before it. A wait never blocks after the
  // input has ended, nor for keys from a file or a device such as /dev/null
  // while standard output is no terminal: nobody is then at the screen.
  bool peutBloquer();

  // True when the waits show the machine: only then need the caller fill
  // in the view it hands them.
  bool montreMachine() const;

  // Waits for one key, with `vue` the machine as it stands. Returns false
  // when a stop has been asked for.
  bool pause(const VueMachine& vue = VueMachine());

  // Shows `vue`, the machine as a run leaves it, where no wait follows its
  // last step. A console in a terminal shows nothing.
  void montrer(const VueMachine& vue);

  // Clears the screen and puts the cursor home when standard output is a
  // terminal; writes nothing otherwise. The caller has flushed standard
  // output.
  void effacer();

 private:
  struct Etat;
  std::unique_ptr<Etat> etat;
};

#endif

// The platform layer: everything the program asks of the operating system.
// The key wait and its prompt, the clearing of the screen, the stop requests
// (signals, or console control events), the detection of a terminal and the
// raw writes of standard output, the arguments and the files all sit behind
// this one header. Each platform has its own implementation, chosen by the
// build: plateforme_posix.cc, plateforme_fichiers_posix.cc and
// plateforme_textes_posix.cc (Linux, macOS, the BSDs),
// plateforme_windows.cc and plateforme_fichiers_windows.cc and, for a web
// page built with emscripten, plateforme_web.cc with the POSIX files; the
// first of each holds
// the console and the stops, the second the arguments, the reading of the
// source and the whole writes, and on POSIX the third the help's part and
// the language. The rest of the program is the same
// everywhere and never includes a system header; the platform, for its
// part, knows nothing of the rest of the program but the plain data it is
// handed.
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
#ifndef SIMULATEUR_PLATEFORME_H
#define SIMULATEUR_PLATEFORME_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "traduction.h"

namespace plateforme {

// The prompt of a wait, as a console's own pause says it, in English; a wait
// shows it in the language chosen (see traduction.h).
inline constexpr const char* invitePause = aTraduire("Press any key to continue . . .");

// The language that the user reads, as this system tells it: the code of a
// catalogue built in (see traduction.h), or empty for English. On POSIX
// systems, the locale's variables as langueDesVariables reads them; on
// Windows, the user's interface language; in the page, the language that
// the page gives the module.
std::string langue();

// Prepares the process, once, before any output: the standard streams in
// binary mode, the stop requests caught, and a closed pipe reported as a
// failed write instead of ending the process in the middle of a wait.
void preparer();

// The program's arguments after its name, `argc` and `argv` as main got
// them, in UTF-8. On Windows they are read again from the wide command
// line, so that a name with accents comes through whatever the code page;
// elsewhere they are the bytes given.
std::vector<std::string> arguments(int argc, const char* const* argv);

// Opens the file named `nom`, in UTF-8, for reading its bytes, as
// std::fopen(nom, "rb") does, errno set on failure; on Windows by its wide
// name.
std::FILE* ouvrirLecture(const std::string& nom);

// True once the user or the system has asked the run to stop (Ctrl-C and the
// like). The run then ends at its next step or wait.
bool arretDemande();

// The exit status that the stop asks for, 128 + the signal's number as a
// POSIX shell shows it (130 for Ctrl-C); 0 while no stop was asked.
int statutArret();

// Writes the `n` bytes to the descriptor (1 for standard output, 2 for
// standard error), all of them, waiting while a pipe is full. Gives 0, or the
// errno value of the failure.
int ecrire(int descripteur, const char* octets, std::size_t n);

// Writes the `n` bytes as the whole content of the file at `chemin`, in
// UTF-8, without destroying what the name leads to. On POSIX systems
// /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N are written
// through that descriptor. A FIFO, a device or a terminal (on Windows NUL,
// CON or a pipe) is written into, as `> chemin` would; a FIFO is waited on
// until a reader opens it, or a stop is asked. Any other name is replaced
// whole or not at all, at the end of its symbolic links: the bytes go into
// a new file of the same folder, then renamed over it, so that a reader
// never sees half of them. Gives 0, or the errno value of the failure,
// which leaves a replaced file as it was.
int ecrireFichier(const std::string& chemin, const char* octets, std::size_t n);

// The descriptor that `chemin` names (/dev/stdout, /dev/stderr, /dev/fd/N
// or /proc/self/fd/N on POSIX systems), or -1 for any other name.
int descripteurNomme(const std::string& chemin);

// What a state file at `chemin` would overwrite that the run uses: the
// source named `source`, or the file that standard output or standard
// error goes to (a terminal or a device such as /dev/null aside, which is
// written into), whatever the spelling of either name. A name that leads to
// nothing yet, or to a descriptor, is neither.
enum class Partage { AUCUN, SOURCE, SORTIE };
Partage partageEtat(const std::string& chemin, const std::string& source);

// Tells the platform that a write to the descriptor `descripteur` failed
// with `erreur`. When the terminal there has gone (its line hung up, its
// window closed), the run stops as it stops on a hangup.
void noterEchecEcriture(int descripteur, int erreur);

// True when the stop asked for is a hangup: SIGHUP, a terminal that has
// gone, or on Windows the closing of the console window. The writes that
// fail then fail for that reason alone, and are not reported.
bool arretRaccroche();

// Ends the process as the stop asked for would have ended it, where that
// stop has a default action that no exit status gives (a core dump for
// SIGQUIT on POSIX systems); returns otherwise. Called once the run has
// ended and its state is written.
void finirArret();

// True when `erreur`, given by ecrire, says that the reader has gone away.
bool estTubeFerme(int erreur);

// Ends the process quietly, as a closed pipe ends a command-line tool here,
// with this status (or the signal it stands for).
[[noreturn]] void terminerTubeFerme();
inline constexpr int statutTubeFerme = 141;

// True when standard output is a terminal or a console window.
bool sortieEstTerminal();

// What the help text says that differs from one platform to another: the
// keys, the devices and the stops that exist there.
struct Aide {
  // Another spelling of -h and --help, as the platform's own commands take
  // it; empty where there is none.
  std::string_view autreOption;
  // How the steps are asked for, and how a run is recorded without keys:
  // whole lines, each ended by a line feed.
  std::string_view etapes;
  // The exit statuses of the run's stops, as lines of the table of statuses.
  std::string_view statutsArret;
};

// The help text's part for this platform.
const Aide& aide();

// True when standard output and standard error may be seen together: both
// lead to one file or pipe, or either is a terminal, or it cannot be told.
// A diagnostic must then come after the output written before it.
bool sortiesVuesEnsemble();

// Hands the platform one diagnostic or warning of the run as it is
// reported, as plain data: its severity, its place in the source (0 when
// unknown), the identifier of its message and the message itself. A page
// shows them beside the source; a console has nothing to do with them.
void noterDiagnostic(bool erreur, std::size_t ligne, std::size_t colonne,
                     std::string_view identifiant, std::string_view texte);

}  // namespace plateforme

// What a wait may show of the machine as it stands after the last step,
// as plain data: the views point into the run's own machine and texts, and
// are valid for the time of the wait. A console in a terminal ignores it; a
// page shows it beside the terminal.
struct VueMachine {
  std::int16_t D0 = 0;
  // The instruction register.
  std::string_view IR;
  // The program counter of the last fetch phase, when one was shown.
  bool compteurConnu = false;
  std::int32_t compteur = 0;
  // The source line of the entry just run; 0 when unknown.
  std::size_t ligne = 0;
  // The last MAR line and the last MBR line of the step just run, without
  // their line end; empty when it printed none.
  std::string_view MAR;
  std::string_view MBR;
  // The memory word that the last step stored into, or -1.
  std::int32_t motStocke = -1;
  // The machine's words; null when the wait is not part of a run, and the
  // other fields are then unset.
  const std::int16_t* memoire = nullptr;
  std::size_t tailleMemoire = 0;
};

class Console {
 public:
  // Keys are read from the descriptor `entree`; the console does not own it.
  explicit Console(int entree);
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

  // The console on standard input, shared by the whole process.
  static Console& processus();

 private:
  struct Etat;
  std::unique_ptr<Etat> etat;
};

#endif

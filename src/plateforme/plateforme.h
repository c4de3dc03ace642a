// The platform layer: the services of the operating system that the
// program asks for. The stop requests (signals, or console control events),
// the detection of a terminal and the raw writes of standard output, the
// arguments, the files and the process's end sit behind this header; the
// console (key waits, prompt, clearing of the screen) behind console.h, and
// what a page shows of the machine behind vue_machine.h. Each platform has
// its own implementation, chosen by the build: plateforme_posix.cc,
// plateforme_fichiers_posix.cc and plateforme_textes_posix.cc (Linux,
// macOS, the BSDs), plateforme_windows.cc, plateforme_fichiers_windows.cc
// and plateforme_etat_windows.cc and, for a web page built with emscripten,
// plateforme_web.cc with the POSIX files; the first of each holds the
// console and the stops, the second the arguments, the reading of the
// source and the whole writes, and the third the help's part and the
// language on POSIX (with invite_posix.cc for the prompt on a terminal) and
// the state file's whole write on Windows (with fichiers_windows.h for what
// it shares with the second), where plateforme_conseil_windows.cc gives the
// advice without a source. memoire_secours.cc, the same everywhere,
// keeps the memory set aside for a run out of memory.
// The rest of the program is the same everywhere and never includes a
// system header; the platform, for its part, knows nothing of the rest of
// the program but the plain data it is handed. The process-wide state that
// the platform keeps is only what the process has once: what the signal
// and control handlers touch (the stop flags, the wait under way and its
// prompt), the terminal's saved mode, and that memory.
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
#include "utf8.h"

namespace plateforme {

// The language that the user reads, as this system tells it: the code of a
// catalogue built in (see traduction.h), or empty for English. On POSIX
// systems, the locale's variables as langueDesVariables reads them; on
// Windows, the user's interface language; in the page, the language that
// the page gives the module.
std::string langue();

// What standard error shows of the characters beyond ASCII, for the words
// of the diagnostics. On POSIX systems, UTF-8 when the locale's characters
// are, as affichageDesVariables reads LC_ALL, LC_CTYPE and LANG; on
// Windows, UTF-8 unless standard error is a console whose output code page
// is another (preparer sets it to UTF-8); in the page, always UTF-8. Asked
// after preparer.
Affichage affichageErreur();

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

// What the platform advises a student who started the program without a
// source, New.asm missing, where the student could not tell what to do:
// the English text of the line that follows the diagnostic (for the
// catalogues), {0} standing for the folder of the examples that came with
// the program and {1} for the program's file name, both in UTF-8. On
// Windows, when the program has a console of its own, as a double click in
// Explorer makes it, and the folder `examples` stands beside the program;
// otherwise, and always on POSIX systems and in the page, none (an empty
// text).
struct ConseilSansSource {
  std::string_view modele;
  std::string dossierExemples;
  std::string programme;
};
ConseilSansSource conseilSansSource();

// Sets aside, once, memory for the end of a run out of memory: the first
// allocation that fails lets it go and is tried again, so that the
// exception that ends the run has room. False when even that memory could
// not be had.
bool reserverMemoireSecours();

// True when standard output and standard error may be seen together: both
// lead to one file or pipe, or either is a terminal, or it cannot be told.
// A diagnostic must then come after the output written before it.
bool sortiesVuesEnsemble();

// The grading of a class (plateforme_classe_posix.cc and
// plateforme_classe_windows.cc; the page has none).

// True where a class can be graded: not in the page.
bool classeDisponible();

// A folder directly in a class's folder: its name (UTF-8 on Windows, the
// bytes given elsewhere), and whether it is a symbolic link or a junction
// to a folder, which is listed but never followed.
struct DossierEleve {
  std::string nom;
  bool lien = false;
};

// Appends the folders directly in `dossier` to `dossiers`, in no order;
// any other entry is left out. Gives 0, or the errno value of the failure.
int listerDossiers(const std::string& dossier, std::vector<DossierEleve>& dossiers);

// What opening a student's source gave.
enum class OuvertureEleve { OUVERTE, ABSENTE, PAS_REGULIERE, HORS_DOSSIER, TROP_GRANDE, ILLISIBLE };
struct SourceEleve {
  OuvertureEleve ouverture = OuvertureEleve::ILLISIBLE;
  // The source, open for reading, the caller's to close, for OUVERTE.
  std::FILE* fichier = nullptr;
  // Its size in bytes, for OUVERTE and TROP_GRANDE.
  std::uint64_t taille = 0;
  // The errno value, for ILLISIBLE.
  int erreur = 0;
};

// Opens the file `nom` of the student's folder `eleve` of the class's
// folder `classe`, never waiting: a FIFO, a folder or a device is
// PAS_REGULIERE, a name whose links lead out of the student's folder
// HORS_DOSSIER, a file over `tailleMax` bytes TROP_GRANDE. What is judged
// is what was opened (its descriptor or handle), so that nothing can change
// between the check and the read. On Windows the names are given whole to
// the file system (\\?\), so that a folder named as a device (CON, nul.txt)
// is a folder.
SourceEleve ouvrirSourceEleve(const std::string& classe, const std::string& eleve,
                              const std::string& nom, std::uint64_t tailleMax);

// Makes the folder `chemin`, and those above it, where missing. Gives 0, or
// the errno value of the failure.
int creerDossiers(const std::string& chemin);

// Creates the regular file `nom` of the folder `dossier`, or empties the
// one there, for writing
// through ecrire, never following a link at its end nor writing into a
// FIFO or a device. Gives its descriptor, or -1 with errno set.
int ouvrirEcriture(const std::string& dossier, const std::string& nom);

// Closes a descriptor that ouvrirEcriture gave. Gives 0, or the errno value.
int fermerEcriture(int descripteur);

}  // namespace plateforme

#endif

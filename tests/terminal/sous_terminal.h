// Runs the built program on a pseudo-terminal, the way a shell runs a job:
// a small session leader owns the terminal and starts the program in a
// process group of its own, in the foreground. It reports every change of
// the program's state (stopped, continued, ended) back to the test, so that
// Ctrl-Z and fg behave as they do under a shell.
#ifndef SIMULATEUR_TESTS_SOUS_TERMINAL_H
#define SIMULATEUR_TESTS_SOUS_TERMINAL_H

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>
#include <termios.h>

struct Evenement {
  enum class Genre { arrete, repris, termine, tue };
  Genre genre;
  // The signal for arrete and tue, the exit status for termine.
  int valeur = 0;
  // The terminal's settings when the session leader saw the event, before
  // anything else could touch them.
  struct termios mode;
};

// "exit 0", "stopped by signal 20", ... or "nothing" for nullopt.
std::string decrire(const std::optional<Evenement>& evenement);

// The fields of `apres` that differ from `avant`, or "" when none does.
std::string differences(const struct termios& avant, const struct termios& apres);

// How the program is started on the terminal.
struct Lancement {
  // Standard output, or standard error, to a file instead of the terminal.
  bool sortieDansFichier = false;
  bool erreurDansFichier = false;
  // The program's arguments.
  std::vector<std::string> arguments;
};

class SousTerminal {
 public:
  using Duree = std::chrono::milliseconds;
  // A guard against a hang only: every wait ends on what it waits for.
  static constexpr Duree delaiParDefaut{std::chrono::minutes(3)};

  // Starts the program in a new folder holding `source` as New.asm. With
  // `sortieDansFichier`, its standard output goes to a file instead of the
  // terminal; standard input and standard error stay on the terminal.
  explicit SousTerminal(const std::string& source, bool sortieDansFichier = false);
  SousTerminal(const std::string& source, const Lancement& lancement);
  ~SousTerminal();
  SousTerminal(const SousTerminal&) = delete;
  SousTerminal& operator=(const SousTerminal&) = delete;

  // False when the pseudo-terminal or the processes could not be set up.
  bool demarre() const { return programme > 0; }
  pid_t pid() const { return programme; }

  // Sends bytes as if typed, all in one write.
  void taper(const std::string& octets);

  // Reads the terminal until `texte` has appeared `fois` times in all that
  // the terminal has shown. False when the time runs out first.
  bool attendreTexte(const std::string& texte, std::size_t fois = 1, Duree delai = delaiParDefaut);

  // Reads the terminal for `duree`.
  void lirePendant(Duree duree);

  // Reads the terminal until the program sleeps in a blocking call, then
  // takes all that has come. Once the program has shown the prompt of a
  // wait and no key has come since, that sleep is the wait itself: the
  // program has nothing more to show until a key. False when the program
  // stopped or ended first, or when the time runs out. Where the system does
  // not show whether a process sleeps, it only takes what has come.
  bool attendreQuIlAttende(Duree delai = delaiParDefaut);

  // The next change of the program's state; nullopt when none comes in time.
  std::optional<Evenement> attendreEvenement(Duree delai = delaiParDefaut);

  // Whether a change of state is waiting to be taken.
  bool evenementEnAttente() const { return !evenements.empty(); }

  // Everything the terminal has shown so far, byte for byte.
  const std::string& affiche() const { return recu; }
  std::size_t compter(const std::string& texte) const;

  // The terminal's settings before the program started, and now.
  const struct termios& modeInitial() const { return initial; }
  std::optional<struct termios> modeActuel() const;
  // Changes the terminal's settings, as a shell does when it takes the
  // terminal back from a stopped job.
  bool imposerMode(const struct termios& mode);

  // What the program wrote to its standard output file.
  std::string sortieFichier() const;
  // What the program wrote to its standard error file.
  std::string erreurFichier() const;
  // The file `nom` of the program's folder, empty when there is none.
  std::string fichierTravail(const std::string& nom) const;

  // Closes the terminal's master side, as a terminal window that closes
  // does: the terminal hangs up. The session leader outlives it, to report
  // how the program ended; what the program shows after it is lost.
  void fermer();

  // Waits, without reading the terminal, until the program sleeps in a
  // blocking call: once the terminal's buffer is full, a program that
  // writes to it sleeps in that write. False when the program stopped or
  // ended first, or when the time runs out.
  bool attendreBlocageSansLire(Duree delai = delaiParDefaut);

 private:
  bool pomper(std::chrono::steady_clock::time_point limite, const std::function<bool()>& fini);
  void prendreCeQuiEstLa();
  void lireMaitre();
  void lireRapport();

  std::string dossier;
  int maitre = -1;
  int rapport = -1;
  pid_t meneur = -1;
  pid_t programme = -1;
  bool fin = false;
  bool lectureMaitreFinie = false;
  struct termios initial {};
  std::string recu;
  std::deque<Evenement> evenements;
};

#endif

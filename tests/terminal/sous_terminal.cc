/*
 * Runs the simulator on a pseudo-terminal and lets a test type keys, read the screen and follow
 * the process. The child of forkpty leads the session: it forks the program, waits on it and sends
 * a fixed-size report through a pipe for its start, stops, resumes and end. The test's side holds
 * the master end and the pipe's read end; pomper polls both, adding screen output to recu and
 * reports to evenements until a condition holds. Most waits are built on pomper, and the
 * destructor uses it too, to see the program's end before it removes the leader.
 */
#include "sous_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "outils.h"
#include "processus.h"
#include "sommeil.h"

namespace fs = std::filesystem;

namespace {

// The kinds travel through the pipe as plain integers. debut is sent once, first, with the
// program's pid as its value; the others each translate one waitpid status.
enum Genre : int { debut, arrete, repris, termine, tue };

// One message from the session leader; small enough to be written whole.
struct Rapport {
  int genre;
  int valeur;
  struct termios mode;
};

void envoyer(int descripteur, int genre, int valeur, const struct termios& mode) {
  Rapport r;
  // Clearing the whole structure also sets its padding, so no uninitialised byte goes into the
  // pipe.
  std::memset(&r, 0, sizeof r);
  r.genre = genre;
  r.valeur = valeur;
  r.mode = mode;
  while (write(descripteur, &r, sizeof r) < 0 && errno == EINTR) {
  }
}

// The session leader, in the child of forkpty: the terminal is its
// controlling terminal and its standard input, output and error.
[[noreturn]] void mener(int rapport, const char* travail, const char* sortie, const char* erreur,
                        const std::vector<std::string>& arguments) {
  // The terminal's hangup must not end the leader: it still has to report
  // how the program ended.
  signal(SIGHUP, SIG_IGN);
  struct termios mode;
  std::memset(&mode, 0, sizeof mode);
  // Read before the fork, while the program cannot have changed anything; these settings reach the
  // test's side as initial.
  tcgetattr(STDIN_FILENO, &mode);
  const pid_t enfant = fork();
  if (enfant == 0) {
    // A job of its own in the foreground, as a shell would start it; its
    // group is then not orphaned, so SIGTSTP really stops it.
    setpgid(0, 0);
    // tcsetpgrp called from a background group raises SIGTTOU, which would stop this process
    // before it got the foreground.
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, getpid());
    // What a shell gives its jobs, whatever the test itself inherited.
    for (int numero : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) {
      signal(numero, SIG_DFL);
    }
    // A blocked signal stays blocked across fork and exec, so the mask is emptied as well as the
    // handlers reset.
    sigset_t aucun;
    sigemptyset(&aucun);
    sigprocmask(SIG_SETMASK, &aucun, nullptr);
    if (chdir(travail) != 0) {
      // _exit leaves without running the exit handlers or flushing the stdio buffers that were
      // copied from the test process.
      _exit(127);
    }
    if (sortie != nullptr) {
      const int fichier = open(sortie, O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fichier < 0 || dup2(fichier, STDOUT_FILENO) < 0) {
        _exit(127);
      }
      close(fichier);
    }
    if (erreur != nullptr) {
      const int fichier = open(erreur, O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fichier < 0 || dup2(fichier, STDERR_FILENO) < 0) {
        _exit(127);
      }
      close(fichier);
    }
    devenirSimulateur(arguments);
  }
  if (enfant < 0) {
    _exit(1);
  }
  // Parent and child both set the group, so it exists whichever runs first. If the child has
  // already done it, a failure here changes nothing.
  setpgid(enfant, enfant);
  envoyer(rapport, debut, enfant, mode);
  for (;;) {
    int etat = 0;
    // Without WUNTRACED and WCONTINUED only the end of the program would be returned, and stops
    // and resumes would go unreported.
    if (waitpid(enfant, &etat, WUNTRACED | WCONTINUED) < 0) {
      if (errno == EINTR) {
        continue;
      }
      _exit(1);
    }
    struct termios actuel = mode;
    // Once the terminal has hung up this call fails, and actuel keeps the starting settings copied
    // just above.
    tcgetattr(STDIN_FILENO, &actuel);
    if (WIFSTOPPED(etat)) {
      envoyer(rapport, arrete, WSTOPSIG(etat), actuel);
    } else if (WIFCONTINUED(etat)) {
      envoyer(rapport, repris, 0, actuel);
    } else if (WIFEXITED(etat)) {
      envoyer(rapport, termine, WEXITSTATUS(etat), actuel);
      _exit(0);
    } else if (WIFSIGNALED(etat)) {
      envoyer(rapport, tue, WTERMSIG(etat), actuel);
      _exit(0);
    }
  }
}

}  // namespace

// Turns an event, or its absence after a timeout, into one string, so a test compares a single
// value such as "exit 129" and a failure shows what came instead.
std::string decrire(const std::optional<Evenement>& evenement) {
  if (!evenement) {
    return "nothing";
  }
  switch (evenement->genre) {
    case Evenement::Genre::arrete:
      return "stopped by signal " + std::to_string(evenement->valeur);
    case Evenement::Genre::repris:
      return "continued";
    case Evenement::Genre::termine:
      return "exit " + std::to_string(evenement->valeur);
    case Evenement::Genre::tue:
      return "killed by signal " + std::to_string(evenement->valeur);
  }
  return "?";
}

// Compares the four flag words and the control characters, giving an empty string when they agree.
// A c_cc[6] that goes from 1 to 0 gives "c_cc[6] 0x1 -> 0x0; ": values are in hexadecimal, the
// index in decimal.
std::string differences(const struct termios& avant, const struct termios& apres) {
  std::ostringstream texte;
  texte << std::hex;
  const auto comparer = [&texte](const char* nom, unsigned long a, unsigned long b) {
    if (a != b) {
      texte << nom << " 0x" << a << " -> 0x" << b << "; ";
    }
  };
  comparer("c_iflag", avant.c_iflag, apres.c_iflag);
  comparer("c_oflag", avant.c_oflag, apres.c_oflag);
  comparer("c_cflag", avant.c_cflag, apres.c_cflag);
  comparer("c_lflag", avant.c_lflag, apres.c_lflag);
  for (std::size_t i = 0; i < NCCS; ++i) {
    comparer(("c_cc[" + std::to_string(i) + "]").c_str(), avant.c_cc[i], apres.c_cc[i]);
  }
  return texte.str();
}

SousTerminal::SousTerminal(const std::string& source, bool sortieDansFichier)
    : SousTerminal(source, Lancement{sortieDansFichier, false, {}}) {}

// Prepares the directory, starts the leader and waits for its first report. An early return leaves
// the members not yet reached unset, and the destructor tests each one before it releases it.
SousTerminal::SousTerminal(const std::string& source, const Lancement& lancement) {
  std::string modele = (fs::temp_directory_path() / "simulateur-terminal-XXXXXX").string();
  if (mkdtemp(modele.data()) == nullptr) {
    return;
  }
  dossier = modele;
  const std::string travail = dossier + "/travail";
  const std::string sortie = dossier + "/sortie";
  const std::string erreur = dossier + "/erreur";
  fs::create_directory(travail);
  std::ofstream(travail + "/New.asm", std::ios::binary) << source;

  int tube[2];
  if (pipe2(tube, O_CLOEXEC) != 0) {
    return;
  }
  meneur = forkpty(&maitre, nullptr, nullptr, nullptr);
  if (meneur == 0) {
    close(tube[0]);
    mener(tube[1], travail.c_str(), lancement.sortieDansFichier ? sortie.c_str() : nullptr,
          lancement.erreurDansFichier ? erreur.c_str() : nullptr, lancement.arguments);
  }
  // While this side held the write end too, reading the pipe would not reach end of file after the
  // leader's exit.
  close(tube[1]);
  rapport = tube[0];
  if (meneur < 0) {
    return;
  }
  pomper(std::chrono::steady_clock::now() + delaiParDefaut, [this] { return programme > 0; });
}

SousTerminal::~SousTerminal() {
  // The program is killed first and the leader last, because the leader has to reap the program
  // and report its end, which sets fin.
  if (programme > 0 && !fin) {
    kill(programme, SIGKILL);
  }
  if (meneur > 0) {
    pomper(std::chrono::steady_clock::now() + delaiParDefaut, [this] { return fin; });
    kill(meneur, SIGKILL);
    waitpid(meneur, nullptr, 0);
  }
  if (maitre >= 0) {
    close(maitre);
  }
  if (rapport >= 0) {
    close(rapport);
  }
  if (!dossier.empty()) {
    std::error_code ignore;
    fs::remove_all(dossier, ignore);
  }
}

// Loops because write may take only part of the bytes. When the terminal accepts no more, the rest
// is dropped without a word to the caller.
void SousTerminal::taper(const std::string& octets) {
  std::size_t ecrits = 0;
  while (ecrits < octets.size()) {
    const ssize_t n = write(maitre, octets.data() + ecrits, octets.size() - ecrits);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    ecrits += static_cast<std::size_t>(n);
  }
}

// Counts in everything received since the start, not since the last call: to wait for the third
// prompt, fois must be 3.
bool SousTerminal::attendreTexte(const std::string& texte, std::size_t fois, Duree delai) {
  return pomper(std::chrono::steady_clock::now() + delai, [&] { return compter(texte) >= fois; });
}

// The condition is never true, so the reading lasts the full time unless both the terminal and the
// pipe have ended.
void SousTerminal::lirePendant(Duree duree) {
  pomper(std::chrono::steady_clock::now() + duree, [] { return false; });
}

bool SousTerminal::attendreQuIlAttende(Duree delai) {
  const EtatProcessus etat =
      attendreSommeil(programme, std::chrono::steady_clock::now() + delai, [this] {
        // Draining the terminal between two looks at the process keeps it from filling, so the
        // program is not found asleep in a write held back by unread output.
        pomper(std::chrono::steady_clock::now() + Duree(1), [this] { return !evenements.empty(); });
        return evenements.empty();
      });
  if (etat == EtatProcessus::fini) {
    // The leader's report of the end is on its way.
    pomper(std::chrono::steady_clock::now() + delai, [this] { return !evenements.empty(); });
  }
  prendreCeQuiEstLa();
  // inconnu is accepted, so where the system does not show the state, true says only that no event
  // is pending.
  return evenements.empty() && (etat == EtatProcessus::endormi || etat == EtatProcessus::inconnu);
}

std::optional<Evenement> SousTerminal::attendreEvenement(Duree delai) {
  if (!pomper(std::chrono::steady_clock::now() + delai, [this] { return !evenements.empty(); })) {
    return std::nullopt;
  }
  const Evenement evenement = evenements.front();
  evenements.pop_front();
  if (evenement.genre == Evenement::Genre::termine || evenement.genre == Evenement::Genre::tue) {
    // The leader exits next; then the terminal gives up what is left.
    waitpid(meneur, nullptr, 0);
    // The leader is reaped and its pid may be reused, so the destructor must not signal or wait
    // for it.
    meneur = -1;
    // Reading goes on until the terminal ends, so that recu holds the program's last output when
    // the event is returned.
    pomper(std::chrono::steady_clock::now() + delai, [this] { return lectureMaitreFinie; });
  }
  return evenement;
}

// Counts without overlap: each search resumes after the whole match, so "aa" is found twice in
// "aaaa".
std::size_t SousTerminal::compter(const std::string& texte) const {
  std::size_t n = 0;
  for (std::size_t position = recu.find(texte); position != std::string::npos;
       position = recu.find(texte, position + texte.size())) {
    ++n;
  }
  return n;
}

std::optional<struct termios> SousTerminal::modeActuel() const {
  // On the master side the settings read are those of the terminal itself.
  struct termios mode;
  if (maitre < 0 || tcgetattr(maitre, &mode) != 0) {
    return std::nullopt;
  }
  return mode;
}

bool SousTerminal::imposerMode(const struct termios& mode) {
  return maitre >= 0 && tcsetattr(maitre, TCSANOW, &mode) == 0;
}

// A file that cannot be read gives the same empty string as an empty one.
std::string SousTerminal::sortieFichier() const {
  return lireFichier(dossier + "/sortie").value_or("");
}

std::string SousTerminal::erreurFichier() const {
  return lireFichier(dossier + "/erreur").value_or("");
}

std::string SousTerminal::fichierTravail(const std::string& nom) const {
  return lireFichier(dossier + "/travail/" + nom).value_or("");
}

// Closing the master side hangs up the line. Marking the reading as finished makes later polls
// skip the terminal while reports still come through the pipe.
void SousTerminal::fermer() {
  if (maitre >= 0) {
    close(maitre);
    maitre = -1;
  }
  lectureMaitreFinie = true;
}

bool SousTerminal::attendreBlocageSansLire(Duree delai) {
  const EtatProcessus etat =
      attendreSommeil(programme, std::chrono::steady_clock::now() + delai, [this] {
        // Only the pipe is watched: the screen output stays unread on purpose, so that the
        // terminal fills and the program sleeps in its write.
        struct pollfd attente = {rapport, POLLIN, 0};
        if (poll(&attente, 1, 1) > 0) {
          lireRapport();
        }
        return evenements.empty();
      });
  return evenements.empty() && (etat == EtatProcessus::endormi || etat == EtatProcessus::inconnu);
}

// Serves the terminal and the pipe until fini holds or limite passes. The condition is tested
// before the clock, so one already true succeeds even with no time left.
bool SousTerminal::pomper(std::chrono::steady_clock::time_point limite,
                          const std::function<bool()>& fini) {
  while (!fini()) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(
        limite - std::chrono::steady_clock::now());
    // With both sources ended nothing can change the condition any more, so waiting for the limit
    // would be useless.
    if (reste.count() <= 0 || (lectureMaitreFinie && rapport < 0)) {
      return fini();
    }
    // poll ignores a negative descriptor, which takes a finished source out of the wait.
    struct pollfd attentes[2] = {{lectureMaitreFinie ? -1 : maitre, POLLIN, 0},
                                 {rapport, POLLIN, 0}};
    const int r = poll(attentes, 2, static_cast<int>(reste.count()) + 1);
    if (r < 0 && errno != EINTR) {
      return fini();
    }
    if (r <= 0) {
      continue;
    }
    // Any flag counts, not just POLLIN: a hangup must reach read, which marks the end; otherwise
    // poll would keep returning at once.
    if (attentes[0].revents != 0) {
      lireMaitre();
    }
    if (attentes[1].revents != 0) {
      lireRapport();
    }
  }
  return true;
}

// Takes what the terminal and the session leader have sent, without waiting.
void SousTerminal::prendreCeQuiEstLa() {
  for (;;) {
    struct pollfd attentes[2] = {{lectureMaitreFinie ? -1 : maitre, POLLIN, 0},
                                 {rapport, POLLIN, 0}};
    // The loop ends because a source at its end is marked and then polled as -1, leaving nothing
    // ready.
    if (poll(attentes, 2, 0) <= 0) {
      return;
    }
    if (attentes[0].revents != 0) {
      lireMaitre();
    }
    if (attentes[1].revents != 0) {
      lireRapport();
    }
  }
}

void SousTerminal::lireMaitre() {
  char octets[4096];
  const ssize_t n = read(maitre, octets, sizeof octets);
  if (n > 0) {
    recu.append(octets, static_cast<std::size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    lectureMaitreFinie = true;
  }
}

void SousTerminal::lireRapport() {
  Rapport r;
  const ssize_t n = read(rapport, &r, sizeof r);
  // A read of 0 means that the leader has gone. The descriptor becomes -1, which pomper and the
  // destructor both test.
  if (n != static_cast<ssize_t>(sizeof r)) {
    close(rapport);
    rapport = -1;
    return;
  }
  switch (r.genre) {
    case debut:
      programme = r.valeur;
      initial = r.mode;
      break;
    case arrete:
      evenements.push_back({Evenement::Genre::arrete, r.valeur, r.mode});
      break;
    case repris:
      evenements.push_back({Evenement::Genre::repris, 0, r.mode});
      break;
    case termine:
      // fin is kept apart from the queue: the event may already have been taken when the
      // destructor asks whether the program still runs.
      fin = true;
      evenements.push_back({Evenement::Genre::termine, r.valeur, r.mode});
      break;
    case tue:
      fin = true;
      evenements.push_back({Evenement::Genre::tue, r.valeur, r.mode});
      break;
  }
}

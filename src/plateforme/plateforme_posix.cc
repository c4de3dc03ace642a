// The platform layer on POSIX systems (Linux, macOS, the BSDs), written to
// POSIX.1-2008 alone. A wait in a terminal puts it in non-canonical mode
// without echo, and the signal handlers put it back on Ctrl-C, SIGTERM,
// SIGHUP, Ctrl-\ and across Ctrl-Z and fg. A stopping signal wakes a wait
// through a pipe that its handler writes to, so that no signal can slip in
// between the test of the stop flag and the wait. A terminal that goes away
// (its window closed: a read that finds its end, or EIO) stops the run as
// SIGHUP does, whether or not SIGHUP itself comes.
#include "console.h"
#include "plateforme.h"
#include "vue_machine.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "invite.h"
#include "invite_posix.h"
#include "touches.h"
#include "traduction.h"

namespace {

using invite_posix::ecrireInvite;
using invite_posix::montrerInvite;
using invite_posix::preparerInvite;

// How long the rest of an escape sequence may take to arrive.
constexpr int attenteSuiteMillis = 50;

volatile std::sig_atomic_t signalArret = 0;

// The handlers of the stopping signals write to the second end; every wait
// also watches the first. The pipe is made at the first wait that blocks,
// before the stop flag is read: a handler that runs before then finds no
// pipe to write to, and that wait sees the flag.
int tubeReveil[2] = {-1, -1};

// What the signal handlers need to put the terminal back during a wait.
volatile std::sig_atomic_t attenteEnCours = 0;
int descripteurAttente = -1;
int descripteurInvite = -1;
struct termios modeOrigine;
struct termios modeAttente;
void surArret(int numero) {
  const int errnoSauve = errno;
  signalArret = numero;
  if (tubeReveil[1] >= 0) {
    const char octet = 0;
    // The end is non-blocking: a full pipe has woken the wait already.
    const ssize_t ignore = ::write(tubeReveil[1], &octet, 1);
    static_cast<void>(ignore);
  }
  errno = errnoSauve;
}

void installer(int numero, void (*action)(int), int options) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = action;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = options;
  sigaction(numero, &sa, nullptr);
}

// Puts the terminal back and erases the prompt, if a wait is under way.
void quitterAttente() {
  if (attenteEnCours) {
    tcsetattr(descripteurAttente, TCSANOW, &modeOrigine);
    ecrireInvite(descripteurInvite, effacementDepuisInvite, longueurEffacementDepuisInvite);
  }
}

// True when the terminal on `descripteur` has gone: its line hung up or its
// window closed. Every call on it then fails with EIO (ENXIO on some
// systems); a descriptor that is no terminal gives ENOTTY.
bool terminalParti(int descripteur) {
  struct termios mode;
  return tcgetattr(descripteur, &mode) != 0 && (errno == EIO || errno == ENXIO);
}

// True when a read of the terminal on `descripteur` that failed with
// `erreur` says that it has gone. While its window closes, a read may fail
// with EIO before the terminal itself answers so; in the foreground,
// nothing else makes a read fail with EIO (in the background, a process
// group without a controlling shell gets it too, on a terminal still there).
bool lectureSansTerminal(int descripteur, int erreur) {
  if (erreur != EIO && erreur != ENXIO) {
    return false;
  }
  return terminalParti(descripteur) || tcgetpgrp(descripteur) == getpgrp();
}

// The run stops as SIGHUP stops it, unless another stop came first.
void raccrocher() {
  if (signalArret == 0) {
    signalArret = SIGHUP;
  }
}

// Takes the default action of `numero` here and now.
void actionParDefaut(int numero) {
  installer(numero, SIG_DFL, 0);
  sigset_t masque;
  sigemptyset(&masque);
  sigaddset(&masque, numero);
  sigprocmask(SIG_UNBLOCK, &masque, nullptr);
  raise(numero);
}

void surSuspension(int) {
  const int errnoSauve = errno;
  quitterAttente();
  // Stop for real, then carry on from here on fg.
  actionParDefaut(SIGTSTP);
  sigset_t masque;
  sigemptyset(&masque);
  sigaddset(&masque, SIGTSTP);
  sigprocmask(SIG_BLOCK, &masque, nullptr);
  installer(SIGTSTP, surSuspension, SA_RESTART);
  if (attenteEnCours) {
    tcsetattr(descripteurAttente, TCSANOW, &modeAttente);
    montrerInvite(descripteurInvite);
  }
  errno = errnoSauve;
}

void surReprise(int) {
  const int errnoSauve = errno;
  if (attenteEnCours) {
    tcsetattr(descripteurAttente, TCSANOW, &modeAttente);
  }
  errno = errnoSauve;
}

// Keeps SIGTSTP and SIGCONT out while the terminal's mode and the flag that
// describes it disagree, so a stop never leaves the wait mode behind.
class SansSuspension {
 public:
  SansSuspension() {
    sigset_t masque;
    sigemptyset(&masque);
    sigaddset(&masque, SIGTSTP);
    sigaddset(&masque, SIGCONT);
    sigprocmask(SIG_BLOCK, &masque, &ancien);
  }
  ~SansSuspension() { sigprocmask(SIG_SETMASK, &ancien, nullptr); }
  SansSuspension(const SansSuspension&) = delete;
  SansSuspension& operator=(const SansSuspension&) = delete;

 private:
  sigset_t ancien;
};

// Without the pipe, a signal still ends a wait by interrupting poll; only
// one that comes just before poll is called may be missed.
void preparerTubeReveil() {
  if (::pipe(tubeReveil) != 0) {
    tubeReveil[0] = tubeReveil[1] = -1;
    return;
  }
  for (const int bout : tubeReveil) {
    fcntl(bout, F_SETFD, FD_CLOEXEC);
  }
  fcntl(tubeReveil[1], F_SETFL, fcntl(tubeReveil[1], F_GETFL) | O_NONBLOCK);
}

}  // namespace

namespace plateforme {

void preparer() {
  // No SA_RESTART, so that a wait wakes up; SA_RESETHAND, so that a second
  // signal ends the process at once if the first could not. Ctrl-\ too
  // only asks the run to stop, so that its state is written; its core dump
  // comes after (finirArret).
  for (int numero : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    installer(numero, surArret, SA_RESETHAND);
  }
  // A stop and its fg must not cut short a read or write of the program.
  installer(SIGTSTP, surSuspension, SA_RESTART);
  installer(SIGCONT, surReprise, SA_RESTART);
  // A closed pipe must show up as EPIPE on the write, so that the run can
  // stop cleanly instead of dying in the middle of a terminal wait.
  std::signal(SIGPIPE, SIG_IGN);
}

bool arretDemande() {
  return signalArret != 0;
}

int statutArret() {
  return signalArret != 0 ? 128 + signalArret : 0;
}

void noterEchecEcriture(int descripteur, int erreur) {
  if ((erreur == EIO || erreur == ENXIO) && terminalParti(descripteur)) {
    raccrocher();
  }
}

bool arretRaccroche() {
  return signalArret == SIGHUP;
}

void finirArret() {
  if (signalArret == SIGQUIT) {
    actionParDefaut(SIGQUIT);
  }
}

bool sortieEstTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

bool sortiesVuesEnsemble() {
  struct stat sortie;
  struct stat erreur;
  if (fstat(STDOUT_FILENO, &sortie) != 0 || fstat(STDERR_FILENO, &erreur) != 0) {
    return true;
  }
  if (isatty(STDOUT_FILENO) == 1 || isatty(STDERR_FILENO) == 1) {
    return true;
  }
  return sortie.st_dev == erreur.st_dev && sortie.st_ino == erreur.st_ino;
}

// A console shows a diagnostic as its line on standard error alone.
void noterDiagnostic(bool, std::size_t, std::size_t, std::string_view, std::string_view) {}

void noterPas(const VueMachine&, std::size_t, std::size_t) {}

}  // namespace plateforme

struct Console::Etat {
  bool attendreOctets();
  bool pauseTerminal();
  bool pauseFlux();
  void entrerAttente(const struct termios& mode);
  void sortirAttente();
  void lireTouche();
  std::size_t premiereTouche() const {
    return longueurTouche(reinterpret_cast<const unsigned char*>(enReserve.data()),
                          enReserve.size());
  }

  Traduction langue;
  int entree = -1;
  int invite = -1;
  bool entreeTerminal = false;
  bool sortieTerminal = false;
  bool finEntree = false;
  // Neither the keys nor the output are a person's: a wait never blocks, so
  // standard output need not be flushed before it.
  bool sansAttente = false;
  // Bytes of keys pressed ahead of time, each taken by a later wait.
  std::string enReserve;
};

Console::Console(int entree, Traduction langue) : etat(new Etat) {
  etat->langue = langue;
  etat->entree = entree;
  etat->sortieTerminal = plateforme::sortieEstTerminal();
  // Nothing can ever be read from a write-only descriptor, and a pipe's
  // write end would never even report the error.
  const int mode = fcntl(entree, F_GETFL);
  if (mode < 0 || (mode & O_ACCMODE) == O_WRONLY) {
    etat->finEntree = true;
    return;
  }
  etat->entreeTerminal = isatty(entree) == 1;
  // A file, or a device like /dev/null, gives its bytes without waiting:
  // nobody is then waiting on the screen before a step.
  struct stat genre;
  etat->sansAttente = !etat->entreeTerminal && fstat(entree, &genre) == 0 &&
                      (S_ISREG(genre.st_mode) || S_ISCHR(genre.st_mode)) && !etat->sortieTerminal;
  if (etat->entreeTerminal) {
    etat->invite = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  }
}

Console::~Console() {
  if (etat->invite >= 0) {
    ::close(etat->invite);
  }
}

bool Console::peutBloquer() {
  return signalArret == 0 && !etat->finEntree && !etat->sansAttente;
}

bool Console::montreMachine() const {
  return false;
}

bool Console::pause(const VueMachine&) {
  if (signalArret != 0) {
    return false;
  }
  if (etat->finEntree) {
    return true;
  }
  return etat->entreeTerminal ? etat->pauseTerminal() : etat->pauseFlux();
}

void Console::montrer(const VueMachine&) {}

void Console::effacer() {
  if (etat->sortieTerminal) {
    static_cast<void>(plateforme::ecrire(STDOUT_FILENO, effacementEcran, longueurEffacementEcran));
  }
}

// Blocks until `entree` can be read or a stopping signal arrives. False on
// a signal.
bool Console::Etat::attendreOctets() {
  // Made at the first wait, before the flag is read: a run that never waits
  // never needs it.
  if (tubeReveil[0] < 0) {
    preparerTubeReveil();
  }
  while (signalArret == 0) {
    struct pollfd attente[2] = {{entree, POLLIN, 0}, {tubeReveil[0], POLLIN, 0}};
    const int r = poll(attente, 2, -1);
    if (signalArret != 0) {
      break;
    }
    // An error or a hang-up also means that a read will not block: the read
    // then tells what happened.
    if ((r > 0 && attente[0].revents != 0) || (r < 0 && errno != EINTR)) {
      return true;
    }
  }
  return false;
}

bool Console::Etat::pauseFlux() {
  if (!sansAttente && !attendreOctets()) {
    return false;
  }
  char octet;
  ssize_t r;
  do {
    r = ::read(entree, &octet, 1);
  } while (r < 0 && errno == EINTR && signalArret == 0);
  if (r != 1) {
    finEntree = true;
  }
  return signalArret == 0;
}

bool Console::Etat::pauseTerminal() {
  if (premiereTouche() == 0) {
    struct termios mode;
    if (tcgetattr(entree, &mode) != 0) {
      if (errno == EIO || errno == ENXIO) {
        raccrocher();
        return false;
      }
      if (enReserve.empty()) {
        entreeTerminal = false;
        return pauseFlux();
      }
    } else {
      entrerAttente(mode);
      lireTouche();
      sortirAttente();
    }
    if (signalArret != 0) {
      return false;
    }
  }
  std::size_t longueur = premiereTouche();
  if (longueur == 0) {
    longueur = enReserve.size();
  }
  enReserve.erase(0, longueur);
  return true;
}

void Console::Etat::entrerAttente(const struct termios& mode) {
  SansSuspension sansSuspension;
  modeOrigine = mode;
  modeAttente = mode;
  modeAttente.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  modeAttente.c_cc[VMIN] = 1;
  modeAttente.c_cc[VTIME] = 0;
  descripteurAttente = entree;
  descripteurInvite = invite;
  preparerInvite(langue);
  attenteEnCours = 1;
  // The mode comes first: a key pressed as soon as the prompt shows must
  // not be echoed.
  tcsetattr(entree, TCSANOW, &modeAttente);
  montrerInvite(invite);
}

void Console::Etat::sortirAttente() {
  SansSuspension sansSuspension;
  tcsetattr(entree, TCSANOW, &modeOrigine);
  attenteEnCours = 0;
  ecrireInvite(invite, effacementDepuisInvite, longueurEffacementDepuisInvite);
}

// Reads until the reserve starts with a whole key, waiting as long as it
// takes for the first byte but only briefly for the rest of a sequence.
void Console::Etat::lireTouche() {
  unsigned char octets[64];
  while (enReserve.empty()) {
    if (!attendreOctets()) {
      return;
    }
    const ssize_t r = ::read(entree, octets, sizeof octets);
    if (r < 0 && errno == EINTR) {
      continue;
    }
    if (r <= 0) {
      // A terminal without ICANON gives no end of file of its own: it has
      // gone, and no key will ever come.
      if (r == 0 || lectureSansTerminal(entree, errno)) {
        raccrocher();
      } else {
        finEntree = true;
      }
      return;
    }
    enReserve.append(reinterpret_cast<const char*>(octets), static_cast<std::size_t>(r));
  }
  while (premiereTouche() == 0) {
    struct pollfd attente = {entree, POLLIN, 0};
    if (poll(&attente, 1, attenteSuiteMillis) <= 0) {
      return;
    }
    const ssize_t suite = ::read(entree, octets, sizeof octets);
    if (suite <= 0) {
      return;
    }
    enReserve.append(reinterpret_cast<const char*>(octets), static_cast<std::size_t>(suite));
  }
}

#include "console.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char invitePause[] = "Press any key to continue . . .";
const char effacementLigne[] = "\r\033[K";
// How long the rest of an escape sequence may take to arrive.
constexpr int attenteSuiteMillis = 50;

volatile std::sig_atomic_t signalArret = 0;

// What the signal handlers need to put the terminal back during a wait.
volatile std::sig_atomic_t attenteEnCours = 0;
int descripteurAttente = -1;
int descripteurInvite = -1;
struct termios modeOrigine;
struct termios modeAttente;

void ecrireTout(int descripteur, const char* texte, std::size_t n) {
  while (n > 0) {
    const ssize_t ecrits = ::write(descripteur, texte, n);
    if (ecrits < 0 && errno == EINTR) {
      continue;
    }
    if (ecrits <= 0) {
      return;
    }
    texte += ecrits;
    n -= static_cast<std::size_t>(ecrits);
  }
}

void surArret(int numero) {
  signalArret = numero;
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
    ecrireTout(descripteurInvite, effacementLigne, sizeof effacementLigne - 1);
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
    ecrireTout(descripteurInvite, invitePause, sizeof invitePause - 1);
  }
  errno = errnoSauve;
}

// Ctrl-\ keeps its default action, a core dump, but not in wait mode.
void surAbandon(int numero) {
  quitterAttente();
  actionParDefaut(numero);
}

void surReprise(int) {
  const int errnoSauve = errno;
  if (attenteEnCours) {
    tcsetattr(descripteurAttente, TCSANOW, &modeAttente);
  }
  errno = errnoSauve;
}

bool estContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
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

std::size_t premiereTouche(const std::string& octets) {
  return longueurTouche(reinterpret_cast<const unsigned char*>(octets.data()), octets.size());
}

}  // namespace

std::size_t longueurTouche(const unsigned char* octets, std::size_t n) {
  if (n == 0) {
    return 0;
  }
  const unsigned char premier = octets[0];
  if (premier == 0x1B) {
    if (n == 1) {
      return 0;
    }
    if (octets[1] == 'O') {
      return n >= 3 ? 3 : 0;
    }
    if (octets[1] != '[') {
      return 2;
    }
    // The Linux console sends ESC [ [ A and the like for F1 to F5.
    if (n >= 3 && octets[2] == '[') {
      return n >= 4 ? 4 : 0;
    }
    for (std::size_t i = 2; i < n; ++i) {
      if (octets[i] >= 0x40 && octets[i] <= 0x7E) {
        return i + 1;
      }
      if (octets[i] < 0x20 || octets[i] > 0x3F) {
        return i;
      }
    }
    return 0;
  }
  std::size_t longueur = 1;
  if (premier >= 0xC2 && premier <= 0xDF) {
    longueur = 2;
  } else if (premier >= 0xE0 && premier <= 0xEF) {
    longueur = 3;
  } else if (premier >= 0xF0 && premier <= 0xF4) {
    longueur = 4;
  }
  for (std::size_t i = 1; i < longueur; ++i) {
    if (i >= n) {
      return 0;
    }
    if (!estContinuation(octets[i])) {
      return 1;
    }
  }
  return longueur;
}

Console::Console(int entree) : entree(entree) {
  sortieTerminal = isatty(STDOUT_FILENO) == 1;
  // Nothing can ever be read from a write-only descriptor, and a pipe's
  // write end would never even report the error.
  const int etat = fcntl(entree, F_GETFL);
  if (etat < 0 || (etat & O_ACCMODE) == O_WRONLY) {
    finEntree = true;
    return;
  }
  entreeTerminal = isatty(entree) == 1;
  if (entreeTerminal) {
    invite = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  }
}

Console::~Console() {
  if (invite >= 0) {
    ::close(invite);
  }
}

Console& Console::processus() {
  static Console console(STDIN_FILENO);
  return console;
}

void Console::installerSignaux() {
  // No SA_RESTART, so that a wait wakes up; SA_RESETHAND, so that a second
  // signal ends the process at once if the first could not.
  for (int numero : {SIGINT, SIGTERM, SIGHUP}) {
    installer(numero, surArret, SA_RESETHAND);
  }
  // A stop and its fg must not cut short a read or write of the program;
  // the wait wakes up anyway, as ppoll is never restarted.
  installer(SIGTSTP, surSuspension, SA_RESTART);
  installer(SIGCONT, surReprise, SA_RESTART);
  installer(SIGQUIT, surAbandon, 0);
}

bool Console::arretDemande() {
  return signalArret != 0;
}

int Console::signalRecu() {
  return signalArret;
}

bool Console::pause() {
  if (signalArret != 0) {
    return false;
  }
  if (finEntree) {
    return true;
  }
  std::cout.flush();
  return entreeTerminal ? pauseTerminal() : pauseFlux();
}

void Console::effacer() {
  if (sortieTerminal) {
    std::cout << "\033[H\033[2J";
    std::cout.flush();
  }
}

// Blocks until `entree` can be read or a stopping signal arrives, with no
// window in which the signal could be missed. False on a signal.
bool Console::attendreOctets() {
  sigset_t arrets;
  sigset_t ancien;
  sigemptyset(&arrets);
  for (int numero : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&arrets, numero);
  }
  sigprocmask(SIG_BLOCK, &arrets, &ancien);
  bool pret = false;
  while (signalArret == 0) {
    struct pollfd attente = {entree, POLLIN, 0};
    const int r = ppoll(&attente, 1, nullptr, &ancien);
    if (r > 0 || (r < 0 && errno != EINTR)) {
      pret = true;
      break;
    }
  }
  sigprocmask(SIG_SETMASK, &ancien, nullptr);
  return pret && signalArret == 0;
}

bool Console::pauseFlux() {
  if (!attendreOctets()) {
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

bool Console::pauseTerminal() {
  if (premiereTouche(enReserve) == 0) {
    struct termios mode;
    if (tcgetattr(entree, &mode) != 0) {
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
  std::size_t longueur = premiereTouche(enReserve);
  if (longueur == 0) {
    longueur = enReserve.size();
  }
  enReserve.erase(0, longueur);
  return true;
}

void Console::entrerAttente(const struct termios& mode) {
  SansSuspension sansSuspension;
  modeOrigine = mode;
  modeAttente = mode;
  modeAttente.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  modeAttente.c_cc[VMIN] = 1;
  modeAttente.c_cc[VTIME] = 0;
  descripteurAttente = entree;
  descripteurInvite = invite;
  attenteEnCours = 1;
  // The mode comes first: a key pressed as soon as the prompt shows must
  // not be echoed.
  tcsetattr(entree, TCSANOW, &modeAttente);
  ecrireTout(invite, invitePause, sizeof invitePause - 1);
}

void Console::sortirAttente() {
  SansSuspension sansSuspension;
  tcsetattr(entree, TCSANOW, &modeOrigine);
  attenteEnCours = 0;
  ecrireTout(invite, effacementLigne, sizeof effacementLigne - 1);
}

// Reads until the reserve starts with a whole key, waiting as long as it
// takes for the first byte but only briefly for the rest of a sequence.
void Console::lireTouche() {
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
      finEntree = true;
      return;
    }
    enReserve.append(reinterpret_cast<const char*>(octets), static_cast<std::size_t>(r));
  }
  while (premiereTouche(enReserve) == 0) {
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

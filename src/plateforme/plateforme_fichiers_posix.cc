// The platform layer's files on POSIX systems: the arguments as given, the
// source opened by its name, the writes of standard output, standard error
// and the state file, whole, across interruptions and full pipes, and the
// quiet end of a run whose reader went away. The state file never destroys
// what its name leads to: a descriptor's name is written through that
// descriptor, a FIFO or a device is written into, and a regular file, at the
// end of its symbolic links, is replaced whole.
#include "plateforme.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Closes `descripteur`, an interruption aside; gives 0 or the errno value.
int fermer(int descripteur) {
  return ::close(descripteur) != 0 && errno != EINTR ? errno : 0;
}

// Writes into the FIFO, device or terminal at `chemin`, as `> chemin` would,
// never replacing it. A FIFO is waited on until a reader opens it, or a
// stop is asked.
int ecrireDans(const std::string& chemin, bool fifo, const char* octets, std::size_t n) {
  int d;
  for (;;) {
    d = ::open(chemin.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (d >= 0) {
      break;
    }
    if (errno == EINTR) {
      continue;
    }
    if (!fifo || errno != ENXIO) {
      return errno;
    }
    // No reader yet. A stop, asked before or during the wait, ends it; its
    // signal cuts the sleep short.
    if (plateforme::arretDemande()) {
      return EINTR;
    }
    const struct timespec pause = {0, 20 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  const int drapeaux = ::fcntl(d, F_GETFL);
  int erreur = 0;
  if (drapeaux < 0 || ::fcntl(d, F_SETFL, drapeaux & ~O_NONBLOCK) < 0) {
    erreur = errno;
  }
  if (erreur == 0) {
    erreur = plateforme::ecrire(d, octets, n);
  }
  const int fermeture = fermer(d);
  return erreur != 0 ? erreur : fermeture;
}

// The file that `chemin` leads to through its chain of symbolic links, each
// relative link read against its own folder: a regular file, or a name
// where none exists yet.
int resoudreLiens(const std::string& chemin, std::string& cible) {
  cible = chemin;
  for (int sauts = 0; sauts < 40; ++sauts) {
    struct stat etat;
    if (::lstat(cible.c_str(), &etat) != 0 || !S_ISLNK(etat.st_mode)) {
      return 0;
    }
    std::string lien(static_cast<std::size_t>(etat.st_size > 0 ? etat.st_size : 0) + 256, '\0');
    const ssize_t lus = ::readlink(cible.c_str(), lien.data(), lien.size());
    if (lus < 0) {
      return errno;
    }
    if (static_cast<std::size_t>(lus) >= lien.size()) {
      // The link changed under us: read it again.
      continue;
    }
    lien.resize(static_cast<std::size_t>(lus));
    if (lien.empty()) {
      return ENOENT;
    }
    if (lien[0] == '/') {
      cible = lien;
    } else {
      const std::size_t barre = cible.rfind('/');
      cible = (barre == std::string::npos ? std::string() : cible.substr(0, barre + 1)) + lien;
    }
  }
  return ELOOP;
}

// Replaces the regular file `cible`, or creates it, whole or not at all:
// the bytes go into a new file of an unpredictable name in the same folder,
// with the mode of the file replaced, on the disk before it is renamed.
int remplacer(const std::string& cible, const char* octets, std::size_t n) {
  mode_t mode;
  struct stat etat;
  if (::stat(cible.c_str(), &etat) == 0) {
    mode = etat.st_mode & 07777;
  } else {
    mode = ::umask(0);
    ::umask(mode);
    mode = 0666 & ~mode;
  }
  std::string temporaire = cible + ".tmp-XXXXXX";
  int d;
  do {
    d = ::mkstemp(temporaire.data());
  } while (d < 0 && errno == EINTR);
  if (d < 0) {
    return errno;
  }
  int erreur = 0;
  if (::fcntl(d, F_SETFD, FD_CLOEXEC) < 0 || ::fchmod(d, mode) != 0) {
    erreur = errno;
  }
  if (erreur == 0) {
    erreur = plateforme::ecrire(d, octets, n);
  }
  if (erreur == 0) {
    while (::fsync(d) != 0) {
      // A file system without fsync has nothing to flush.
      if (errno != EINTR) {
        erreur = errno == EINVAL ? 0 : errno;
        break;
      }
    }
  }
  const int fermeture = fermer(d);
  if (erreur == 0) {
    erreur = fermeture;
  }
  if (erreur == 0 && ::rename(temporaire.c_str(), cible.c_str()) != 0) {
    erreur = errno;
  }
  if (erreur != 0) {
    ::unlink(temporaire.c_str());
  }
  return erreur;
}

}  // namespace

namespace plateforme {

std::vector<std::string> arguments(int argc, const char* const* argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

std::FILE* ouvrirLecture(const std::string& nom) {
  return std::fopen(nom.c_str(), "rb");
}

int ecrire(int descripteur, const char* octets, std::size_t n) {
  while (n > 0) {
    const ssize_t ecrits = ::write(descripteur, octets, n);
    if (ecrits < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Whoever started us may have left the descriptor non-blocking: a
        // full pipe is then no failure, only a reader slower than we are.
        struct pollfd attente = {descripteur, POLLOUT, 0};
        if (poll(&attente, 1, -1) >= 0 || errno == EINTR) {
          continue;
        }
      }
      return errno;
    }
    octets += ecrits;
    n -= static_cast<std::size_t>(ecrits);
  }
  return 0;
}

int descripteurNomme(const std::string& chemin) {
  if (chemin == "/dev/stdout") {
    return 1;
  }
  if (chemin == "/dev/stderr") {
    return 2;
  }
  std::string_view numero;
  for (std::string_view prefixe : {"/dev/fd/", "/proc/self/fd/"}) {
    if (chemin.compare(0, prefixe.size(), prefixe) == 0) {
      numero = std::string_view(chemin).substr(prefixe.size());
      break;
    }
  }
  if (numero.empty()) {
    return -1;
  }
  long valeur = 0;
  for (char c : numero) {
    if (c < '0' || c > '9') {
      return -1;
    }
    valeur = valeur * 10 + (c - '0');
    if (valeur > INT_MAX) {
      return -1;
    }
  }
  return static_cast<int>(valeur);
}

Partage partageEtat(const std::string& chemin, const std::string& source) {
  struct stat etat;
  if (descripteurNomme(chemin) >= 0 || ::stat(chemin.c_str(), &etat) != 0) {
    return Partage::AUCUN;
  }
  const auto meme = [&etat](const struct stat& autre) {
    return autre.st_dev == etat.st_dev && autre.st_ino == etat.st_ino;
  };
  struct stat autre;
  if (::stat(source.c_str(), &autre) == 0 && meme(autre)) {
    return Partage::SOURCE;
  }
  // A terminal or /dev/null shared with an output is written into, not
  // replaced: `> /dev/null` is no mistake.
  if (S_ISCHR(etat.st_mode)) {
    return Partage::AUCUN;
  }
  for (int descripteur : {1, 2}) {
    if (::fstat(descripteur, &autre) == 0 && meme(autre)) {
      return Partage::SORTIE;
    }
  }
  return Partage::AUCUN;
}

int ecrireFichier(const std::string& chemin, const char* octets, std::size_t n) {
  const int descripteur = descripteurNomme(chemin);
  if (descripteur >= 0) {
    if (::fcntl(descripteur, F_GETFD) < 0) {
      return errno;
    }
    return ecrire(descripteur, octets, n);
  }
  struct stat etat;
  if (::stat(chemin.c_str(), &etat) == 0 && !S_ISREG(etat.st_mode)) {
    return ecrireDans(chemin, S_ISFIFO(etat.st_mode), octets, n);
  }
  std::string cible;
  const int erreur = resoudreLiens(chemin, cible);
  if (erreur != 0) {
    return erreur;
  }
  return remplacer(cible, octets, n);
}

bool estTubeFerme(int erreur) {
  return erreur == EPIPE;
}

void terminerTubeFerme() {
  // A mask inherited from the parent may block it; raise would then only
  // leave it pending.
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t masque;
  sigemptyset(&masque);
  sigaddset(&masque, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &masque, nullptr);
  std::raise(SIGPIPE);
  std::_Exit(128 + SIGPIPE);
}

}  // namespace plateforme

// The platform layer's files on POSIX systems: the arguments as given, the
// source opened by its name, and the writes of standard output, standard
// error and the state file, whole, across interruptions and full pipes, and
// the quiet end of a run whose reader went away.
#include "plateforme.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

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

int remplacerFichier(const std::string& chemin, const char* octets, std::size_t n) {
  const std::string temporaire = chemin + ".tmp-" + std::to_string(getpid());
  int d;
  do {
    d = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (d < 0 && errno == EINTR);
  if (d < 0) {
    return errno;
  }
  int erreur = ecrire(d, octets, n);
  if (::close(d) != 0 && erreur == 0 && errno != EINTR) {
    erreur = errno;
  }
  if (erreur == 0 && ::rename(temporaire.c_str(), chemin.c_str()) != 0) {
    erreur = errno;
  }
  if (erreur != 0) {
    ::unlink(temporaire.c_str());
  }
  return erreur;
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

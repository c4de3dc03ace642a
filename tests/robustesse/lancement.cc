#include "lancement.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "outils.h"
#include "processus.h"
#include "sommeil.h"

namespace fs = std::filesystem;

namespace {

// Standard error's bound when standard output is not a file: a run that went
// on after a failed write would write a diagnostic per step, far past this,
// and SIGXFSZ then ends it long before the disk is full.
constexpr rlim_t erreurMaxOctets = 1u << 20;

void preparerEnfant(const Consignes& consignes, const fs::path& travail, const fs::path& erreur,
                    const fs::path& sortie, int tubeEcriture, const fs::path& memoire) {
  // Its own group, so that a timeout ends the helper and the program alike.
  setpgid(0, 0);
  const int in = open("/dev/null", O_RDONLY);
  const int err = open(erreur.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int out = -1;
  switch (consignes.destination) {
    case Destination::fichier:
      out = open(sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      break;
    case Destination::pleine:
      out = open("/dev/full", O_WRONLY);
      break;
    case Destination::tube:
      out = tubeEcriture;
      if (consignes.tubeNonBloquant) {
        fcntl(out, F_SETFL, fcntl(out, F_GETFL) | O_NONBLOCK);
      }
      break;
    case Destination::fermee:
      break;
  }
  if ((out < 0 && consignes.destination != Destination::fermee) || in < 0 || err < 0 ||
      dup2(in, 0) < 0 || dup2(err, 2) < 0 || chdir(travail.c_str()) != 0) {
    _exit(127);
  }
  if (out >= 0) {
    if (dup2(out, 1) < 0) {
      _exit(127);
    }
    if (out != 1) {
      close(out);
    }
  } else {
    close(1);
  }
  if (consignes.destination != Destination::fichier) {
    const struct rlimit fichiers = {erreurMaxOctets, erreurMaxOctets};
    const struct rlimit sansCore = {0, 0};
    if (setrlimit(RLIMIT_FSIZE, &fichiers) != 0 || setrlimit(RLIMIT_CORE, &sansCore) != 0) {
      _exit(127);
    }
  }
  std::signal(SIGPIPE, consignes.sigpipeIgnore ? SIG_IGN : SIG_DFL);
  sigset_t masque;
  sigemptyset(&masque);
  if (consignes.sigpipeBloque) {
    sigaddset(&masque, SIGPIPE);
  }
  sigprocmask(SIG_SETMASK, &masque, nullptr);
  if (consignes.limiteFichierOctets > 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t octets = static_cast<rlim_t>(consignes.limiteFichierOctets);
    const struct rlimit limite = {octets, octets};
    if (setrlimit(RLIMIT_FSIZE, &limite) != 0) {
      _exit(127);
    }
  }
  if (consignes.mesurerMemoire && memoireMesurable) {
    execl(MESUREUR, MESUREUR, memoire.c_str(), SIMULATEUR, static_cast<char*>(nullptr));
    _exit(127);
  }
  devenirSimulateur(consignes.arguments);
}

// Reads as `head -n` does: stops after `lignes` line ends, then closes. Gives
// up at `limite`, so that a program that hangs cannot hang the test.
std::string lireLignes(int descripteur, std::size_t lignes,
                       std::chrono::steady_clock::time_point limite) {
  std::string lu;
  std::size_t vues = 0;
  char bloc[4096];
  while (vues < lignes) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(
        limite - std::chrono::steady_clock::now());
    if (reste.count() <= 0) {
      break;
    }
    struct pollfd attente = {descripteur, POLLIN, 0};
    const int pret = poll(&attente, 1, static_cast<int>(reste.count()));
    if (pret < 0 && errno == EINTR) {
      continue;
    }
    if (pret <= 0) {
      break;
    }
    const ssize_t n = read(descripteur, bloc, sizeof bloc);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    ssize_t i = 0;
    while (i < n && vues < lignes) {
      if (bloc[i++] == '\n') {
        ++vues;
      }
    }
    lu.append(bloc, static_cast<std::size_t>(i));
  }
  close(descripteur);
  return lu;
}

}  // namespace

Lancement lancer(const std::string& source, const Consignes& consignes) {
  Lancement resultat;
  std::string modele = (fs::temp_directory_path() / "simulateur-robustesse-XXXXXX").string();
  if (mkdtemp(modele.data()) == nullptr) {
    return resultat;
  }
  const fs::path racine(modele);
  const fs::path travail = racine / "travail";
  fs::create_directory(travail);
  {
    std::ofstream fichier(travail / "New.asm", std::ios::binary);
    fichier.write(source.data(), static_cast<std::streamsize>(source.size()));
  }
  const fs::path cheminSortie = racine / "sortie";
  const fs::path cheminErreur = racine / "erreur";
  const fs::path cheminMemoire = racine / "memoire";
  int tube[2] = {-1, -1};
  if (consignes.destination == Destination::tube && pipe(tube) != 0) {
    return resultat;
  }
  if (consignes.destination == Destination::tube && consignes.lignesLues == 0 &&
      !consignes.lectureTubePlein) {
    // Closed at once: the reader is gone before the program exists, so that
    // its first write finds no reader, however fast it runs.
    close(tube[0]);
    tube[0] = -1;
  }

  const auto debut = std::chrono::steady_clock::now();
  const pid_t enfant = fork();
  if (enfant < 0) {
    return resultat;
  }
  if (enfant == 0) {
    if (tube[0] >= 0) {
      close(tube[0]);
    }
    preparerEnfant(consignes, travail, cheminErreur, cheminSortie, tube[1], cheminMemoire);
  }
  // Also here, so that the group exists whichever of the two runs first.
  setpgid(enfant, enfant);
  const auto limite = debut + std::chrono::seconds(consignes.delaiSecondes);
  if (consignes.destination == Destination::tube) {
    close(tube[1]);
  }
  if (tube[0] >= 0) {
    if (consignes.lectureTubePlein) {
      // Its output is all it may wait for: it sleeps once the pipe is full.
      // Nothing else is to be read meanwhile, so the test only looks again.
      attendreSommeil(enfant, limite, [] {
        std::this_thread::yield();
        return true;
      });
    }
    resultat.sortie = lireLignes(tube[0], consignes.lignesLues, limite);
  }

  int etat = 0;
  for (;;) {
    if (waitpid(enfant, &etat, WNOHANG) == enfant) {
      break;
    }
    if (std::chrono::steady_clock::now() > limite) {
      kill(-enfant, SIGKILL);
      waitpid(enfant, &etat, 0);
      resultat.delaiDepasse = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (consignes.mesurerMemoire && memoireMesurable) {
    resultat.memoireMaxKo = std::stol(lireFichier(cheminMemoire.string()).value_or("0"));
  }
  if (WIFSIGNALED(etat)) {
    resultat.signal = WTERMSIG(etat);
    resultat.statut = 128 + resultat.signal;
  } else {
    resultat.statut = WEXITSTATUS(etat);
  }
  if (consignes.destination == Destination::fichier) {
    resultat.sortie = lireFichier(cheminSortie.string()).value_or("");
  }
  resultat.erreur = lireFichier(cheminErreur.string()).value_or("");
  std::error_code ignore;
  fs::remove_all(racine, ignore);
  return resultat;
}

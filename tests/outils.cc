/*
 * Runs the simulator as a separate process and collects its exit status and both outputs. The run
 * gets a fresh directory holding its source and input; the parent polls the child up to a time
 * limit, reads the results back, then removes the directory.
 */
#include "outils.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::optional<std::string> lireFichier(const std::string& chemin) {
  std::ifstream fichier(chemin, std::ios::binary);
  if (!fichier) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>());
}

namespace {

void ecrireFichier(const fs::path& chemin, const std::string& contenu) {
  std::ofstream fichier(chemin, std::ios::binary);
  fichier << contenu;
}

}  // namespace

Execution executer(const Dossier& dossier, const std::optional<std::string>& entree,
                   int delaiSecondes, const std::vector<std::string>& arguments) {
  Execution resultat;
  std::string modele = (fs::temp_directory_path() / "simulateur-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's in place, so modele holds the real path only
  // after this call.
  if (mkdtemp(modele.data()) == nullptr) {
    return resultat;
  }
  const fs::path racine(modele);
  const fs::path travail = racine / "travail";
  fs::create_directory(travail);
  if (dossier.sourceEstDossier) {
    fs::create_directory(travail / "New.asm");
  } else if (dossier.source) {
    ecrireFichier(travail / "New.asm", *dossier.source);
  }
  const fs::path cheminEntree = entree ? racine / "entree" : fs::path("/dev/null");
  if (entree) {
    ecrireFichier(cheminEntree, *entree);
  }
  // Files take the outputs rather than pipes, so a child that prints a lot cannot block on a full
  // pipe while the parent only waits.
  const fs::path cheminSortie = racine / "sortie";
  const fs::path cheminErreur = racine / "erreur";
  // Built before the fork: the child only calls what is safe there.
  std::vector<std::string> mots = {SIMULATEUR};
  mots.insert(mots.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& mot : mots) {
    // argv points into the strings of mots, which must therefore stay unchanged until execv.
    argv.push_back(mot.data());
  }
  argv.push_back(nullptr);

  const pid_t enfant = fork();
  if (enfant == 0) {
    const int in = open(cheminEntree.c_str(), O_RDONLY);
    const int out = open(cheminSortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(cheminErreur.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(travail.c_str()) != 0) {
      // _exit skips the exit handlers and stdio buffers inherited from the test process, which
      // exit would run and flush a second time.
      _exit(127);
    }
    execv(SIMULATEUR, argv.data());
    _exit(127);
  }
  int etat = 0;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(delaiSecondes);
  for (;;) {
    const pid_t fini = waitpid(enfant, &etat, WNOHANG);
    if (fini == enfant) {
      break;
    }
    if (std::chrono::steady_clock::now() > limite) {
      kill(enfant, SIGKILL);
      // This wait blocks until the killed child is reaped; an end by SIGKILL gives a statut of 128
      // + 9 = 137.
      waitpid(enfant, &etat, 0);
      resultat.delaiDepasse = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  resultat.statut = WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
  resultat.sortie = lireFichier(cheminSortie).value_or("");
  resultat.erreur = lireFichier(cheminErreur).value_or("");
  std::error_code ignore;
  fs::remove_all(racine, ignore);
  return resultat;
}

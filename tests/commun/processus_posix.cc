/*
 * Starts programs on POSIX with fork and exec and reads how they ended. lancer builds the argument
 * and environment arrays, forks, points the child's streams at files, then polls from the parent
 * until the child ends or its time runs out. When the build names an emulator, it goes in front of
 * the program's path, both in lancer and in devenirSimulateur.
 */
#include "processus.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The program that runs this build's programs (qemu-user for a cross build),
// or "" when they run by themselves.
constexpr const char* emulateur = SIMULATEUR_EMULATEUR;

}  // namespace

Execution lancer(const fs::path& programme, const std::vector<std::string>& arguments,
                 const fs::path& travail, const fs::path& entree, const fs::path& sortie,
                 const fs::path& erreur, int delaiSecondes, const Environnement& environnement) {
  Execution resultat;
  // The environment is made before the fork: the child only execs.
  std::vector<std::string> variables;
  for (char** v = environ; *v != nullptr; ++v) {
    const std::string variable = *v;
    const std::string nom = variable.substr(0, variable.find('='));
    // An inherited variable that the run sets is dropped here, so the child does not get both:
    // when LANG is asked for, the test's own LANG=C.UTF-8 is left out.
    const bool remplacee = std::any_of(environnement.begin(), environnement.end(),
                                       [&nom](const auto& paire) { return paire.first == nom; });
    if (!remplacee) {
      variables.push_back(variable);
    }
  }
  for (const auto& [nom, valeur] : environnement) {
    variables.push_back(nom + '=' + valeur);
  }
  std::vector<char*> envp;
  // The pointers are taken once the vector is complete, since growing it could move the strings.
  for (std::string& variable : variables) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);
  std::vector<std::string> mots;
  if (*emulateur != '\0') {
    mots.push_back(emulateur);
  }
  mots.push_back(programme.string());
  mots.insert(mots.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& mot : mots) {
    argv.push_back(mot.data());
  }
  argv.push_back(nullptr);

  const pid_t enfant = fork();
  if (enfant == 0) {
    // The streams are opened before chdir, so relative paths are resolved from the test's own
    // folder.
    const int in = open(entree.c_str(), O_RDONLY);
    const int out = open(sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(erreur.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(travail.c_str()) != 0) {
      _exit(127);
    }
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails; _exit skips the exit handlers and the stdio buffers copied
    // from the test.
    _exit(127);
  }
  int etat = 0;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(delaiSecondes);
  for (;;) {
    // WNOHANG gives 0 while the child still runs, which leaves room to check the deadline between
    // polls.
    const pid_t fini = waitpid(enfant, &etat, WNOHANG);
    if (fini == enfant) {
      break;
    }
    if (std::chrono::steady_clock::now() > limite) {
      kill(enfant, SIGKILL);
      // The killed child is still waited for: this reaps it and fills in etat, normally with
      // SIGKILL, so statut becomes 128 + 9 = 137.
      waitpid(enfant, &etat, 0);
      resultat.delaiDepasse = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  resultat.statut = WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
  return resultat;
}

bool sousEmulateur() {
  return *emulateur != '\0';
}

std::string sansLigneEmulateur(const std::string& erreur) {
  const std::string debut = "qemu: uncaught target signal ";
  // rfind from position 0 can match only at the very start, so the same words further on are kept.
  if (*emulateur == '\0' || erreur.rfind(debut, 0) != 0) {
    return erreur;
  }
  const std::size_t fin = erreur.find('\n');
  return fin == std::string::npos ? "" : erreur.substr(fin + 1);
}

void devenirSimulateur(const std::vector<std::string>& arguments) {
  std::vector<const char*> mots;
  if (*emulateur != '\0') {
    mots.push_back(emulateur);
  }
  mots.push_back(SIMULATEUR);
  for (const std::string& argument : arguments) {
    mots.push_back(argument.c_str());
  }
  mots.push_back(nullptr);
  execv(mots[0], const_cast<char* const*>(mots.data()));
  _exit(127);
}

void localeNeutre() {
  for (const char* nom : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE"}) {
    unsetenv(nom);
  }
  setenv("LANG", "C.UTF-8", 1);
}

fs::path fichierNeant() {
  return "/dev/null";
}

void entreeNeant() {
  const int vide = open("/dev/null", O_RDONLY);
  if (vide >= 0) {
    dup2(vide, STDIN_FILENO);
    close(vide);
  }
}

int tubeRempli(const std::string& octets) {
  int bouts[2];
  if (pipe(bouts) != 0) {
    return -1;
  }
  const bool ecrit =
      write(bouts[1], octets.data(), octets.size()) == static_cast<ssize_t>(octets.size());
  // With the writing end closed, a reader meets the end of file after the last byte.
  close(bouts[1]);
  if (!ecrit) {
    close(bouts[0]);
    return -1;
  }
  return bouts[0];
}

void fermerDescripteur(int descripteur) {
  close(descripteur);
}

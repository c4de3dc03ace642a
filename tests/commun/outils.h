// Helpers shared by the tests that run the built program in a fresh folder.
#ifndef SIMULATEUR_TESTS_OUTILS_H
#define SIMULATEUR_TESTS_OUTILS_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Execution {
  std::string sortie;
  std::string erreur;
  // The exit status, or 128 + the signal that ended the process.
  int statut = -1;
  bool delaiDepasse = false;
  // The file etat.json that the run left in its folder, if any.
  std::optional<std::string> etat;
  // The names of the files in the run's folder once it has ended.
  std::vector<std::string> fichiers;
};

// What the folder of a run holds before it starts.
struct Dossier {
  // Written as New.asm; absent means no New.asm at all.
  std::optional<std::string> source;
  // Makes New.asm a folder instead of a file.
  bool sourceEstDossier = false;
  // Other files, written beside it: each name (UTF-8, with / between the
  // folders it stands in) and its bytes.
  std::vector<std::pair<std::string, std::string>> autres;
};

// Variables set in the environment of a run, each a name and its value,
// beside the test's own environment (where the locale is C.UTF-8, see
// localeNeutre).
using Environnement = std::vector<std::pair<std::string, std::string>>;

// How long a run of the program may last before a test calls it hung and
// kills it: a guard only, never a measure of speed, so it is long enough for
// the largest run of a sanitized build on a loaded machine.
constexpr int delaiGardeSecondes = 300;

// Runs the built program in a new temporary folder laid out as `dossier`,
// with `entree` as standard input (nullopt: /dev/null), `arguments` (UTF-8)
// after the program's name and `environnement` set. Gives up after
// `delaiSecondes` and kills the program.
Execution executer(const Dossier& dossier, const std::optional<std::string>& entree = std::nullopt,
                   int delaiSecondes = delaiGardeSecondes,
                   const std::vector<std::string>& arguments = {},
                   const Environnement& environnement = {});

// The whole content of a file; nullopt when it cannot be read.
std::optional<std::string> lireFichier(const std::string& chemin);

#endif

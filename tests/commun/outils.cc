/*
 * Runs the program in a throwaway folder and gathers what it leaves. executer lays out the work
 * folder, hands the run to lancer with the streams as files, then reads those files back into the
 * Execution before deleting the whole tree. The stream files stand beside the work folder, not in
 * it, so they stay out of the list of the run's files.
 */
#include "outils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "processus.h"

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

// A new folder of its own under the temporary folder; empty on failure.
fs::path dossierNeuf() {
  std::random_device alea;
  for (int essai = 0; essai < 100; ++essai) {
    const fs::path chemin = fs::temp_directory_path() /
                            ("simulateur-" + std::to_string(alea()) + std::to_string(essai));
    std::error_code erreur;
    // create_directory gives false when the folder already exists, so one left by another run is
    // not reused: the next number is tried.
    if (fs::create_directory(chemin, erreur)) {
      return chemin;
    }
  }
  return {};
}

}  // namespace

Execution executer(const Dossier& dossier, const std::optional<std::string>& entree,
                   int delaiSecondes, const std::vector<std::string>& arguments,
                   const Environnement& environnement) {
  const fs::path racine = dossierNeuf();
  if (racine.empty()) {
    return Execution();
  }
  const fs::path travail = racine / "travail";
  fs::create_directory(travail);
  if (dossier.sourceEstDossier) {
    fs::create_directory(travail / "New.asm");
  } else if (dossier.source) {
    ecrireFichier(travail / "New.asm", *dossier.source);
  }
  for (const auto& [nom, octets] : dossier.autres) {
    const fs::path chemin = travail / fs::u8path(nom);
    fs::create_directories(chemin.parent_path());
    ecrireFichier(chemin, octets);
  }
  const fs::path cheminEntree = entree ? racine / "entree" : fichierNeant();
  if (entree) {
    ecrireFichier(cheminEntree, *entree);
  }
  const fs::path cheminSortie = racine / "sortie";
  const fs::path cheminErreur = racine / "erreur";
  // The path is made absolute because the program starts in another folder.
  Execution resultat = lancer(fs::absolute(SIMULATEUR), arguments, travail, cheminEntree,
                              cheminSortie, cheminErreur, delaiSecondes, environnement);
  // A stream file that cannot be read counts as empty, while a missing etat.json stays nullopt.
  resultat.sortie = lireFichier(cheminSortie.string()).value_or("");
  resultat.erreur = lireFichier(cheminErreur.string()).value_or("");
  resultat.etat = lireFichier((travail / "etat.json").string());
  for (const auto& entree : fs::directory_iterator(travail)) {
    resultat.fichiers.push_back(entree.path().filename().u8string());
  }
  // A failed removal lands in this code instead of throwing, so the result is still returned.
  std::error_code ignore;
  fs::remove_all(racine, ignore);
  return resultat;
}

// A state file that names the source, or the file that standard output or
// standard error goes to, whatever the spelling: a usage error, given before
// the source is read, that leaves every file as it was and writes no state.
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "outils.h"
#include "processus.h"

namespace fs = std::filesystem;

namespace {

// A complete program ending in STOP, so nothing but the refused state file can make the run fail.
// Carried out, its steps would write a trace, and the empty standard output checked below shows
// that none ran.
const std::string programme =
    "DIRECTIVES\nX VAR 10\nY VAR 11\nMAIN ORG 100\nPROG\nLDA X\nSTA Y\nDUMP Y\nSTOP 0\n";
const std::string autreProgramme = "DIRECTIVES\nMAIN ORG 100\nPROG\nSTOP 0\n";

// Where the run's standard output or standard error goes: out of its folder,
// or to trace.txt in it.
enum class Trace { AUCUNE, SORTIE, ERREUR };

struct Partage {
  const char* nom;
  std::vector<std::string> arguments;
  Trace trace;
  // The diagnostic, without the program's name and severity.
  std::string diagnostic;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Partage;
// failures then show the case's name instead of its raw bytes.
void PrintTo(const Partage& cas, std::ostream* flux) {
  *flux << cas.nom;
}

// Between the state path and the source, both as spelled on the command line: "./p.asm" run with
// "--state p.asm" gives "--state p.asm is the source ./p.asm: ...".
const std::string estSource = " is the source ";
const std::string estSortie =
    " is the file that standard output or standard error goes to: name another file for the "
    "state";

class EtatPartage : public testing::TestWithParam<Partage> {};

TEST_P(EtatPartage, ErreurDUsageSansRienToucher) {
  const Partage& cas = GetParam();
  std::random_device alea;
  // The random number and the case's name keep apart the folders of cases that run at the same
  // time.
  const fs::path racine =
      fs::temp_directory_path() / ("simulateur-partage-" + std::to_string(alea()) + cas.nom);
  const fs::path travail = racine / "travail";
  ASSERT_TRUE(fs::create_directories(travail));
  // Binary mode keeps each newline a single byte on every system, so the contents can be compared
  // with the same strings after the run.
  const auto ecrire = [](const fs::path& chemin, const std::string& octets) {
    std::FILE* fichier = std::fopen(chemin.string().c_str(), "wb");
    ASSERT_NE(fichier, nullptr);
    std::fwrite(octets.data(), 1, octets.size(), fichier);
    std::fclose(fichier);
  };
  ecrire(travail / "New.asm", programme);
  ecrire(travail / "p.asm", autreProgramme);
  // Two names for one file: comparing paths, even normalised ones, cannot tell that copie.asm is
  // the source, only the file's identity can.
  fs::create_hard_link(travail / "New.asm", travail / "copie.asm");
  const fs::path dehorsSortie = racine / "sortie";
  const fs::path dehorsErreur = racine / "erreur";
  const fs::path trace = travail / "trace.txt";
  // The run works in travail, so the relative path trace.txt given to --state is this very file.
  // The other stream stays outside travail and out of the listing below.
  const fs::path sortie = cas.trace == Trace::SORTIE ? trace : dehorsSortie;
  const fs::path erreur = cas.trace == Trace::ERREUR ? trace : dehorsErreur;

  const Execution execution =
      lancer(fs::absolute(SIMULATEUR), cas.arguments, travail, fichierNeant(), sortie, erreur, 120);

  ASSERT_FALSE(execution.delaiDepasse);
  EXPECT_EQ(execution.statut, 2);
  // In the SORTIE case this file is trace.txt itself, so its being empty also shows that no state
  // was written over it.
  EXPECT_EQ(lireFichier(sortie.string()), "");
  EXPECT_EQ(lireFichier(erreur.string()),
            "simulateur: error: " + cas.diagnostic + "\nTry 'simulateur --help'.\n");
  EXPECT_EQ(lireFichier((travail / "New.asm").string()), programme);
  EXPECT_EQ(lireFichier((travail / "p.asm").string()), autreProgramme);
  std::vector<std::string> fichiers;
  for (const auto& entree : fs::directory_iterator(travail)) {
    fichiers.push_back(entree.path().filename().string());
  }
  // A directory is listed in no set order. In byte order the capital of New.asm comes first and
  // trace.txt last, which is how the expected list is built.
  std::sort(fichiers.begin(), fichiers.end());
  std::vector<std::string> attendus = {"New.asm", "copie.asm", "p.asm"};
  if (cas.trace != Trace::AUCUNE) {
    attendus.push_back("trace.txt");
  }
  EXPECT_EQ(fichiers, attendus);
  std::error_code ignore;
  fs::remove_all(racine, ignore);
}

// The closing lambda makes each nom part of a test's name, so a new case needs a unique one made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Orthographes, EtatPartage,
    testing::Values(
        Partage{"new_asm",
                {"--state", "New.asm"},
                Trace::AUCUNE,
                "--state New.asm" + estSource +
                    "New.asm: name another file "
                    "for the state"},
        Partage{"new_asm_pointe",
                {"--state=./New.asm"},
                Trace::AUCUNE,
                "--state ./New.asm" + estSource + "New.asm: name another file for the state"},
        Partage{"source_nommee",
                {"--state", "p.asm", "p.asm"},
                Trace::AUCUNE,
                "--state p.asm" + estSource + "p.asm: name another file for the state"},
        Partage{"source_nommee_autrement",
                {"./p.asm", "--state", "p.asm"},
                Trace::AUCUNE,
                "--state p.asm" + estSource + "./p.asm: name another file for the state"},
        Partage{"lien_dur",
                {"--state", "copie.asm"},
                Trace::AUCUNE,
                "--state copie.asm" + estSource + "New.asm: name another file for the state"},
        Partage{"sortie", {"--state", "trace.txt"}, Trace::SORTIE, "--state trace.txt" + estSortie},
        Partage{
            "erreur", {"--state", "trace.txt"}, Trace::ERREUR, "--state trace.txt" + estSortie}),
    [](const testing::TestParamInfo<Partage>& info) { return std::string(info.param.nom); });

}  // namespace

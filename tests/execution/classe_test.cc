/*
 * Checks the marking of a class folder, in which each subfolder is one pupil's work judged by the
 * expectation RES=42. One test builds 24 subfolders and requires eight threads to give the same
 * report and transcripts as a single one. The other names a folder that does not exist and checks
 * the status and the message.
 */
#include "classe.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "attentes.h"
#include "capture_run.h"
#include "ligne_commande.h"

namespace fs = std::filesystem;

namespace {

// A class's folder of the test's own, removed at the end.
struct ClasseTemporaire {
  // The folder's name is fixed for each test, so what an interrupted run left behind is cleared
  // first. racine is already set here, since members are initialised before the constructor's
  // body.
  ClasseTemporaire() {
    std::error_code ignore;
    fs::remove_all(racine, ignore);
    fs::create_directories(racine / "classe");
  }
  ~ClasseTemporaire() {
    std::error_code ignore;
    fs::remove_all(racine, ignore);
  }
  // A null source makes the folder without its New.asm, as for a pupil who handed in nothing.
  void eleve(const std::string& nom, const std::string* source) {
    fs::create_directories(racine / "classe" / nom);
    if (source != nullptr) {
      std::ofstream(racine / "classe" / nom / "New.asm", std::ios::binary) << *source;
    }
  }
  // One per test, since CTest runs the tests at once.
  const fs::path racine =
      fs::temp_directory_path() / (std::string("simulateur-classe-") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

Options optionsClasse(const fs::path& dossier, unsigned taches, FormatClasse format) {
  Options options;
  OptionsClasse classe;
  classe.dossier = dossier.string();
  classe.taches = taches;
  classe.format = format;
  options.classe = classe;
  std::optional<Diagnostic> erreur;
  options.attentes.push_back(*lireAttente("RES=42", erreur));
  return options;
}

// Runs in many threads at once give the report of one thread, byte for
// byte, their transcripts included: the runs share nothing.
TEST(Classe, PlusieursFilsDonnentLeRapportDUnSeul) {
  ClasseTemporaire classe;
  const std::string juste = "DIRECTIVES RES VAR 20 M ORG 0 PROG SET #42 STA RES STOP 0";
  const std::string faux = "DIRECTIVES RES VAR 20 M ORG 0 PROG set #4 LDA Z STA RES STOP 0";
  const std::string fatal = "DIRECTIVES RES VAR 20 M ORG 0 PROG SET #42";
  // Each of the four kinds comes six times. juste gives status 0 and faux, which stops without 42
  // in RES, gives 3. fatal, which lacks STOP, and the missing source both give 1, hence the 6, 12
  // and 6 in the report.
  for (int i = 0; i < 24; ++i) {
    const std::string* sources[] = {&juste, &faux, &fatal, nullptr};
    classe.eleve("e" + std::to_string(i), sources[i % 4]);
  }
  std::string rapports[2];
  for (unsigned taches : {1u, 8u}) {
    // The single-thread round comes first because it sets the reference. Eight threads get five
    // rounds, as a race may not show in one.
    for (int tour = 0; tour < (taches == 1 ? 1 : 5); ++tour) {
      CaptureRun capture;
      Options options = optionsClasse(classe.racine / "classe", taches, FormatClasse::JSON);
      options.classe->transcriptions =
          (classe.racine / ("sorties" + std::to_string(taches))).string();
      EXPECT_EQ(corrigerClasse(capture.contexte, options), 0);
      EXPECT_EQ(capture.erreur(), "");
      std::string& rapport = rapports[taches == 1 ? 0 : 1];
      if (taches == 1) {
        rapport = capture.sortie();
      } else {
        EXPECT_EQ(capture.sortie(), rapports[0]);
      }
    }
  }
  EXPECT_NE(rapports[0].find("\"folders\": 24, \"status\": {\"0\": 6, \"1\": 12, \"3\": 6}"),
            std::string::npos)
      << rapports[0];
  for (int i = 0; i < 24; ++i) {
    const std::string nom = "e" + std::to_string(i) + ".txt";
    std::ifstream un(classe.racine / "sorties1" / nom, std::ios::binary);
    std::ifstream huit(classe.racine / "sorties8" / nom, std::ios::binary);
    const std::string a((std::istreambuf_iterator<char>(un)), std::istreambuf_iterator<char>());
    const std::string b((std::istreambuf_iterator<char>(huit)), std::istreambuf_iterator<char>());
    EXPECT_EQ(a, b) << nom;
    // Only folders without a source, those with i % 4 == 3, may lack a transcript. A file that
    // cannot be opened also reads as empty here.
    EXPECT_EQ(a.empty(), i % 4 == 3) << nom;
  }
}

TEST(Classe, DossierIllisible) {
  ClasseTemporaire classe;
  CaptureRun capture;
  // A class folder that cannot be read fails the command itself with 1, whereas pupils' failing
  // runs above leave its status at 0.
  EXPECT_EQ(corrigerClasse(capture.contexte,
                           optionsClasse(classe.racine / "absente", 0, FormatClasse::TSV)),
            1);
  EXPECT_EQ(capture.sortie(), "");
  EXPECT_EQ(capture.erreur(), "simulateur: error: --class " + (classe.racine / "absente").string() +
                                  ": No such file or directory\n");
}

}  // namespace

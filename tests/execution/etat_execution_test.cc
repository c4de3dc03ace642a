/*
 * Checks the JSON summary of a run and the file that receives it. The first tests note steps,
 * machine contents and diagnostics in an EtatExecution, then compare the text it gives for an exit
 * status. The fixture's tests work through the object that holds such a state: demander comes
 * first with the path and the source, notes are then made through etat, and ecrire writes the file
 * and returns 0 or an error number.
 */
#include "etat_execution.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagnostic.h"
#include "outils.h"

namespace fs = std::filesystem;

namespace {

// Every key is present even when nothing ran, with zeros, empty values or null. The status is the
// caller's argument, not something noted earlier.
TEST(EtatExecution, RunSansRienAvantLaPremiereEtape) {
  const NomSource source;
  EtatExecution etat(source.nom);
  EXPECT_EQ(etat.json(130),
            "{\"source\": \"New.asm\", \"status\": 130, \"steps\": 0, \"D0\": 0, \"IR\": \"\", "
            "\"memory\": {}, \"warnings\": [], \"error\": null, \"checks\": []}\n");
}

TEST(EtatExecution, MachineEtDiagnostics) {
  const NomSource source;
  EtatExecution etat(source.nom);
  for (int i = 0; i < 4; ++i) {
    etat.noterEtape();
  }
  std::vector<std::int16_t> mots(1000, 0);
  // Only the words that are not zero appear in the JSON, in order of address whatever the order
  // they were set in: 2, 10, then 999.
  mots[999] = -32768;
  mots[2] = 7;
  mots[10] = -1;
  // The literal is split because A is a hexadecimal digit and would otherwise extend the escape.
  // The byte ff is not valid UTF-8, so the JSON must hold the replacement character, EF BF BD, in
  // its place.
  etat.noterMachine(-5,
                    "\xff"
                    "A",
                    mots.data(), mots.size());
  etat.noterDiagnostic(diagnostic(Message::SYMBOLE_INDEFINI, Place{7, 5}, {"LDA Z", "Z"}));
  // An empty Place gives null for line and column, and the quote in the argument must come out
  // escaped in the message.
  etat.noterDiagnostic(diagnostic(Message::SOURCE_UTF16, Place{}, {"a\"b"}));
  etat.noterDiagnostic(diagnostic(Message::FIN_AVANT_STOP, Place{9, 1}));
  // Only the first error is the run's.
  etat.noterDiagnostic(diagnostic(Message::SORTIE_EN_ECHEC, Place{}, {"Broken pipe"}));
  EXPECT_EQ(etat.json(1),
            "{\"source\": \"New.asm\", \"status\": 1, \"steps\": 4, \"D0\": -5, "
            "\"IR\": \"\xEF\xBF\xBD"
            "A\", \"memory\": {\"2\": 7, \"10\": -1, \"999\": -32768}, "
            "\"warnings\": [{\"line\": 7, \"column\": 5, \"id\": \"undefined-symbol\", "
            "\"message\": \"LDA Z: no directive defines Z, so D0 is unchanged\"}, "
            "{\"line\": null, \"column\": null, \"id\": \"source-utf16\", \"message\": "
            "\"the source is UTF-16 a\\\"b; it is read as the UTF-8 text it stands for\"}], "
            "\"error\": {\"line\": 9, \"column\": 1, \"id\": \"end-before-stop\", "
            "\"message\": \"ended before the STOP instruction; add a line STOP 0 at the end of "
            "the source\"}, \"checks\": []}\n");
}

// Out of memory, the error is that one, whichever came before; the rest
// stays as noted.
TEST(EtatExecution, MemoireEpuiseeRemplaceLErreur) {
  const NomSource source;
  EtatExecution etat(source.nom);
  etat.noterEtape();
  etat.noterDiagnostic(diagnostic(Message::SYMBOLE_INDEFINI, Place{7, 5}, {"LDA Z", "Z"}));
  etat.noterDiagnostic(diagnostic(Message::FIN_AVANT_STOP, Place{9, 1}));
  // The part both texts share: running out of memory changes only the error, never the steps or
  // warnings noted before.
  const std::string sansErreur =
      "{\"source\": \"New.asm\", \"status\": 1, \"steps\": 1, \"D0\": 0, \"IR\": \"\", "
      "\"memory\": {}, \"warnings\": [{\"line\": 7, \"column\": 5, \"id\": "
      "\"undefined-symbol\", \"message\": "
      "\"LDA Z: no directive defines Z, so D0 is unchanged\"}], \"error\": ";
  EXPECT_EQ(
      etat.jsonMemoireEpuisee(1),
      sansErreur +
          "{\"line\": null, \"column\": null, \"id\": \"out-of-memory\", \"message\": \"out of "
          "memory\"}, \"checks\": []}\n");
  // Asking for the out-of-memory text changes nothing in the state: the ordinary JSON still gives
  // the first error noted.
  EXPECT_EQ(etat.json(1),
            sansErreur +
                "{\"line\": 9, \"column\": 1, \"id\": \"end-before-stop\", \"message\": \"ended "
                "before the STOP instruction; add a line STOP 0 at the end of the source\"}, "
                "\"checks\": []}\n");
}

TEST(EtatExecution, LaMachineNoteeRemplaceLaPrecedente) {
  const NomSource source;
  EtatExecution etat(source.nom);
  std::vector<std::int16_t> mots(3, 0);
  mots[1] = 4;
  etat.noterMachine(1, "X", mots.data(), mots.size());
  // Back to zero, word 1 must vanish from the JSON; merging the two notes instead of replacing the
  // first would leave its 4 there.
  mots[1] = 0;
  etat.noterMachine(2, "Y", mots.data(), mots.size());
  EXPECT_NE(etat.json(0).find("\"D0\": 2, \"IR\": \"Y\", \"memory\": {}"), std::string::npos);
}

// A folder of its own, and a run's state file, of the source New.asm, to be
// asked for in it.
class FichierEtat : public testing::Test {
 protected:
  // create_directory returns false for a folder that already exists, so a clash of random names
  // stops the test instead of sharing files.
  void SetUp() override {
    std::random_device alea;
    dossier = fs::temp_directory_path() / ("simulateur-etat-" + std::to_string(alea()));
    ASSERT_TRUE(fs::create_directory(dossier));
  }
  void TearDown() override {
    std::error_code ignore;
    fs::remove_all(dossier, ignore);
  }
  // Lists everything in the folder, so a temporary file left beside the state would show. The
  // order is unspecified, which is harmless for the lists of one name or none expected here.
  std::vector<std::string> fichiers() const {
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(dossier)) {
      noms.push_back(entree.path().filename().string());
    }
    return noms;
  }

  fs::path dossier;
  const NomSource source;
  // The fixture's name hides the class under test.
  ::FichierEtat fichier;
};

// An empty path means no state was asked for: etat gives null, which callers must test before
// noting anything, and ecrire succeeds without writing.
TEST_F(FichierEtat, SansCheminRienNEstNote) {
  fichier.demander("", source.nom);
  EXPECT_EQ(fichier.etat(), nullptr);
  EXPECT_EQ(fichier.ecrire(0), 0);
}

TEST_F(FichierEtat, RemplaceUnFichierExistantUneSeuleFois) {
  const fs::path chemin = dossier / "etat.json";
  std::ofstream(chemin) << "ancien";
  fichier.demander(chemin.string(), source.nom);
  ASSERT_NE(fichier.etat(), nullptr);
  fichier.etat()->noterEtape();
  EXPECT_EQ(fichier.ecrire(143), 0);
  const auto ecrit = lireFichier(chemin.string());
  ASSERT_TRUE(ecrit);
  EXPECT_NE(ecrit->find("\"status\": 143, \"steps\": 1,"), std::string::npos);
  // A later end writes nothing more.
  EXPECT_EQ(fichier.ecrire(0), 0);
  EXPECT_EQ(lireFichier(chemin.string()), ecrit);
  EXPECT_EQ(fichiers(), std::vector<std::string>{"etat.json"});
}

// The path is in UTF-8, as the arguments are: a name with accents is the
// file's own on every system.
TEST_F(FichierEtat, UnNomAccentueEstCeluiDuFichier) {
  const std::string nom = "\xc3\xa9tat \xc3\xa9l\xc3\xa8ve.json";
  fichier.demander(dossier.u8string() + "/" + nom, source.nom);
  EXPECT_EQ(fichier.ecrire(0), 0);
  std::vector<std::string> noms;
  for (const auto& entree : fs::directory_iterator(dossier)) {
    // Read back with u8string, because string would use the system's own encoding and the accents
    // might not compare equal.
    noms.push_back(entree.path().filename().u8string());
  }
  EXPECT_EQ(noms, std::vector<std::string>{nom});
}

// A missing parent folder is not created: the call returns ENOENT, and chemin still gives the path
// that was asked for.
TEST_F(FichierEtat, DossierAbsentNeLaisseRien) {
  fichier.demander((dossier / "absent" / "etat.json").string(), source.nom);
  EXPECT_EQ(fichier.ecrire(0), ENOENT);
  EXPECT_EQ(fichier.chemin(), (dossier / "absent" / "etat.json").string());
  EXPECT_TRUE(fichiers().empty());
}

// A folder cannot be replaced by the state file. The write must report an error, and the listing
// shows that nothing else stays beside the folder.
TEST_F(FichierEtat, UnDossierALaPlaceGardeLeDossierEtNeLaisseRien) {
  fs::create_directory(dossier / "etat.json");
  fichier.demander((dossier / "etat.json").string(), source.nom);
  EXPECT_NE(fichier.ecrire(0), 0);
  EXPECT_TRUE(fs::is_directory(dossier / "etat.json"));
  EXPECT_EQ(fichiers(), std::vector<std::string>{"etat.json"});
}

}  // namespace

#include "deroulement.h"

#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture_run.h"
#include "processus.h"

namespace {

std::string phaseFetch(std::int32_t compteur) {
  const std::string n = std::to_string(compteur);
  return "\n\nphase FETCH\nPC : " + n + "\nMAR <- " + n + "\n";
}

// Where diagnostics are held back, each wait that may block writes them
// first, after the output of the steps before it: the one who presses the
// key has read everything about the step before.
TEST(Cycle, LesDiagnosticsRetenusSortentAvantChaqueAttente) {
  std::vector<std::string> journal;
  const auto ecrivain = [&journal](const char* flux) {
    return [&journal, flux](const char* octets, std::size_t n) {
      journal.push_back(flux + std::string(octets, n));
      return 0;
    };
  };
  const int touches = tubeRempli("abc");
  ASSERT_GE(touches, 0);
  {
    Console console(touches, Traduction());
    Contexte contexte(
        Reglages{ecrivain("out: "), ecrivain("err: "), Traduction(), true, &console, {}});
    SourceLue lue;
    lue.instructions = {Instruction("NOP", "1"), Instruction("HALT", "2"),
                        Instruction("STOP", "0")};
    for (std::size_t ligne = 1; ligne <= lue.instructions.size(); ++ligne) {
      lue.lignes.push_back(LignesInstruction::depuis({ligne, 1}, {ligne, 6}, false));
    }
    lue.ORG = 7;
    executerCycle(contexte, std::move(lue));
  }
  fermerDescripteur(touches);
  const std::string fin = "; this step does nothing\n";
  EXPECT_EQ(
      journal,
      (std::vector<std::string>{
          "out: " + phaseFetch(7), "err: New.asm:1:1: warning: NOP is not an instruction" + fin,
          "out: " + phaseFetch(8), "err: New.asm:2:1: warning: HALT is not an instruction" + fin,
          "out: " + phaseFetch(9) + "STOP => FINISHED !!!\n"}));
}

// What a run of `source` writes, made in a context of its own.
struct Ecrits {
  std::string sortie;
  std::string erreur;
  int statut = -1;
  bool operator==(const Ecrits& autre) const {
    return sortie == autre.sortie && erreur == autre.erreur && statut == autre.statut;
  }
};

Ecrits derouler(const std::string& source) {
  CaptureRun run;
  Ecrits ecrits;
  ecrits.statut =
      deroulerSource(run.contexte, sourceTexte(source), LecteurMots::TAILLE_TAMPON, SourceLue());
  ecrits.sortie = run.sortie();
  ecrits.erreur = run.erreur();
  return ecrits;
}

// Two runs share nothing: two different programs run in two threads at
// once, many times over, each give the bytes they give alone.
TEST(Deroulement, DeuxExecutionsDansDeuxFilsDonnentChacuneLesOctetsDeSaSeule) {
  const std::string sources[2] = {
      "DIRECTIVES X VAR 20 D ORG 100 PROG SET #30 ADD 12 STA X DUMP X LAD X STOP",
      "DIRECTIVES Y VAR 5 Y VAR 1500 D ORG 7 PROG set #1 STA Y DUMP Y SET #32767 ADD 1 STOP",
  };
  const Ecrits seules[2] = {derouler(sources[0]), derouler(sources[1])};
  ASSERT_NE(seules[0].sortie, seules[1].sortie);
  ASSERT_FALSE(seules[0].erreur.empty());
  ASSERT_FALSE(seules[1].erreur.empty());
  for (int tour = 0; tour < 20; ++tour) {
    Ecrits ensemble[2];
    std::thread fils[2];
    for (int i = 0; i < 2; ++i) {
      fils[i] = std::thread([&, i] { ensemble[i] = derouler(sources[i]); });
    }
    for (std::thread& f : fils) {
      f.join();
    }
    EXPECT_TRUE(ensemble[0] == seules[0]) << ensemble[0].sortie << ensemble[0].erreur;
    EXPECT_TRUE(ensemble[1] == seules[1]) << ensemble[1].sortie << ensemble[1].erreur;
  }
}

}  // namespace

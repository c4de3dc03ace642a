#include "signalement.h"

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contexte.h"
#include "etat_execution.h"
#include "fausse_destination.h"
#include "outils.h"

namespace {

// A run whose standard output and standard error both go onto one
// destination, so that their order shows.
class RunSurDestination {
 public:
  explicit RunSurDestination(FausseDestination& destination)
      : contexte(Reglages{
            sortieSur(destination), destination.ecrivain(), Traduction(), false, nullptr, {}}) {}
  RunSurDestination(const RunSurDestination&) = delete;
  RunSurDestination& operator=(const RunSurDestination&) = delete;

  // Makes standard output fail with EIO, as a write that failed leaves it.
  void faireEchouerLaSortie() {
    sortieEchouee = true;
    contexte.sortie << 'x';
    contexte.sortie.vider();
  }

 private:
  // Standard output's writer: onto `destination` until it is made to fail.
  Ecrivain sortieSur(FausseDestination& destination) {
    return [this, ecrire = destination.ecrivain()](const char* octets, std::size_t n) {
      return sortieEchouee ? EIO : ecrire(octets, n);
    };
  }

  bool sortieEchouee = false;

 public:
  Contexte contexte;
};

Diagnostic inconnu(std::size_t ligne, const std::string& mot) {
  return diagnostic(Message::MNEMONIQUE_INCONNU, {ligne, 1}, {mot});
}

// A diagnostic comes after everything printed before it, and before what
// comes after, in one write.
TEST(Signaler, ViderLaSortieAvantLeDiagnostic) {
  FausseDestination destination;
  {
    RunSurDestination run(destination);
    run.contexte.sortie << "IR<operand> : " << 12 << '\n' << "PC : 101\n";
    run.contexte.signalement.signaler(diagnostic(Message::OPERANDE_MANQUANT, {3, 5}, {"LDA"}));
    run.contexte.sortie << "MAR <- " << 3 << '\n';
    run.contexte.sortie.vider();
  }
  EXPECT_EQ(destination.ecritures,
            (std::vector<std::string>{"IR<operand> : 12\nPC : 101\n",
                                      "New.asm:3:5: error: LDA has no operand\n", "MAR <- 3\n"}));
}

// Where nobody reads both streams together, standard output stays in its
// buffer and the diagnostics are written together, as whole lines.
TEST(Signaler, DiagnosticsAPartEcritsEnsembleParLignesEntieres) {
  FausseDestination destination;
  {
    RunSurDestination run(destination);
    Signalement& signalement = run.contexte.signalement;
    signalement.diagnosticsAPart(true);
    run.contexte.sortie << "PC : 101\n";
    signalement.signaler(inconnu(3, "ici"));
    signalement.signaler(inconnu(4, "la"));
    EXPECT_EQ(destination.appels, 0);
    signalement.diagnosticsAPart(false);
    run.contexte.sortie.vider();
  }
  EXPECT_EQ(destination.ecritures,
            (std::vector<std::string>{
                "New.asm:3:1: warning: ici is not an instruction; this step does "
                "nothing\nNew.asm:4:1: warning: la is not an instruction; this step "
                "does nothing\n",
                "PC : 101\n"}));

  FausseDestination longues;
  const std::string longue(7000, 'x');
  std::string attendu;
  {
    RunSurDestination run(longues);
    Signalement& signalement = run.contexte.signalement;
    signalement.diagnosticsAPart(true);
    for (std::size_t k = 0; k < 5; ++k) {
      signalement.signaler(inconnu(k + 1, longue));
      attendu += "New.asm:" + std::to_string(k + 1) + ":1: warning: " + longue +
                 " is not an instruction; this step does nothing\n";
    }
    signalement.viderSorties();
  }
  EXPECT_EQ(longues.tout(), attendu);
  EXPECT_GT(longues.ecritures.size(), 1u);
  for (const std::string& e : longues.ecritures) {
    EXPECT_EQ(e.back(), '\n') << "a line cut between two writes";
    EXPECT_LE(e.size(), std::size_t{1} << 14);
  }
}

// Once standard output has failed, the run is ending: a warning says
// nothing more, but why the run cannot go on still shows.
TEST(Signaler, ApresUnEchecDeLaSortieSeulesLesErreursSontEcrites) {
  FausseDestination destination;
  RunSurDestination run(destination);
  Signalement& signalement = run.contexte.signalement;
  signalement.signaler(inconnu(7, "ADDD"));
  run.faireEchouerLaSortie();
  signalement.signaler(inconnu(8, "ADDE"));
  signalement.signaler(diagnostic(Message::SORTIE_EN_ECHEC, {}, {"Input/output error"}));
  EXPECT_EQ(
      destination.ecritures,
      (std::vector<std::string>{"New.asm:7:1: warning: ADDD is not an instruction; this step does "
                                "nothing\n",
                                "simulateur: error: standard output: Input/output error\n"}));
}

// A run out of memory loses nothing already written: standard output's
// buffer, then the warnings held back, then the one line that says why the
// run ends, without a place; the status is 1.
TEST(Signaler, MemoireEpuiseeApresToutCeQuiEtaitEcrit) {
  FausseDestination destination;
  RunSurDestination run(destination);
  Signalement& signalement = run.contexte.signalement;
  signalement.diagnosticsAPart(true);
  run.contexte.sortie << "DIRECTIVES\n\n";
  signalement.signaler(inconnu(7, "ADDD"));
  EXPECT_EQ(signalement.memoireEpuisee(), 1);
  EXPECT_EQ(
      destination.ecritures,
      (std::vector<std::string>{"DIRECTIVES\n\n",
                                "New.asm:7:1: warning: ADDD is not an instruction; this step does "
                                "nothing\n",
                                "simulateur: error: out of memory\n"}));
}

// Out of memory, the state is written with that error, and what cannot be
// written is said before the out-of-memory line, which stays the last.
TEST(Signaler, MemoireEpuiseeEcritLEtatPuisLeDitEnDernier) {
  namespace fs = std::filesystem;
  std::random_device alea;
  const fs::path dossier =
      fs::temp_directory_path() / ("simulateur-epuisee-" + std::to_string(alea()));
  ASSERT_TRUE(fs::create_directory(dossier));
  const std::string ecrit = (dossier / "etat.json").u8string();
  const std::string absent = (dossier / "absent" / "etat.json").u8string();
  struct Cas {
    bool sortieEchouee;
    std::string chemin;
    std::vector<std::string> lignes;
  };
  const Cas cas[] = {
      {false, ecrit, {"simulateur: error: out of memory\n"}},
      {true,
       absent,
       {"simulateur: error: standard output: Input/output error\n",
        "simulateur: error: --state " + absent + ": No such file or directory\n",
        "simulateur: error: out of memory\n"}},
  };
  for (const Cas& c : cas) {
    FausseDestination destination;
    RunSurDestination run(destination);
    if (c.sortieEchouee) {
      run.faireEchouerLaSortie();
    }
    run.contexte.demanderEtat(c.chemin);
    run.contexte.etat.etat()->noterDiagnostic(diagnostic(Message::FIN_AVANT_STOP, Place{9, 1}));
    EXPECT_EQ(run.contexte.signalement.memoireEpuisee(), 1);
    EXPECT_EQ(destination.ecritures, c.lignes) << c.chemin;
    const auto etat = lireFichier(c.chemin);
    EXPECT_EQ(etat.has_value(), c.chemin == ecrit);
    if (etat) {
      EXPECT_NE(etat->find("{\"source\": \"New.asm\", \"status\": 1, "), std::string::npos)
          << *etat;
      EXPECT_NE(etat->find(", \"error\": {\"line\": null, \"column\": null, \"id\": "
                           "\"out-of-memory\", \"message\": \"out of memory\"}, \"checks\": []}\n"),
                std::string::npos)
          << *etat;
    }
  }
  std::error_code ignore;
  fs::remove_all(dossier, ignore);
}

// The excerpts of `signalement` come from the source read again while one
// is set.
class Extraits {
 public:
  Extraits(Signalement& signalement, const std::string& source)
      : relecture(sourceRelisibleTexte(source)), extraits(signalement, &relecture) {}

 private:
  Relecture relecture;
  ExtraitsDe extraits;
};

// The excerpt goes with its diagnostic's line in the same write; a
// diagnostic that names no line of the source has none.
TEST(Signaler, LExtraitSuitSaLigneDansLaMemeEcriture) {
  FausseDestination destination;
  {
    RunSurDestination run(destination);
    Signalement& signalement = run.contexte.signalement;
    Extraits extraits(signalement, "PROG\n  LAD X\nSTOP 0\n");
    signalement.signaler(diagnostic(Message::MNEMONIQUE_INCONNU, {2, 3}, {"LAD"}));
    signalement.signaler(diagnostic(Message::SOURCE_ILLISIBLE, {}, {"Input/output error"}));
    signalement.signaler(diagnostic(Message::OPTION_INCONNUE, {}, {"--foo"}), "Try this.\n");
    signalement.signaler(diagnostic(Message::SOURCE_VIDE, {3, 0}));
  }
  EXPECT_EQ(
      destination.ecritures,
      (std::vector<std::string>{"New.asm:2:3: warning: LAD is not an instruction; this step does "
                                "nothing\n    2 |   LAD X\n      |   ^~~\n",
                                "simulateur: error: New.asm: Input/output error\n",
                                "simulateur: error: unknown option --foo\nTry this.\n",
                                "New.asm:3: error: the source holds no word\n    3 | STOP 0\n"}));
}

// Held back, the diagnostics are written in blocks that never part a line
// from its excerpt.
TEST(Signaler, LesBlocsNeSeparentPasUneLigneDeSonExtrait) {
  std::string source;
  for (int i = 0; i < 400; ++i) {
    source +=
        "NOP" + std::to_string(i) + " " + std::string(static_cast<std::size_t>(i), 'x') + "\n";
  }
  FausseDestination destination;
  {
    RunSurDestination run(destination);
    Signalement& signalement = run.contexte.signalement;
    Extraits extraits(signalement, source);
    signalement.diagnosticsAPart(true);
    for (std::size_t k = 0; k < 400; ++k) {
      signalement.signaler(inconnu(k + 1, "NOP" + std::to_string(k)));
    }
    signalement.viderSorties();
  }
  ASSERT_GT(destination.ecritures.size(), 1u);
  std::size_t diagnostics = 0;
  for (const std::string& e : destination.ecritures) {
    EXPECT_EQ(e.rfind("New.asm:", 0), 0u) << "a block that starts inside an excerpt";
    EXPECT_EQ(e.substr(e.size() - 4), "~~~\n") << "a block that ends before an excerpt's caret";
    for (std::size_t i = e.find("New.asm:"); i != std::string::npos;
         i = e.find("New.asm:", i + 1)) {
      ++diagnostics;
    }
  }
  EXPECT_EQ(diagnostics, 400u);
  EXPECT_NE(destination.tout().find("New.asm:400:1: warning: NOP399 is not an "
                                    "instruction; this step does nothing\n  400 | NOP399 "),
            std::string::npos);
}

}  // namespace

// Standard output that cannot be written: a full device or a closed
// descriptor ends the run at the first failed write with a message and
// status 1; a pipe whose reader has gone ends it quietly by SIGPIPE. A pipe
// that is only full, even a non-blocking one, is no failure.
#include <csignal>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "lancement.h"
#include "textes.h"

namespace {

std::string programmeCourt() {
  return "DIRECTIVES\nX VAR 10\nMAIN ORG 100\nPROG\nLDA X\nSTOP 0\n";
}

std::string millionDeLignes() {
  std::string source = "DIRECTIVES\nX VAR 5\nMAIN ORG 0\nPROG\n";
  for (int i = 0; i < 1000000; ++i) {
    source += i % 2 == 0 ? "SET #3\n" : "DUMP X\n";
  }
  return source + "STOP 0\n";
}

// Its listing is short, but run to the end it would print five million
// diagnostics: a diagnostic on standard error, or an end by SIGXFSZ once
// standard error outgrows its bound, means the run went on after the failed
// write.
std::string longueExecution() {
  std::string source = "DIRECTIVES\n";
  for (int i = 0; i < 1000; ++i) {
    source += "X VAR 1000\n";
  }
  source += "MAIN ORG 0\nPROG\n";
  for (int i = 0; i < 5000; ++i) {
    source += "STA X\n";
  }
  return source + "STOP 0\n";
}

std::string motGeantEnPremier() {
  return motSansBlanc(50u << 20) + "\nSTOP 0\n";
}

struct CasEchec {
  const char* nom;
  std::function<std::string()> source;
  Destination destination;
  const char* raison;
};

void PrintTo(const CasEchec& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class SortieImpossible : public testing::TestWithParam<CasEchec> {};

TEST_P(SortieImpossible, ArreteAussitotAvecUnMessageEtLeStatut1) {
  Consignes consignes;
  consignes.destination = GetParam().destination;
  const Lancement lancement = lancer(GetParam().source(), consignes);

  ASSERT_FALSE(lancement.delaiDepasse) << "the run hung";
  EXPECT_EQ(lancement.statut, 1);
  EXPECT_EQ(lancement.erreur,
            std::string("simulateur: error: standard output: ") + GetParam().raison + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Sorties, SortieImpossible,
    testing::Values(CasEchec{"court_sur_disque_plein", programmeCourt, Destination::pleine,
                             "No space left on device"},
                    CasEchec{"million_de_lignes_sur_disque_plein", millionDeLignes,
                             Destination::pleine, "No space left on device"},
                    CasEchec{"longue_execution_sur_disque_plein", longueExecution,
                             Destination::pleine, "No space left on device"},
                    CasEchec{"mot_geant_sur_disque_plein", motGeantEnPremier, Destination::pleine,
                             "No space left on device"},
                    CasEchec{"court_sur_sortie_fermee", programmeCourt, Destination::fermee,
                             "Bad file descriptor"},
                    CasEchec{"longue_execution_sur_sortie_fermee", longueExecution,
                             Destination::fermee, "Bad file descriptor"}),
    [](const testing::TestParamInfo<CasEchec>& info) { return std::string(info.param.nom); });

struct CasTube {
  const char* nom;
  std::function<std::string()> source;
  std::size_t lignesLues;
  // What the reader has seen when it closes.
  std::string debut;
  bool sigpipeIgnore = false;
  bool sigpipeBloque = false;
};

void PrintTo(const CasTube& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class TubeFerme : public testing::TestWithParam<CasTube> {};

TEST_P(TubeFerme, FinitSansMessageParSigpipe) {
  Consignes consignes;
  consignes.destination = Destination::tube;
  consignes.lignesLues = GetParam().lignesLues;
  consignes.sigpipeIgnore = GetParam().sigpipeIgnore;
  consignes.sigpipeBloque = GetParam().sigpipeBloque;
  const Lancement lancement = lancer(GetParam().source(), consignes);

  ASSERT_FALSE(lancement.delaiDepasse) << "the run hung";
  EXPECT_EQ(lancement.signal, SIGPIPE) << "exit status " << lancement.statut;
  EXPECT_EQ(lancement.erreur, "");
  EXPECT_EQ(lancement.sortie, GetParam().debut);
}

INSTANTIATE_TEST_SUITE_P(
    Tubes, TubeFerme,
    testing::Values(CasTube{"million_de_lignes_apres_trois_lignes", millionDeLignes, 3,
                            "DIRECTIVES\n\nX\tVAR\t5\n"},
                    CasTube{"million_de_lignes_ferme_d_emblee", millionDeLignes, 0, ""},
                    CasTube{"longue_execution_ferme_d_emblee", longueExecution, 0, ""},
                    CasTube{"court_ferme_d_emblee", programmeCourt, 0, ""},
                    CasTube{"sigpipe_ignore_au_depart", programmeCourt, 0, "", true, false},
                    CasTube{"sigpipe_bloque_au_depart", programmeCourt, 0, "", false, true},
                    CasTube{"longue_execution_sigpipe_bloque", longueExecution, 0, "", false,
                            true}),
    [](const testing::TestParamInfo<CasTube>& info) { return std::string(info.param.nom); });

// The reader starts only once the program sleeps, its non-blocking writes
// refused by the full pipe.
TEST(TubeNonBloquant, UnLecteurLentRecoitToutLeTexte) {
  std::string source = "DIRECTIVES\nX VAR 5\nMAIN ORG 0\nPROG\n";
  for (int i = 0; i < 20000; ++i) {
    source += "DUMP X\n";
  }
  source += "STOP 0\n";
  const Lancement dansUnFichier = lancer(source);
  ASSERT_EQ(dansUnFichier.statut, 0);
  ASSERT_GT(dansUnFichier.sortie.size(), 1u << 20) << "must be far more than a pipe holds";

  Consignes consignes;
  consignes.destination = Destination::tube;
  consignes.tubeNonBloquant = true;
  consignes.lignesLues = std::numeric_limits<std::size_t>::max();
  consignes.lectureTubePlein = true;
  const Lancement lancement = lancer(source, consignes);

  ASSERT_FALSE(lancement.delaiDepasse) << "the run hung";
  EXPECT_EQ(lancement.statut, 0);
  EXPECT_EQ(lancement.erreur, "");
  EXPECT_TRUE(memeTexte(lancement.sortie, dansUnFichier.sortie));
}

}  // namespace

// The terminal that goes away under the program, as a terminal window that
// closes: its line hangs up, and no SIGHUP need come (the session leader,
// which gets it, outlives it here). The run ends at once as a hangup, with
// the status of SIGHUP, and its state is written as for every stop.
#include <string>

#include <gtest/gtest.h>

#include "sommeil.h"
#include "sous_terminal.h"

namespace {

const std::string invite = "Press any key to continue . . .";
const std::string exemple =
    "DIRECTIVES\nX VAR 10\nY VAR 11\nMAIN ORG 100\nPROG\nLDA X\nSTA Y\nDUMP Y\nSTOP 0\n";

std::size_t compter(const std::string& texte, const std::string& morceau) {
  std::size_t n = 0;
  for (std::size_t p = texte.find(morceau); p != std::string::npos;
       p = texte.find(morceau, p + morceau.size())) {
    ++n;
  }
  return n;
}

struct CasRaccrochage {
  const char* nom;
  bool sortieDansFichier;
};

void PrintTo(const CasRaccrochage& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class RaccrochagePendantUneAttente : public testing::TestWithParam<CasRaccrochage> {};

// Closed in the wait after two keys (the header, then LDA X), the terminal
// ends the run there: no step runs without its key, and nothing is said of
// the output that the terminal no longer takes.
TEST_P(RaccrochagePendantUneAttente, FinitCommeSIGHUP) {
  Lancement lancement;
  lancement.sortieDansFichier = GetParam().sortieDansFichier;
  lancement.erreurDansFichier = true;
  lancement.arguments = {"--state", "etat.json"};
  SousTerminal terminal(exemple, lancement);
  ASSERT_TRUE(terminal.demarre());
  ASSERT_TRUE(terminal.attendreTexte(invite)) << terminal.affiche();
  terminal.taper("%");
  ASSERT_TRUE(terminal.attendreTexte(invite, 2)) << terminal.affiche();
  terminal.taper("%");
  ASSERT_TRUE(terminal.attendreTexte(invite, 3)) << terminal.affiche();
  ASSERT_TRUE(terminal.attendreQuIlAttende()) << terminal.affiche();

  terminal.fermer();
  EXPECT_EQ(decrire(terminal.attendreEvenement()), "exit 129");
  EXPECT_EQ(terminal.erreurFichier(), "");
  const std::string etat = terminal.fichierTravail("etat.json");
  EXPECT_NE(etat.find("\"status\": 129,"), std::string::npos) << etat;
  EXPECT_NE(etat.find("\"steps\": 2,"), std::string::npos) << etat;
  if (GetParam().sortieDansFichier) {
    const std::string sortie = terminal.sortieFichier();
    EXPECT_EQ(compter(sortie, "phase FETCH"), 1u) << sortie;
    EXPECT_EQ(compter(sortie, "STOP => FINISHED"), 0u) << sortie;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminal, RaccrochagePendantUneAttente,
                         testing::Values(CasRaccrochage{"sortieAuTerminal", false},
                                         CasRaccrochage{"sortieDansUnFichier", true}),
                         [](const testing::TestParamInfo<CasRaccrochage>& info) {
                           return std::string(info.param.nom);
                         });

// Closed while the run, its keys typed ahead, sleeps in a write that the
// full terminal holds back, the terminal ends the run at that step: the
// keys left unread run nothing, and the failed write is not reported.
TEST(Raccrochage, PendantUneEcriture) {
  std::string source = "DIRECTIVES\nX VAR 1\nMAIN ORG 100\nPROG\n";
  // Far more output than a terminal's buffer holds.
  constexpr int additions = 3000;
  for (int i = 0; i < additions; ++i) {
    source += "ADD 1\n";
  }
  source += "STOP 0\n";
  Lancement lancement;
  lancement.erreurDansFichier = true;
  lancement.arguments = {"--state", "etat.json"};
  SousTerminal terminal(source, lancement);
  ASSERT_TRUE(terminal.demarre());
  if (etatProcessus(terminal.pid()) == EtatProcessus::inconnu) {
    GTEST_SKIP() << "the system does not show whether a process sleeps";
  }
  ASSERT_TRUE(terminal.attendreTexte(invite)) << terminal.affiche();
  // Keys for every step but the last, all read before the run can sleep
  // again but in a write.
  terminal.taper(std::string(additions, '%'));
  ASSERT_TRUE(terminal.attendreTexte("phase FETCH"));
  ASSERT_TRUE(terminal.attendreBlocageSansLire());

  terminal.fermer();
  EXPECT_EQ(decrire(terminal.attendreEvenement()), "exit 129");
  EXPECT_EQ(terminal.erreurFichier(), "");
  const std::string etat = terminal.fichierTravail("etat.json");
  EXPECT_NE(etat.find("\"status\": 129,"), std::string::npos) << etat;
  const std::size_t debut = etat.find("\"steps\": ");
  ASSERT_NE(debut, std::string::npos) << etat;
  const int etapes = std::stoi(etat.substr(debut + 9));
  EXPECT_GE(etapes, 2) << etat;
  EXPECT_LT(etapes, additions) << etat;
}

}  // namespace

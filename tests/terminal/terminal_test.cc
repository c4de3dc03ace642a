// The real program on a pseudo-terminal: the wait for a key before each
// step, seen from the keyboard and the screen.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "outils.h"
#include "sous_terminal.h"

namespace {

using namespace std::chrono_literals;

const std::string invite = "Press any key to continue . . .";
// While it waits, the cursor is back on the prompt's first cell (the
// terminal's width is unknown: one row); the erasure goes from there.
const std::string retour = "\r";
const std::string effacement = "\r\033[J";
const std::string exemple =
    "DIRECTIVES\nX VAR 10\nY VAR 11\nMAIN ORG 100\nPROG\nLDA X\nSTA Y\nDUMP Y\nSTOP 0\n";
constexpr int entreesExemple = 5;

// The terminal turns every newline into carriage return and newline.
std::string versTerminal(const std::string& texte) {
  std::string resultat;
  for (char c : texte) {
    if (c == '\n') {
      resultat += '\r';
    }
    resultat += c;
  }
  return resultat;
}

// What the terminal shows for the example after 0, 1, ... 5 keys: the
// transcript of an unattended run cut into the listing and its steps (the
// header's step prints nothing), a prompt before each wait, and the prompt
// erased after each key; the prompt is `texteInvite`.
std::vector<std::string> ecransDeLExemple(const std::string& texteInvite = invite) {
  const std::string texte = executer(Dossier{exemple, false, {}}).sortie;
  const std::string debutEtape = "\n\nphase FETCH";
  std::vector<std::size_t> debuts;
  for (std::size_t p = texte.find(debutEtape); p != std::string::npos;
       p = texte.find(debutEtape, p + 1)) {
    debuts.push_back(p);
  }
  if (debuts.size() != entreesExemple - 1) {
    return {};
  }
  debuts.push_back(texte.size());
  std::vector<std::string> etapes = {""};
  for (std::size_t i = 0; i + 1 < debuts.size(); ++i) {
    etapes.push_back(texte.substr(debuts[i], debuts[i + 1] - debuts[i]));
  }
  std::vector<std::string> ecrans = {versTerminal(texte.substr(0, debuts[0])) + texteInvite +
                                     retour};
  for (std::size_t i = 0; i < etapes.size(); ++i) {
    std::string suivant = ecrans.back() + effacement + versTerminal(etapes[i]);
    if (i + 1 < etapes.size()) {
      suivant += texteInvite + retour;
    }
    ecrans.push_back(suivant);
  }
  return ecrans;
}

// Once the program has ended, the settings it left are those that the
// session leader read when it saw the end.
std::string differencesALaFin(const SousTerminal& terminal, const std::optional<Evenement>& fin) {
  return fin ? differences(terminal.modeInitial(), fin->mode) : "no end seen";
}

std::string differencesDepuisLeDebut(const SousTerminal& terminal) {
  const auto mode = terminal.modeActuel();
  return mode ? differences(terminal.modeInitial(), *mode) : "tcgetattr failed";
}

// The settings of a wait: one key at a time, no echo, and Ctrl-C and Ctrl-Z
// still turned into signals.
void verifierModeAttente(const SousTerminal& terminal) {
  const auto mode = terminal.modeActuel();
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->c_lflag & ICANON, 0u);
  EXPECT_EQ(mode->c_lflag & ECHO, 0u);
  EXPECT_NE(mode->c_lflag & ISIG, 0u);
  EXPECT_EQ(mode->c_cc[VMIN], 1);
}

// "" once the program, its prompt shown, sleeps in its wait with nothing
// more to show; otherwise what it did instead.
std::string enAttente(SousTerminal& terminal) {
  if (terminal.attendreQuIlAttende()) {
    return "";
  }
  if (terminal.evenementEnAttente()) {
    return "not waiting: " + decrire(terminal.attendreEvenement());
  }
  return "not waiting: still busy";
}

// Killed in its first wait, the program leaves on the screen all that it
// wrote before: the listing and the prompt, nothing of a step.
TEST(Terminal, AttendAvantLaPremiereEtape) {
  const auto ecrans = ecransDeLExemple();
  ASSERT_EQ(ecrans.size(), entreesExemple + 1u);
  SousTerminal terminal(exemple);
  ASSERT_TRUE(terminal.demarre());
  ASSERT_TRUE(terminal.attendreTexte(invite)) << terminal.affiche();
  verifierModeAttente(terminal);
  ASSERT_EQ(enAttente(terminal), "") << terminal.affiche();
  EXPECT_EQ(terminal.affiche(), ecrans[0]);
  ASSERT_EQ(kill(terminal.pid(), SIGKILL), 0);
  EXPECT_EQ(decrire(terminal.attendreEvenement()), "killed by signal " + std::to_string(SIGKILL));
  EXPECT_EQ(terminal.affiche(), ecrans[0]);
}

// Under a French locale the prompt is French, and so is its erasure: the
// screen after each key is that of the English run with the French prompt.
TEST(Terminal, InviteEnFrancais) {
  const std::string inviteFrancaise = "Appuyez sur une touche pour continuer...";
  const auto ecrans = ecransDeLExemple(inviteFrancaise);
  ASSERT_EQ(ecrans.size(), entreesExemple + 1u);
  ASSERT_EQ(setenv("LANG", "fr_FR.UTF-8", 1), 0);
  SousTerminal terminal(exemple);
  unsetenv("LANG");
  ASSERT_TRUE(terminal.demarre());
  for (int touche = 0; touche < entreesExemple; ++touche) {
    ASSERT_TRUE(terminal.attendreTexte(inviteFrancaise, touche + 1u))
        << "key " << touche << ", screen:\n"
        << terminal.affiche();
    ASSERT_EQ(enAttente(terminal), "") << "key " << touche;
    ASSERT_EQ(terminal.affiche(), ecrans[touche]) << "key " << touche;
    terminal.taper(" ");
  }
  const auto fin = terminal.attendreEvenement();
  EXPECT_EQ(decrire(fin), "exit 0");
  EXPECT_EQ(terminal.affiche(), ecrans[entreesExemple]);
}

struct CasTouche {
  const char* nom;
  std::string octets;
};

void PrintTo(const CasTouche& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class UneToucheUneEtape : public testing::TestWithParam<CasTouche> {};

// Each key gives exactly the next step and nothing is echoed: the screen
// after k keys, once the program waits again, is exactly what the program
// wrote, prompts included. The last key ends the run without another wait;
// a run that took more steps than keys would have ended before it.
TEST_P(UneToucheUneEtape, TouteUneExecution) {
  const auto ecrans = ecransDeLExemple();
  ASSERT_EQ(ecrans.size(), entreesExemple + 1u);
  SousTerminal terminal(exemple);
  ASSERT_TRUE(terminal.demarre());
  ASSERT_TRUE(terminal.attendreTexte(invite)) << terminal.affiche();
  for (int touche = 1; touche < entreesExemple; ++touche) {
    terminal.taper(GetParam().octets);
    ASSERT_TRUE(terminal.attendreTexte(invite, touche + 1u)) << "key " << touche << ", screen:\n"
                                                             << terminal.affiche();
    ASSERT_EQ(enAttente(terminal), "") << "key " << touche;
    ASSERT_EQ(terminal.affiche(), ecrans[touche]) << "key " << touche;
  }
  terminal.taper(GetParam().octets);
  const auto fin = terminal.attendreEvenement();
  EXPECT_EQ(decrire(fin), "exit 0");
  EXPECT_EQ(terminal.affiche(), ecrans[entreesExemple]);
  EXPECT_EQ(differencesALaFin(terminal, fin), "");
}

INSTANTIATE_TEST_SUITE_P(
    Touches, UneToucheUneEtape,
    testing::Values(CasTouche{"lettre", "%"}, CasTouche{"entree", "\r"}, CasTouche{"espace", " "},
                    CasTouche{"flecheHaut", "\x1b[A"}, CasTouche{"flecheCtrlDroite", "\x1b[1;5C"},
                    CasTouche{"toucheFonctionF5", "\x1b[15~"},
                    CasTouche{"toucheFonctionF1", "\x1bOP"},
                    CasTouche{"toucheFonctionConsoleLinux", "\x1b[[A"}, CasTouche{"alt", "\x1bx"},
                    CasTouche{"echap", "\x1b"}, CasTouche{"lettreAccentuee", "\xc3\xa9"}),
    [](const testing::TestParamInfo<CasTouche>& info) { return std::string(info.param.nom); });

// Keys pressed before the program asks for them are kept, one step each,
// even when a sequence is cut in two by a read. All the keys but the last
// leave the program waiting before its last step: one step too many for
// some key would have ended the run.
TEST(Terminal, ToucheTapeesDAvance) {
  std::string source = "DIRECTIVES\nX VAR 1\nMAIN ORG 100\nPROG\n";
  constexpr int additions = 27;
  for (int i = 0; i < additions; ++i) {
    source += "ADD 1\n";
  }
  source += "STOP 0\n";
  SousTerminal terminal(source);
  ASSERT_TRUE(terminal.demarre());
  ASSERT_TRUE(terminal.attendreTexte(invite)) << terminal.affiche();

  constexpr int enAvance = 22;
  std::string fleches;
  for (int i = 0; i < enAvance; ++i) {
    fleches += "\x1b[A";
  }
  terminal.taper(fleches);
  ASSERT_TRUE(terminal.attendreTexte("PC : " + std::to_string(100 + enAvance - 1)))
      << terminal.affiche();
  ASSERT_EQ(enAttente(terminal), "");
  EXPECT_EQ(terminal.compter("phase FETCH"), enAvance - 1u);
  EXPECT_EQ(terminal.affiche().rfind(invite + retour),
            terminal.affiche().size() - invite.size() - retour.size());
  EXPECT_EQ(terminal.compter("\x1b[A"), 0u);

  terminal.taper(std::string(additions + 1 - enAvance, '%'));
  ASSERT_TRUE(terminal.attendreTexte("PC : " + std::to_string(100 + additions)))
      << terminal.affiche();
  ASSERT_EQ(enAttente(terminal), "");
  EXPECT_EQ(terminal.compter("phase FETCH"), additions + 0u);

  terminal.taper("%");
  const auto fin = terminal.attendreEvenement();
  EXPECT_EQ(decrire(fin), "exit 0");
  EXPECT_EQ(terminal.compter("phase FETCH"), additions + 1u);
  EXPECT_EQ(terminal.compter("STOP => FINISHED !!!"), 1u);
  EXPECT_EQ(differencesALaFin(terminal, fin), "");
}

struct CasArret {
  const char* nom;
  // Ctrl-C typed, or a signal sent by kill.
  std::string touche;
  int signal;
  int statut;
};

void PrintTo(const CasArret& cas, std::ostream* flux) {
  *flux << cas.nom;
}

// Types the case's key or sends its signal; false when kill fails.
bool provoquer(SousTerminal& terminal, const CasArret& cas) {
  if (cas.touche.empty()) {
    return kill(terminal.pid(), cas.signal) == 0;
  }
  terminal.taper(cas.touche);
  return true;
}

class ArretPendantUneAttente : public testing::TestWithParam<CasArret> {};

// The run stops at the wait it is in, erases the prompt, puts the terminal
// back and exits with 128 + the signal.
TEST_P(ArretPendantUneAttente, TerminalRemisEnEtat) {
  const CasArret& cas = GetParam();
  const auto ecrans = ecransDeLExemple();
  ASSERT_EQ(ecrans.size(), entreesExemple + 1u);
  SousTerminal terminal(exemple);
  ASSERT_TRUE(terminal.demarre());
  ASSERT_TRUE(terminal.attendreTexte(invite)) << terminal.affiche();
  terminal.taper("%");
  ASSERT_TRUE(terminal.attendreTexte(invite, 2)) << terminal.affiche();
  terminal.taper("%");
  ASSERT_TRUE(terminal.attendreTexte(invite, 3)) << terminal.affiche();

  ASSERT_TRUE(provoquer(terminal, cas));
  const auto fin = terminal.attendreEvenement();
  EXPECT_EQ(decrire(fin), "exit " + std::to_string(cas.statut));
  EXPECT_EQ(terminal.affiche(), ecrans[2] + effacement);
  EXPECT_EQ(differencesALaFin(terminal, fin), "");
}

INSTANTIATE_TEST_SUITE_P(
    Signaux, ArretPendantUneAttente,
    testing::Values(CasArret{"ctrlC", "\x03", SIGINT, 130}, CasArret{"sigint", "", SIGINT, 130},
                    CasArret{"sigterm", "", SIGTERM, 143}, CasArret{"sighup", "", SIGHUP, 129}),
    [](const testing::TestParamInfo<CasArret>& info) { return std::string(info.param.nom); });

// Ctrl-\ keeps its default action, but the terminal is put back first.
TEST(Terminal, CtrlBarreInverseeRemetLeTerminal) {
  SousTerminal terminal(exemple);
  ASSERT_TRUE(terminal.demarre());
  ASSERT_TRUE(terminal.attendreTexte(invite)) << terminal.affiche();
  terminal.taper("\x1c");
  const auto fin = terminal.attendreEvenement();
  EXPECT_EQ(decrire(fin), "killed by signal " + std::to_string(SIGQUIT));
  EXPECT_EQ(differencesALaFin(terminal, fin), "");
}

class SuspensionPendantUneAttente : public testing::TestWithParam<CasArret> {};

// Stopped in its wait, the program leaves the terminal as it found it;
// continued, it shows the prompt again and waits in its own mode, and the
// run goes on.
TEST_P(SuspensionPendantUneAttente, ReprendLAttente) {
  const CasArret& cas = GetParam();
  const auto ecrans = ecransDeLExemple();
  ASSERT_EQ(ecrans.size(), entreesExemple + 1u);
  SousTerminal terminal(exemple);
  ASSERT_TRUE(terminal.demarre());
  ASSERT_TRUE(terminal.attendreTexte(invite)) << terminal.affiche();
  ASSERT_EQ(enAttente(terminal), "");

  ASSERT_TRUE(provoquer(terminal, cas));
  ASSERT_EQ(decrire(terminal.attendreEvenement()), "stopped by signal " + std::to_string(SIGTSTP));
  EXPECT_EQ(differencesDepuisLeDebut(terminal), "");
  ASSERT_TRUE(terminal.attendreTexte(effacement)) << terminal.affiche();
  EXPECT_EQ(terminal.affiche(), ecrans[0] + effacement);

  ASSERT_EQ(kill(terminal.pid(), SIGCONT), 0);
  EXPECT_EQ(decrire(terminal.attendreEvenement()), "continued");
  ASSERT_TRUE(terminal.attendreTexte(invite, 2)) << terminal.affiche();
  verifierModeAttente(terminal);
  const std::string repris = ecrans[0] + effacement + invite + retour;
  EXPECT_EQ(terminal.affiche(), repris);

  for (int touche = 1; touche < entreesExemple; ++touche) {
    terminal.taper("%");
    ASSERT_TRUE(terminal.attendreTexte(invite, touche + 2u)) << terminal.affiche();
  }
  ASSERT_EQ(enAttente(terminal), "");
  EXPECT_EQ(terminal.affiche(), repris + ecrans[entreesExemple - 1].substr(ecrans[0].size()));
  terminal.taper("%");
  const auto fin = terminal.attendreEvenement();
  EXPECT_EQ(decrire(fin), "exit 0");
  EXPECT_EQ(terminal.affiche(), repris + ecrans[entreesExemple].substr(ecrans[0].size()));
  EXPECT_EQ(differencesALaFin(terminal, fin), "");
}

INSTANTIATE_TEST_SUITE_P(Signaux, SuspensionPendantUneAttente,
                         testing::Values(CasArret{"ctrlZ", "\x1a", SIGTSTP, 0},
                                         CasArret{"sigtstp", "", SIGTSTP, 0}),
                         [](const testing::TestParamInfo<CasArret>& info) {
                           return std::string(info.param.nom);
                         });

// SIGSTOP cannot be caught: the program stops in its wait mode, the shell
// puts its own settings back, and on fg the program takes the wait mode
// again by itself and goes on waiting in the same wait.
TEST(Terminal, RepriseApresSigstop) {
  const auto ecrans = ecransDeLExemple();
  ASSERT_EQ(ecrans.size(), entreesExemple + 1u);
  SousTerminal terminal(exemple);
  ASSERT_TRUE(terminal.demarre());
  ASSERT_TRUE(terminal.attendreTexte(invite)) << terminal.affiche();
  ASSERT_EQ(enAttente(terminal), "");
  ASSERT_EQ(kill(terminal.pid(), SIGSTOP), 0);
  ASSERT_EQ(decrire(terminal.attendreEvenement()), "stopped by signal " + std::to_string(SIGSTOP));
  ASSERT_TRUE(terminal.imposerMode(terminal.modeInitial()));

  ASSERT_EQ(kill(terminal.pid(), SIGCONT), 0);
  EXPECT_EQ(decrire(terminal.attendreEvenement()), "continued");
  const auto limite = std::chrono::steady_clock::now() + SousTerminal::delaiParDefaut;
  while (differencesDepuisLeDebut(terminal).empty() && std::chrono::steady_clock::now() < limite) {
    terminal.lirePendant(10ms);
  }
  verifierModeAttente(terminal);
  ASSERT_EQ(enAttente(terminal), "");
  EXPECT_EQ(terminal.affiche(), ecrans[0]);

  for (int touche = 1; touche < entreesExemple; ++touche) {
    terminal.taper("%");
    ASSERT_TRUE(terminal.attendreTexte(invite, touche + 1u)) << terminal.affiche();
  }
  ASSERT_EQ(enAttente(terminal), "");
  terminal.taper("%");
  const auto fin = terminal.attendreEvenement();
  EXPECT_EQ(decrire(fin), "exit 0");
  EXPECT_EQ(terminal.affiche(), ecrans[entreesExemple]);
  EXPECT_EQ(differencesALaFin(terminal, fin), "");
}

// With standard output in a file, the terminal gets the prompts alone and
// the file exactly what an unattended run writes.
TEST(Terminal, SortieDansUnFichier) {
  const Execution sansTerminal = executer(Dossier{exemple, false, {}});
  ASSERT_EQ(sansTerminal.statut, 0);
  SousTerminal terminal(exemple, true);
  ASSERT_TRUE(terminal.demarre());
  ASSERT_TRUE(terminal.attendreTexte(invite)) << terminal.affiche();
  for (int touche = 1; touche < entreesExemple; ++touche) {
    terminal.taper("%");
    ASSERT_TRUE(terminal.attendreTexte(invite, touche + 1u)) << terminal.affiche();
  }
  terminal.taper("%");
  const auto fin = terminal.attendreEvenement();
  EXPECT_EQ(decrire(fin), "exit 0");

  std::string invites;
  for (int i = 0; i < entreesExemple; ++i) {
    invites += invite + retour + effacement;
  }
  EXPECT_EQ(terminal.affiche(), invites);
  const std::string fichier = terminal.sortieFichier();
  EXPECT_EQ(fichier, sansTerminal.sortie);
  EXPECT_EQ(fichier.find("Press any key"), std::string::npos);
  EXPECT_EQ(fichier.find('\033'), std::string::npos);
  EXPECT_EQ(differencesALaFin(terminal, fin), "");
}

}  // namespace

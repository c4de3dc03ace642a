// New.asm as a named pipe: its bytes are gone once read, so the diagnostics
// come without the excerpts of their lines, and the run is otherwise the
// same.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "outils.h"
#include "processus.h"

namespace fs = std::filesystem;

namespace {

struct Resultat {
  std::string erreur;
  int statut = -1;
};

// Runs the program in a fresh folder whose New.asm is a named pipe, writes
// `source` into it, and gathers standard error.
Resultat lancerSurTube(const std::string& source) {
  // A program that ended early must fail the test, not kill it on a write.
  signal(SIGPIPE, SIG_IGN);
  Resultat resultat;
  std::string modele = (fs::temp_directory_path() / "simulateur-tube-XXXXXX").string();
  if (mkdtemp(modele.data()) == nullptr) {
    return resultat;
  }
  const fs::path dossier = modele;
  const fs::path tube = dossier / "New.asm";
  int erreur[2];
  if (mkfifo(tube.c_str(), 0600) != 0 || pipe(erreur) != 0) {
    fs::remove_all(dossier);
    return resultat;
  }
  const pid_t enfant = fork();
  if (enfant == 0) {
    const int rien = open("/dev/null", O_RDWR);
    if (rien < 0 || dup2(rien, STDIN_FILENO) < 0 || dup2(rien, STDOUT_FILENO) < 0 ||
        dup2(erreur[1], STDERR_FILENO) < 0 || chdir(dossier.c_str()) != 0) {
      _exit(127);
    }
    close(erreur[0]);
    devenirSimulateur();
  }
  close(erreur[1]);
  // The open waits for the program to open its end.
  const int ecriture = open(tube.c_str(), O_WRONLY);
  if (ecriture >= 0) {
    for (std::size_t fait = 0; fait < source.size();) {
      const ssize_t n = write(ecriture, source.data() + fait, source.size() - fait);
      if (n <= 0) {
        break;
      }
      fait += static_cast<std::size_t>(n);
    }
    close(ecriture);
  }
  char tampon[4096];
  for (ssize_t n; (n = read(erreur[0], tampon, sizeof tampon)) > 0;) {
    resultat.erreur.append(tampon, static_cast<std::size_t>(n));
  }
  close(erreur[0]);
  int etat = 0;
  waitpid(enfant, &etat, 0);
  resultat.statut = WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
  fs::remove_all(dossier);
  return resultat;
}

TEST(SourceTube, LesDiagnosticsVontSansExtrait) {
  const std::string source = "DIRECTIVES\nX VAR 99999\nMAIN ORG 0\nPROG\nLAD X\nSTOP 0\n";
  const Resultat tube = lancerSurTube(source);
  EXPECT_EQ(tube.statut, 0);
  EXPECT_EQ(tube.erreur,
            "simulateur: New.asm:2: warning: X VAR 99999: 99999 does not fit in 16 bits; the "
            "machine reads it as -31073\n"
            "simulateur: New.asm:5: warning: LAD is not an instruction, so this step does nothing; "
            "did you mean LDA?\n");

  // The same source in a file shows them.
  const Execution fichier = executer(Dossier{source, false, {}});
  EXPECT_EQ(fichier.statut, 0);
  EXPECT_NE(fichier.erreur.find("    5 | LAD X\n      | ^~~\n"), std::string::npos);
}

}  // namespace

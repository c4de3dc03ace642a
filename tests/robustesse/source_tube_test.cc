// New.asm as a named pipe, read by the real program: a signal that comes
// while the program waits to open it or to read it, the diagnostics of a
// source whose bytes are gone once read, and a source that never ends, read
// until memory runs out.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lancement.h"
#include "outils.h"
#include "processus.h"
#include "sommeil.h"

namespace fs = std::filesystem;

namespace {

using Horloge = std::chrono::steady_clock;

// A guard against a hang only.
constexpr auto delai = std::chrono::seconds(delaiGardeSecondes);

// A folder whose New.asm is a named pipe, and the program started in it,
// standard input from /dev/null, its outputs to files.
class SourceTube {
 public:
  // `limiteMemoire`: the program's address space, in bytes; 0 for none.
  explicit SourceTube(rlim_t limiteMemoire = 0) {
    std::string modele = (fs::temp_directory_path() / "simulateur-tube-XXXXXX").string();
    if (mkdtemp(modele.data()) == nullptr) {
      return;
    }
    racine = modele;
    tube = racine / "New.asm";
    if (mkfifo(tube.c_str(), 0600) != 0) {
      return;
    }
    programme = fork();
    if (programme == 0) {
      // A group of its own, whose parent is in another group of the same
      // session: a stop signal stops it.
      setpgid(0, 0);
      const int in = open("/dev/null", O_RDONLY);
      const int out = open((racine / "sortie").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open((racine / "erreur").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
          chdir(racine.c_str()) != 0) {
        _exit(127);
      }
      if (limiteMemoire != 0) {
        const struct rlimit limite = {limiteMemoire, limiteMemoire};
        if (setrlimit(RLIMIT_AS, &limite) != 0) {
          _exit(127);
        }
      }
      devenirSimulateur();
    }
  }

  ~SourceTube() {
    if (programme > 0 && !fini) {
      kill(programme, SIGKILL);
      waitpid(programme, nullptr, 0);
    }
    if (ecrivain >= 0) {
      close(ecrivain);
    }
    std::error_code ignore;
    fs::remove_all(racine, ignore);
  }
  SourceTube(const SourceTube&) = delete;
  SourceTube& operator=(const SourceTube&) = delete;

  bool pret() const { return programme > 0; }

  // True once the program sleeps in a blocking call with every byte written
  // taken: it waits for the pipe. While bytes are left, a sleep seen may be
  // the one that the open or the write has just ended, the program not yet
  // running again.
  // Before the pipe has a writer, the sleep must be the open's own where
  // the system names it (Linux's wchan): under an emulator, the process
  // also sleeps on its way to the open, where a signal would come before
  // the wait it is meant to cut short.
  bool attendLeTube() {
    const auto limite = Horloge::now() + delai;
    for (;;) {
      int restants = 0;
      const bool pris =
          ecrivain < 0 || (ioctl(ecrivain, FIONREAD, &restants) == 0 && restants == 0);
      const EtatProcessus etat = etatProcessus(programme);
      const bool ouverture = ecrivain >= 0 || dansLOuverture();
      if (etat != EtatProcessus::actif && (pris || etat != EtatProcessus::endormi) &&
          (ouverture || etat != EtatProcessus::endormi)) {
        return etat == EtatProcessus::endormi;
      }
      if (Horloge::now() > limite) {
        return false;
      }
      std::this_thread::yield();
    }
  }

  // True when the program sleeps in the open of a pipe, or when the system
  // does not say where it sleeps.
  bool dansLOuverture() const {
    std::ifstream wchan("/proc/" + std::to_string(programme) + "/wchan");
    std::string ou;
    if (!(wchan >> ou) || ou == "0") {
      return true;
    }
    return ou == "wait_for_partner" || ou == "fifo_open";
  }

  // Opens the pipe's writing end, which the program then opens too, and
  // writes `texte` to it.
  bool ecrire(const std::string& texte) {
    if (ecrivain < 0) {
      ecrivain = open(tube.c_str(), O_WRONLY);
    }
    return ecrivain >= 0 &&
           write(ecrivain, texte.data(), texte.size()) == static_cast<ssize_t>(texte.size());
  }

  void fermer() {
    close(ecrivain);
    ecrivain = -1;
  }

  void signaler(int numero) { kill(programme, numero); }

  // True once the program is stopped, false when it ended instead. The
  // wait is on the program itself; the test's time-out is the last resort.
  bool attendreArret() {
    int etat = 0;
    pid_t vu;
    while ((vu = waitpid(programme, &etat, WUNTRACED)) < 0 && errno == EINTR) {
    }
    if (vu == programme && !WIFSTOPPED(etat)) {
      fini = true;
    }
    return vu == programme && WIFSTOPPED(etat);
  }

  // Waits for the program's end; gives the exit status, or 128 + the
  // signal, or -1 when it cannot be waited for.
  int statut() {
    int etat = 0;
    pid_t vu;
    while ((vu = waitpid(programme, &etat, 0)) < 0 && errno == EINTR) {
    }
    fini = true;
    if (vu != programme) {
      return -1;
    }
    return WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
  }

  std::string sortie() const { return lireFichier((racine / "sortie").string()).value_or(""); }
  std::string erreur() const { return lireFichier((racine / "erreur").string()).value_or(""); }

  fs::path tube;

 private:
  fs::path racine;
  pid_t programme = -1;
  int ecrivain = -1;
  bool fini = false;
};

const char programme[] = "DIRECTIVES\nX VAR 10\nMAIN ORG 100\nPROG\nLDA X\nSTOP 0\n";

struct CasArret {
  const char* nom;
  int signal;
  // Written before the signal, the pipe left open: the signal then cuts
  // the read short; with nothing written, the open.
  std::string avant;
  std::string sortie;
};

void PrintTo(const CasArret& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class ArretPendantLaLecture : public testing::TestWithParam<CasArret> {};

// The stop is what it is everywhere else: its status, and no word.
TEST_P(ArretPendantLaLecture, FinitCommeLArretSansMessage) {
  const CasArret& cas = GetParam();
  // qemu-user (7.2) now and then restarts the open of a pipe that a signal
  // has cut short, where the system gives the program EINTR: the stop is
  // then lost in the emulator, not in the program.
  if (cas.avant.empty() && sousEmulateur()) {
    GTEST_SKIP() << "a signal during the open of a pipe, under an emulator";
  }
  SourceTube source;
  ASSERT_TRUE(source.pret());
  if (!cas.avant.empty()) {
    ASSERT_TRUE(source.ecrire(cas.avant));
  }
  ASSERT_TRUE(source.attendLeTube());
  source.signaler(cas.signal);

  EXPECT_EQ(source.statut(), 128 + cas.signal);
  EXPECT_EQ(source.erreur(), "");
  EXPECT_EQ(source.sortie(), cas.sortie);
}

INSTANTIATE_TEST_SUITE_P(
    Signaux, ArretPendantLaLecture,
    testing::Values(CasArret{"ctrl_c_a_l_ouverture", SIGINT, "", ""},
                    CasArret{"sigterm_a_l_ouverture", SIGTERM, "", ""},
                    CasArret{"sighup_a_l_ouverture", SIGHUP, "", ""},
                    CasArret{"ctrl_c_dans_les_directives", SIGINT, "DIRECTIVES\nX VAR 1",
                             "DIRECTIVES\n"},
                    CasArret{"sigterm_dans_les_instructions", SIGTERM,
                             "DIRECTIVES\nMAIN ORG 0\nPROG\nLDA", "DIRECTIVES\n\n"}),
    [](const testing::TestParamInfo<CasArret>& info) { return std::string(info.param.nom); });

// Ctrl-Z and fg while the program waits for the pipe: the wait goes on, and
// the run is that of the same source in a file.
TEST(SuspensionPendantLaLecture, LaLectureReprend) {
  Dossier dossier;
  dossier.source = programme;
  const Execution reference = executer(dossier);
  ASSERT_EQ(reference.statut, 0);

  for (const bool ouvert : {false, true}) {
    SourceTube source;
    ASSERT_TRUE(source.pret());
    const std::string debut = "DIRECTIVES\nX VAR 10\n";
    if (ouvert) {
      ASSERT_TRUE(source.ecrire(debut));
    }
    ASSERT_TRUE(source.attendLeTube());
    source.signaler(SIGTSTP);
    ASSERT_TRUE(source.attendreArret());
    source.signaler(SIGCONT);
    ASSERT_TRUE(source.ecrire(ouvert ? std::string(programme).substr(debut.size()) : programme));
    source.fermer();

    EXPECT_EQ(source.statut(), 0) << (ouvert ? "while reading" : "while opening");
    EXPECT_EQ(source.erreur(), "");
    EXPECT_EQ(source.sortie(), reference.sortie);
  }
}

// Its bytes are gone once read, so the diagnostics come without the
// excerpts of their lines, and the run is otherwise the same.
TEST(ExtraitsSurTube, LesDiagnosticsVontSansExtrait) {
  const std::string texte = "DIRECTIVES\nX VAR 99999\nMAIN ORG 0\nPROG\nLAD X\nSTOP 0\n";
  SourceTube source;
  ASSERT_TRUE(source.pret());
  ASSERT_TRUE(source.ecrire(texte));
  source.fermer();
  EXPECT_EQ(source.statut(), 0);
  EXPECT_EQ(source.erreur(),
            "New.asm:2:7: warning: X VAR 99999: 99999 does not fit in 16 bits; the "
            "machine reads it as -31073\n"
            "New.asm:5:1: warning: LAD is not an instruction, so this step does nothing; "
            "did you mean LDA?\n");

  // The same source in a file shows them.
  const Execution fichier = executer(Dossier{texte, false, {}});
  EXPECT_EQ(fichier.statut, 0);
  EXPECT_NE(fichier.erreur.find("    5 | LAD X\n      | ^~~\n"), std::string::npos);
}

// A first word that never ends outgrows any memory: the run ends with one
// line and status 1, after what it had written (the header's empty line was
// still in standard output's buffer).
TEST(MemoireEpuisee, FinitParUnMessageEtLeStatut1) {
  if (!memoireMesurable) {
    GTEST_SKIP() << "no limit on the address space: " << memoireNonMesurable;
  }
  SourceTube source(64u << 20);
  ASSERT_TRUE(source.pret());
  // A writer of its own, which a closed pipe ends quietly.
  const pid_t ecrivain = fork();
  if (ecrivain == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    const int bout = open(source.tube.c_str(), O_WRONLY);
    const std::string debut = "DIRECTIVES\nMAIN ORG 0\nPROG\nLDA ";
    const std::string bloc(1 << 16, 'x');
    if (bout < 0 || write(bout, debut.data(), debut.size()) < 0) {
      _exit(1);
    }
    while (write(bout, bloc.data(), bloc.size()) > 0) {
    }
    _exit(0);
  }
  ASSERT_GT(ecrivain, 0);

  const int statut = source.statut();
  kill(ecrivain, SIGKILL);
  waitpid(ecrivain, nullptr, 0);
  EXPECT_EQ(statut, 1);
  EXPECT_EQ(source.erreur(), "simulateur: error: out of memory\n");
  EXPECT_EQ(source.sortie(), "DIRECTIVES\n\n");
}

}  // namespace

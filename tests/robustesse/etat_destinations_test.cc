// The state file of the real program when its name leads to something else
// than a regular file: a FIFO, with a reader or with none until a stop, a
// descriptor of the process, a device that standard output shares, a
// symbolic link. Each is written into or through, never replaced.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "outils.h"
#include "processus.h"

namespace fs = std::filesystem;

namespace {

const char programme[] =
    "DIRECTIVES\nX VAR 10\nY VAR 11\nMAIN ORG 100\nPROG\nLDA X\nSTA Y\nDUMP Y\nSTOP 0\n";

const std::string etatFinal =
    "{\"source\": \"New.asm\", \"status\": 0, \"steps\": 5, \"D0\": 11, \"IR\": \"Y\", "
    "\"memory\": {\"11\": 10}, \"warnings\": [], \"error\": null, \"checks\": []}\n";

// Only guards against a hang.
constexpr int delaiMs = 120 * 1000;

// The program, started on `programme` in a folder of its own, its standard
// output a pipe that the test reads, its standard error a file, and its
// keys from /dev/null or from a pipe that the test holds open and never
// writes to.
class RunEtat {
 public:
  RunEtat() {
    std::string modele = (fs::temp_directory_path() / "simulateur-dest-XXXXXX").string();
    if (mkdtemp(modele.data()) != nullptr) {
      racine = modele;
      const int d = open((racine / "New.asm").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (d >= 0) {
        source = write(d, programme, sizeof programme - 1) == sizeof programme - 1;
        close(d);
      }
    }
  }

  ~RunEtat() {
    if (enfant > 0 && statut < 0) {
      kill(enfant, SIGKILL);
      waitpid(enfant, nullptr, 0);
    }
    for (int d : {lecteur, ecrivain}) {
      if (d >= 0) {
        close(d);
      }
    }
    std::error_code ignore;
    fs::remove_all(racine, ignore);
  }

  std::string chemin(const std::string& nom) const { return (racine / nom).string(); }

  bool demarrer(const std::vector<std::string>& arguments, bool clavierTenu) {
    int sortie[2];
    int touches[2] = {-1, -1};
    if (!source || pipe(sortie) != 0 || (clavierTenu && pipe(touches) != 0)) {
      return false;
    }
    enfant = fork();
    if (enfant == 0) {
      const int entree = clavierTenu ? touches[0] : open("/dev/null", O_RDONLY);
      const int erreur = open((racine / "erreur").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (entree < 0 || erreur < 0 || dup2(entree, 0) < 0 || dup2(sortie[1], 1) < 0 ||
          dup2(erreur, 2) < 0 || chdir(racine.c_str()) != 0) {
        _exit(127);
      }
      close(sortie[0]);
      if (clavierTenu) {
        close(touches[1]);
      }
      devenirSimulateur(arguments);
    }
    close(sortie[1]);
    lecteur = sortie[0];
    if (clavierTenu) {
      close(touches[0]);
      ecrivain = touches[1];
    }
    return enfant > 0;
  }

  // Reads standard output until it holds `marque`, or until its end when
  // `marque` is empty; false when it ends first or the program hangs.
  bool lire(const std::string& marque = "") {
    char octets[4096];
    while (marque.empty() || lu.find(marque) == std::string::npos) {
      struct pollfd attente = {lecteur, POLLIN, 0};
      const int pret = poll(&attente, 1, delaiMs);
      if (pret < 0 && errno == EINTR) {
        continue;
      }
      if (pret <= 0) {
        return false;
      }
      const ssize_t n = read(lecteur, octets, sizeof octets);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        return marque.empty();
      }
      lu.append(octets, static_cast<std::size_t>(n));
    }
    return true;
  }

  // Reads standard output to its end, then gives the status, or 128 + the
  // signal that ended the program; -1 when it hangs.
  int finir() {
    if (!lire()) {
      return -1;
    }
    int etat = 0;
    while (waitpid(enfant, &etat, 0) < 0 && errno == EINTR) {
    }
    statut = WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
    return statut;
  }

  void signaler(int numero) { kill(enfant, numero); }

  std::string erreur() const { return lireFichier(chemin("erreur")).value_or(""); }

  std::vector<std::string> noms() const {
    std::vector<std::string> resultat;
    for (const auto& entree : fs::recursive_directory_iterator(racine)) {
      resultat.push_back(entree.path().lexically_relative(racine).string());
    }
    std::sort(resultat.begin(), resultat.end());
    return resultat;
  }

  fs::path racine;
  bool source = false;
  pid_t enfant = -1;
  int lecteur = -1;
  int ecrivain = -1;
  int statut = -1;
  std::string lu;
};

bool estFifo(const std::string& chemin) {
  struct stat etat;
  return lstat(chemin.c_str(), &etat) == 0 && S_ISFIFO(etat.st_mode);
}

// The run's own transcript, from a run without a state file.
std::string transcription() {
  RunEtat run;
  if (!run.demarrer({}, false) || run.finir() != 0) {
    return "";
  }
  return run.lu;
}

// A reader already there: the state goes into the FIFO, which stays one.
TEST(EtatDansUneFifo, LecteurPresent) {
  RunEtat run;
  const std::string fifo = run.chemin("etat.json");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int lecteur = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(lecteur, 0);
  ASSERT_TRUE(run.demarrer({"--state", "etat.json"}, false));
  EXPECT_EQ(run.finir(), 0);
  std::string lu;
  char octets[4096];
  ssize_t n;
  while ((n = read(lecteur, octets, sizeof octets)) > 0) {
    lu.append(octets, static_cast<std::size_t>(n));
  }
  close(lecteur);
  EXPECT_EQ(lu, etatFinal);
  EXPECT_EQ(run.erreur(), "");
  EXPECT_TRUE(estFifo(fifo));
  EXPECT_EQ(run.noms(), (std::vector<std::string>{"New.asm", "erreur", "etat.json"}));
}

struct Moment {
  const char* nom;
  // The keys come from a pipe that never gives one: the run is stopped in
  // its first wait; otherwise it runs to its end, then waits for a reader.
  bool clavierTenu;
  const char* marque;
};

void PrintTo(const Moment& moment, std::ostream* flux) {
  *flux << moment.nom;
}

class FifoSansLecteur : public testing::TestWithParam<Moment> {};

// No reader ever comes: SIGTERM ends the wait for one, with the status of
// that stop and the state not written.
TEST_P(FifoSansLecteur, SigtermFinitLAttente) {
  RunEtat run;
  const std::string fifo = run.chemin("etat.json");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(run.demarrer({"--state", "etat.json"}, GetParam().clavierTenu));
  ASSERT_TRUE(run.lire(GetParam().marque));
  run.signaler(SIGTERM);
  EXPECT_EQ(run.finir(), 143);
  EXPECT_EQ(run.erreur(), "simulateur: error: --state etat.json: Interrupted system call\n");
  EXPECT_TRUE(estFifo(fifo));
  EXPECT_EQ(run.noms(), (std::vector<std::string>{"New.asm", "erreur", "etat.json"}));
}

INSTANTIATE_TEST_SUITE_P(Moments, FifoSansLecteur,
                         testing::Values(Moment{"dans_le_run", true, "PROG"},
                                         Moment{"apres_la_fin", false, "FINISHED !!!\n"}),
                         [](const testing::TestParamInfo<Moment>& info) {
                           return std::string(info.param.nom);
                         });

class EtatParDescripteur : public testing::TestWithParam<const char*> {};

// Standard output is a pipe: the state comes down it after the transcript.
TEST_P(EtatParDescripteur, ApresLaTranscription) {
  const std::string attendue = transcription();
  ASSERT_NE(attendue, "");
  RunEtat run;
  ASSERT_TRUE(run.demarrer({"--state", GetParam()}, false));
  EXPECT_EQ(run.finir(), 0);
  EXPECT_EQ(run.lu, attendue + etatFinal);
  EXPECT_EQ(run.erreur(), "");
  EXPECT_EQ(run.noms(), (std::vector<std::string>{"New.asm", "erreur"}));
}

// Standard output is a file: the state is written at its end, through the
// descriptor, not put in its place.
TEST_P(EtatParDescripteur, ALaSuiteDuFichierDeLaSortie) {
  const std::string attendue = transcription();
  ASSERT_NE(attendue, "");
  RunEtat run;
  ASSERT_TRUE(run.source);
  const Execution execution =
      lancer(fs::absolute(SIMULATEUR), {"--state", GetParam()}, run.racine, "/dev/null",
             run.chemin("sortie"), run.chemin("erreur"), delaiMs / 1000);
  ASSERT_FALSE(execution.delaiDepasse);
  EXPECT_EQ(execution.statut, 0);
  EXPECT_EQ(lireFichier(run.chemin("sortie")), attendue + etatFinal);
  EXPECT_EQ(run.erreur(), "");
  EXPECT_EQ(run.noms(), (std::vector<std::string>{"New.asm", "erreur", "sortie"}));
}

INSTANTIATE_TEST_SUITE_P(Noms, EtatParDescripteur, testing::Values("/dev/fd/1", "/proc/self/fd/1"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).find("proc") != std::string::npos
                                      ? "proc_self_fd_1"
                                      : "dev_fd_1";
                         });

// The everyday `--state /dev/null > /dev/null`: a device that standard
// output shares is no usage error, and it stays a device. A node of
// /dev/null's device in the test's folder where the test may make one
// (root), so that a fault replaces only that node; /dev/null otherwise.
TEST(EtatNeant, PartageAvecLaSortie) {
  RunEtat run;
  struct stat neant;
  ASSERT_EQ(stat("/dev/null", &neant), 0);
  std::string noeud = run.chemin("nul");
  std::vector<std::string> attendus = {"New.asm", "erreur", "nul"};
  if (mknod(noeud.c_str(), S_IFCHR | 0666, neant.st_rdev) != 0) {
    noeud = "/dev/null";
    attendus.pop_back();
  }
  const Execution execution = lancer(fs::absolute(SIMULATEUR), {"--state", noeud}, run.racine,
                                     "/dev/null", noeud, run.chemin("erreur"), delaiMs / 1000);
  ASSERT_FALSE(execution.delaiDepasse);
  EXPECT_EQ(execution.statut, 0);
  EXPECT_EQ(run.erreur(), "");
  struct stat apres;
  ASSERT_EQ(lstat(noeud.c_str(), &apres), 0);
  EXPECT_TRUE(S_ISCHR(apres.st_mode));
  EXPECT_EQ(apres.st_rdev, neant.st_rdev);
  EXPECT_EQ(run.noms(), attendus);
}

// A link to the state file of last time: the link stays, its target gets
// the new state and keeps its mode.
TEST(EtatParUnLien, LeLienReste) {
  RunEtat run;
  fs::create_directories(run.racine / "notes");
  {
    const int d = open(run.chemin("notes/ana.json").c_str(), O_WRONLY | O_CREAT, 0640);
    ASSERT_GE(d, 0);
    close(d);
    ASSERT_EQ(chmod(run.chemin("notes/ana.json").c_str(), 0640), 0);
  }
  ASSERT_EQ(symlink("notes/ana.json", run.chemin("etat.json").c_str()), 0);
  ASSERT_TRUE(run.demarrer({"--state", "etat.json"}, false));
  EXPECT_EQ(run.finir(), 0);
  EXPECT_TRUE(fs::is_symlink(run.racine / "etat.json"));
  EXPECT_EQ(lireFichier(run.chemin("notes/ana.json")), etatFinal);
  struct stat etat;
  ASSERT_EQ(stat(run.chemin("notes/ana.json").c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 07777, 0640u);
  EXPECT_EQ(run.noms(), (std::vector<std::string>{"New.asm", "erreur", "etat.json", "notes",
                                                  "notes/ana.json"}));
}

}  // namespace

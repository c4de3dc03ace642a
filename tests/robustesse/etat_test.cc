// The state file of a run that a signal stops while it waits for a key, or
// whose standard output is a pipe that its reader closes: the state is the
// run's so far, with the status of that end.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lancement.h"
#include "outils.h"
#include "processus.h"

namespace fs = std::filesystem;

namespace {

const char programme[] =
    "DIRECTIVES\nX VAR 10\nY VAR 11\nMAIN ORG 100\nPROG\nLDA X\nSTA Y\nDUMP Y\nSTOP 0\n";

// The program run on `programme` in a folder of its own with --state
// etat.json, its keys from a pipe that the test writes to and its standard
// output a pipe that the test reads.
class RunTenu {
 public:
  RunTenu() {
    std::string modele = (fs::temp_directory_path() / "simulateur-etat-XXXXXX").string();
    if (mkdtemp(modele.data()) == nullptr) {
      return;
    }
    racine = modele;
    {
      const int source = open((racine / "New.asm").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (source < 0 || write(source, programme, sizeof programme - 1) < 0) {
        return;
      }
      close(source);
    }
    int touches[2];
    int sortie[2];
    if (pipe(touches) != 0 || pipe(sortie) != 0) {
      return;
    }
    enfant = fork();
    if (enfant == 0) {
      // No core file from Ctrl-\ in the test's folder.
      const struct rlimit sansCore = {0, 0};
      setrlimit(RLIMIT_CORE, &sansCore);
      const int erreur = open((racine / "erreur").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (erreur < 0 || dup2(touches[0], 0) < 0 || dup2(sortie[1], 1) < 0 || dup2(erreur, 2) < 0 ||
          chdir(racine.c_str()) != 0) {
        _exit(127);
      }
      close(touches[1]);
      close(sortie[0]);
      devenirSimulateur({"--state", "etat.json"});
    }
    close(touches[0]);
    close(sortie[1]);
    ecrivain = touches[1];
    lecteur = sortie[0];
  }

  ~RunTenu() {
    if (enfant > 0 && statut < 0) {
      kill(enfant, SIGKILL);
      waitpid(enfant, nullptr, 0);
    }
    fermerSortie();
    if (ecrivain >= 0) {
      close(ecrivain);
    }
    std::error_code ignore;
    fs::remove_all(racine, ignore);
  }

  bool pret() const { return enfant > 0 && ecrivain >= 0 && lecteur >= 0; }

  bool taper(const std::string& cles) {
    return write(ecrivain, cles.data(), cles.size()) == static_cast<ssize_t>(cles.size());
  }

  // Reads standard output until it holds `marque`; false if it ends first.
  bool lireJusqua(const std::string& marque) {
    char octets[4096];
    while (lu.find(marque) == std::string::npos) {
      const ssize_t n = read(lecteur, octets, sizeof octets);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        return false;
      }
      lu.append(octets, static_cast<std::size_t>(n));
    }
    return true;
  }

  void fermerSortie() {
    if (lecteur >= 0) {
      close(lecteur);
      lecteur = -1;
    }
  }

  void signaler(int numero) { kill(enfant, numero); }

  // The status once the program has ended, or 128 + the signal that ended it.
  int attendre() {
    int etat = 0;
    while (waitpid(enfant, &etat, 0) < 0 && errno == EINTR) {
    }
    statut = WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
    return statut;
  }

  std::optional<std::string> etat() const { return lireFichier((racine / "etat.json").string()); }
  std::string erreur() const { return lireFichier((racine / "erreur").string()).value_or(""); }

  // The names of the files in the folder of the run.
  std::vector<std::string> fichiers() const {
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(racine)) {
      noms.push_back(entree.path().filename().string());
    }
    std::sort(noms.begin(), noms.end());
    return noms;
  }

 private:
  fs::path racine;
  pid_t enfant = -1;
  int ecrivain = -1;
  int lecteur = -1;
  int statut = -1;
  std::string lu;
};

// The state after the header, LDA X and STA Y have run.
std::string etatApresTroisEtapes(int statut) {
  return "{\"source\": \"New.asm\", \"status\": " + std::to_string(statut) +
         ", \"steps\": 3, \"D0\": 10, \"IR\": \"Y\", \"memory\": {\"11\": 10}, \"warnings\": [], "
         "\"error\": null, \"checks\": []}\n";
}

struct Signal {
  const char* nom;
  int numero;
};

void PrintTo(const Signal& signal, std::ostream* flux) {
  *flux << signal.nom;
}

class ArretDansUneAttente : public testing::TestWithParam<Signal> {};

// Three keys, then the signal while the run waits for the fourth; the last
// line that STA Y writes is out before that wait.
TEST_P(ArretDansUneAttente, EcritLEtatDesEtapesFaites) {
  const int numero = GetParam().numero;
  RunTenu run;
  ASSERT_TRUE(run.pret());
  ASSERT_TRUE(run.taper("abc"));
  ASSERT_TRUE(run.lireJusqua("MBR <- D0\n"));
  run.signaler(numero);
  EXPECT_EQ(run.attendre(), 128 + numero);
  EXPECT_EQ(run.etat(), etatApresTroisEtapes(128 + numero));
  EXPECT_EQ(sansLigneEmulateur(run.erreur()), "");
  EXPECT_EQ(run.fichiers(), (std::vector<std::string>{"New.asm", "erreur", "etat.json"}));
}

INSTANTIATE_TEST_SUITE_P(Signaux, ArretDansUneAttente,
                         testing::Values(Signal{"ctrl_c", SIGINT}, Signal{"sigterm", SIGTERM},
                                         Signal{"sighup", SIGHUP},
                                         Signal{"ctrl_antislash", SIGQUIT}),
                         [](const testing::TestParamInfo<Signal>& info) {
                           return std::string(info.param.nom);
                         });

// The reader goes away after STA Y: the step after it, DUMP Y, runs, its lines find
// no reader, and the run ends quietly with the status of SIGPIPE.
TEST(TubeFermeApresTroisEtapes, EcritLEtatAvecLeStatut141) {
  RunTenu run;
  ASSERT_TRUE(run.pret());
  ASSERT_TRUE(run.taper("abc"));
  ASSERT_TRUE(run.lireJusqua("MBR <- D0\n"));
  run.fermerSortie();
  ASSERT_TRUE(run.taper("def"));
  EXPECT_EQ(run.attendre(), 141);
  const std::string attendu =
      "{\"source\": \"New.asm\", \"status\": 141, \"steps\": 4, \"D0\": 11, \"IR\": \"Y\", "
      "\"memory\": {\"11\": 10}, \"warnings\": [], \"error\": null, \"checks\": []}\n";
  EXPECT_EQ(run.etat(), attendu);
  EXPECT_EQ(run.erreur(), "");
}

// A program whose state, 60 words of memory stored, is far longer than
// what a file may grow to here.
std::string sourceAuLongEtat() {
  std::string directives = "DIRECTIVES\nX VAR 10\n";
  std::string instructions = "MAIN ORG 100\nPROG\nLDA X\n";
  for (int adresse = 11; adresse <= 70; ++adresse) {
    const std::string nom = "Y" + std::to_string(adresse);
    directives += nom + " VAR " + std::to_string(adresse) + "\n";
    instructions += "STA " + nom + "\n";
  }
  return directives + instructions + "STOP 0\n";
}

// The names of the files of `dossier`, sorted.
std::vector<std::string> nomsDansLeDossier(const fs::path& dossier) {
  std::vector<std::string> noms;
  for (const auto& entree : fs::directory_iterator(dossier)) {
    noms.push_back(entree.path().filename().string());
  }
  std::sort(noms.begin(), noms.end());
  return noms;
}

// Files may not grow past 256 bytes: the new state cannot be written, the
// run says so and ends with status 1, and the state file of an earlier run
// is left as it was, with nothing beside it. Standard output is a pipe, out
// of the limit's reach, and holds the whole run.
TEST(EtatQuiNePeutEtreEcrit, LaisseEntierLeFichierDUneRunPrecedente) {
  std::string modele = (fs::temp_directory_path() / "simulateur-etat-XXXXXX").string();
  ASSERT_NE(mkdtemp(modele.data()), nullptr);
  const fs::path dossier = modele;
  const std::string chemin = (dossier / "etat.json").string();
  const std::string ancien =
      "{\"source\": \"New.asm\", \"status\": 0, \"steps\": 2, \"D0\": 0, \"IR\": \"\", "
      "\"memory\": {}, \"warnings\": [], \"error\": null, \"checks\": []}\n";
  {
    std::ofstream fichier(chemin, std::ios::binary);
    fichier << ancien;
  }
  const std::string source = sourceAuLongEtat();
  Consignes consignes;
  consignes.destination = Destination::tube;
  consignes.lignesLues = SIZE_MAX;
  const Lancement sansEtat = lancer(source, consignes);
  consignes.arguments = {"--state", chemin};
  consignes.limiteFichierOctets = 256;
  const Lancement lancement = lancer(source, consignes);

  ASSERT_FALSE(lancement.delaiDepasse);
  EXPECT_EQ(lancement.statut, 1);
  EXPECT_EQ(lancement.erreur, "simulateur: error: --state " + chemin + ": File too large\n");
  EXPECT_EQ(lancement.sortie, sansEtat.sortie);
  EXPECT_EQ(sansEtat.statut, 0);
  EXPECT_EQ(lireFichier(chemin), ancien);
  EXPECT_EQ(nomsDansLeDossier(dossier), std::vector<std::string>{"etat.json"});

  // Without the limit, the same run replaces it with its own state, which
  // the limit could not hold.
  consignes.limiteFichierOctets = 0;
  EXPECT_EQ(lancer(source, consignes).statut, 0);
  EXPECT_GT(lireFichier(chemin).value_or("").size(), 256u);
  std::error_code ignore;
  fs::remove_all(dossier, ignore);
}

}  // namespace

#include "plateforme.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console.h"
#include "sommeil.h"
#include "traduction.h"

namespace {

using namespace std::chrono_literals;

// How long a child or a pipe is given before the test calls it hung: only a
// guard, never a measure, so it is long enough for a loaded machine.
constexpr std::chrono::milliseconds garde = 3min;

enum class Issue { terminee, echouee, bloquee };

// Runs `etapes` in a child process, so that a wait that blocks fails the
// test instead of hanging it.
Issue sousDelai(const std::function<bool()>& etapes, std::chrono::milliseconds delai = garde) {
  const pid_t enfant = fork();
  if (enfant == 0) {
    _exit(etapes() ? 0 : 1);
  }
  const auto limite = std::chrono::steady_clock::now() + delai;
  int etat = 0;
  while (waitpid(enfant, &etat, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > limite) {
      kill(enfant, SIGKILL);
      waitpid(enfant, &etat, 0);
      return Issue::bloquee;
    }
    std::this_thread::sleep_for(2ms);
  }
  return WIFEXITED(etat) && WEXITSTATUS(etat) == 0 ? Issue::terminee : Issue::echouee;
}

// Everything readable from `descripteur` right now.
std::string disponible(int descripteur) {
  std::string lu;
  struct pollfd attente = {descripteur, POLLIN, 0};
  while (poll(&attente, 1, 0) > 0 && (attente.revents & POLLIN) != 0) {
    char octets[64];
    const ssize_t n = read(descripteur, octets, sizeof octets);
    if (n <= 0) {
      break;
    }
    lu.append(octets, static_cast<std::size_t>(n));
  }
  return lu;
}

// How the one wait of an EnfantEnAttente ended, as the child reports it.
struct FinAttente {
  // What the wait returned.
  bool continuer = false;
  // statutArret() just after it: 0 when no stop was asked for.
  int statut = -1;
};

// A child that prepares the process as a run does, makes a console on
// `entree`, writes a byte on one pipe just before its one wait, then writes on
// another how the wait ended, and exits.
class EnfantEnAttente {
 public:
  explicit EnfantEnAttente(int entree) {
    if (pipe(pret) != 0 || pipe(rapport) != 0) {
      return;
    }
    enfant = fork();
    if (enfant == 0) {
      close(pret[0]);
      close(rapport[0]);
      plateforme::preparer();
      Console console(entree, Traduction());
      const char octet = 0;
      if (write(pret[1], &octet, 1) != 1) {
        _exit(1);
      }
      FinAttente fin;
      fin.continuer = console.pause();
      fin.statut = plateforme::statutArret();
      _exit(write(rapport[1], &fin, sizeof fin) == static_cast<ssize_t>(sizeof fin) ? 0 : 1);
    }
    close(pret[1]);
    close(rapport[1]);
    pret[1] = rapport[1] = -1;
  }

  ~EnfantEnAttente() {
    if (enfant > 0) {
      kill(enfant, SIGKILL);
      waitpid(enfant, nullptr, 0);
    }
    for (const int d : {pret[0], pret[1], rapport[0], rapport[1]}) {
      if (d >= 0) {
        close(d);
      }
    }
  }

  EnfantEnAttente(const EnfantEnAttente&) = delete;
  EnfantEnAttente& operator=(const EnfantEnAttente&) = delete;

  bool demarre() const { return enfant > 0; }
  pid_t pid() const { return enfant; }

  // Takes the child's byte, then waits until the child sleeps in its wait,
  // where the system shows it. Gives "" then, or what happened instead.
  std::string attendreLAttente() {
    const auto limite = std::chrono::steady_clock::now() + garde;
    struct pollfd attente = {pret[0], POLLIN, 0};
    char octet;
    if (poll(&attente, 1, static_cast<int>(garde.count())) <= 0 || read(pret[0], &octet, 1) != 1) {
      return "the child never got to its wait";
    }
    const EtatProcessus etat = attendreSommeil(enfant, limite, [this] {
      struct pollfd fin = {rapport[0], POLLIN, 0};
      return poll(&fin, 1, 1) == 0;
    });
    if (rapportArrive()) {
      return "the wait ended before the test did anything";
    }
    switch (etat) {
      case EtatProcessus::endormi:
      case EtatProcessus::inconnu:
        return "";
      case EtatProcessus::fini:
        return "the child ended in its wait";
      case EtatProcessus::actif:
        break;
    }
    return "the child never slept in its wait";
  }

  // The child's report; nullopt when none has come within the guard.
  std::optional<FinAttente> fin() {
    struct pollfd attente = {rapport[0], POLLIN, 0};
    FinAttente lue;
    if (poll(&attente, 1, static_cast<int>(garde.count())) <= 0 ||
        read(rapport[0], &lue, sizeof lue) != static_cast<ssize_t>(sizeof lue)) {
      return std::nullopt;
    }
    return lue;
  }

  // The child's exit status, as finDansLesDelais gives it.
  int statut() {
    const int resultat = finDansLesDelais(enfant, garde);
    enfant = -1;
    return resultat;
  }

 private:
  bool rapportArrive() const {
    struct pollfd attente = {rapport[0], POLLIN, 0};
    return poll(&attente, 1, 0) > 0;
  }

  pid_t enfant = -1;
  int pret[2] = {-1, -1};
  int rapport[2] = {-1, -1};
};

class ConsoleSurTube : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(tube), 0); }
  void TearDown() override {
    fermer(tube[0]);
    fermer(tube[1]);
  }

  void ecrire(const std::string& octets) {
    ASSERT_EQ(write(tube[1], octets.data(), octets.size()), static_cast<ssize_t>(octets.size()));
  }

  static void fermer(int& descripteur) {
    if (descripteur >= 0) {
      close(descripteur);
      descripteur = -1;
    }
  }

  int tube[2] = {-1, -1};
};

TEST_F(ConsoleSurTube, ChaqueAttentePrendUnSeulOctet) {
  ecrire("abc");
  const int lecture = tube[0];
  EXPECT_EQ(sousDelai([lecture] {
              Console console(lecture, Traduction());
              return console.pause() && console.pause();
            }),
            Issue::terminee);
  EXPECT_EQ(disponible(tube[0]), "c");
}

// The byte is written only once the child sleeps in its wait: a wait that
// returns on an empty pipe reports before it, or takes nothing.
TEST_F(ConsoleSurTube, AttendLOctetQuiNestPasEncoreArrive) {
  EnfantEnAttente enfant(tube[0]);
  ASSERT_TRUE(enfant.demarre());
  ASSERT_EQ(enfant.attendreLAttente(), "");
  ecrire("xy");
  const std::optional<FinAttente> fin = enfant.fin();
  ASSERT_TRUE(fin) << "the wait did not end when a byte came; exit status " << enfant.statut();
  EXPECT_TRUE(fin->continuer);
  EXPECT_EQ(fin->statut, 0);
  EXPECT_EQ(enfant.statut(), 0);
  EXPECT_EQ(disponible(tube[0]), "y") << "the wait did not take exactly one byte";
}

TEST_F(ConsoleSurTube, ApresLaFinLesAttentesNeBloquentPlus) {
  ecrire("a");
  fermer(tube[1]);
  const int lecture = tube[0];
  EXPECT_EQ(sousDelai([lecture] {
              Console console(lecture, Traduction());
              for (int i = 0; i < 4; ++i) {
                if (!console.pause()) {
                  return false;
                }
              }
              return true;
            }),
            Issue::terminee);
}

// A descriptor that every read fails on, made by `preparer` from a pipe.
struct CasErreur {
  const char* nom;
  int (*preparer)(int tube[2]);
};

void PrintTo(const CasErreur& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class ErreurDeLecture : public ConsoleSurTube, public testing::WithParamInterface<CasErreur> {};

TEST_P(ErreurDeLecture, CompteCommeLaFin) {
  const int descripteur = GetParam().preparer(tube);
  ASSERT_NE(descripteur, -2);
  EXPECT_EQ(sousDelai([descripteur] {
              Console console(descripteur, Traduction());
              return console.pause() && console.pause() && console.pause();
            }),
            Issue::terminee);
  if (descripteur != tube[0] && descripteur != tube[1] && descripteur >= 0) {
    close(descripteur);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Descripteurs, ErreurDeLecture,
    testing::Values(CasErreur{"dossier",
                              [](int[2]) {
                                const int d = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                                return d >= 0 ? d : -2;
                              }},
                    CasErreur{"descripteurFerme",
                              [](int tube[2]) {
                                const int d = tube[0];
                                close(tube[0]);
                                tube[0] = -1;
                                return d;
                              }},
                    CasErreur{"boutEcritureDUnTube", [](int tube[2]) { return tube[1]; }}),
    [](const testing::TestParamInfo<CasErreur>& info) { return std::string(info.param.nom); });

// Puts `descripteur` behind standard output while it lives.
class SortieDetournee {
 public:
  explicit SortieDetournee(int descripteur) {
    std::fflush(stdout);
    ancienne = dup(STDOUT_FILENO);
    dup2(descripteur, STDOUT_FILENO);
  }
  ~SortieDetournee() {
    std::fflush(stdout);
    dup2(ancienne, STDOUT_FILENO);
    close(ancienne);
  }
  SortieDetournee(const SortieDetournee&) = delete;
  SortieDetournee& operator=(const SortieDetournee&) = delete;

 private:
  int ancienne = -1;
};

TEST_F(ConsoleSurTube, EffacerNEcritRienHorsDUnTerminal) {
  {
    SortieDetournee sortie(tube[1]);
    Console console(tube[0], Traduction());
    console.effacer();
  }
  EXPECT_EQ(disponible(tube[0]), "");
}

TEST(ConsoleSurTerminal, EffacerVideLEcranEtRameneLeCurseur) {
  const int maitre = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(maitre, 0);
  ASSERT_EQ(grantpt(maitre), 0);
  ASSERT_EQ(unlockpt(maitre), 0);
  const int esclave = open(ptsname(maitre), O_RDWR | O_NOCTTY);
  ASSERT_GE(esclave, 0);
  {
    SortieDetournee sortie(esclave);
    Console console(STDIN_FILENO, Traduction());
    console.effacer();
  }
  std::string lu;
  const auto limite = std::chrono::steady_clock::now() + garde;
  while (lu.size() < 7 && std::chrono::steady_clock::now() < limite) {
    struct pollfd attente = {maitre, POLLIN, 0};
    if (poll(&attente, 1, 100) > 0) {
      lu += disponible(maitre);
    }
  }
  EXPECT_EQ(lu, "\033[H\033[2J");
  close(esclave);
  close(maitre);
}

}  // namespace

namespace {

// A stopping signal must end a wait on a pipe that never gets a byte, and
// ask for its own exit status.
class ArretPendantLAttente : public ConsoleSurTube, public testing::WithParamInterface<int> {};

// The signal is sent only once the child sleeps in its wait, its handlers
// long set.
TEST_P(ArretPendantLAttente, ReveilleLAttenteSurTube) {
  const int numero = GetParam();
  EnfantEnAttente enfant(tube[0]);
  ASSERT_TRUE(enfant.demarre());
  ASSERT_EQ(enfant.attendreLAttente(), "");
  ASSERT_EQ(kill(enfant.pid(), numero), 0);
  const std::optional<FinAttente> fin = enfant.fin();
  ASSERT_TRUE(fin) << "the signal did not end the wait; exit status " << enfant.statut();
  EXPECT_FALSE(fin->continuer);
  EXPECT_EQ(fin->statut, 128 + numero);
  EXPECT_EQ(enfant.statut(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signaux, ArretPendantLAttente, testing::Values(SIGINT, SIGTERM, SIGHUP));

}  // namespace

namespace {

// Where the two output streams lead, made in a child by `preparer`.
struct CasSorties {
  const char* nom;
  bool (*preparer)();
  bool vuesEnsemble;
};

void PrintTo(const CasSorties& cas, std::ostream* flux) {
  *flux << cas.nom;
}

bool ouvrirSur(int descripteur, const char* chemin) {
  const int d = open(chemin, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  return d >= 0 && dup2(d, descripteur) >= 0;
}

class SortiesVuesEnsemble : public testing::TestWithParam<CasSorties> {};

TEST_P(SortiesVuesEnsemble, SelonLaDestination) {
  const CasSorties cas = GetParam();
  EXPECT_EQ(sousDelai([cas] {
              return cas.preparer() && plateforme::sortiesVuesEnsemble() == cas.vuesEnsemble;
            }),
            Issue::terminee);
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, SortiesVuesEnsemble,
    testing::Values(CasSorties{"unTube",
                               [] {
                                 int t[2];
                                 return pipe(t) == 0 && dup2(t[1], 1) >= 0 && dup2(t[1], 2) >= 0;
                               },
                               true},
                    CasSorties{"deuxTubes",
                               [] {
                                 int a[2];
                                 int b[2];
                                 return pipe(a) == 0 && pipe(b) == 0 && dup2(a[1], 1) >= 0 &&
                                        dup2(b[1], 2) >= 0;
                               },
                               false},
                    CasSorties{"unFichierOuvertDeuxFois",
                               [] {
                                 const std::string chemin =
                                     "/tmp/sorties-" + std::to_string(getpid());
                                 const bool ok =
                                     ouvrirSur(1, chemin.c_str()) && ouvrirSur(2, chemin.c_str());
                                 unlink(chemin.c_str());
                                 return ok;
                               },
                               true},
                    CasSorties{"erreurFermee",
                               [] {
                                 int t[2];
                                 return pipe(t) == 0 && dup2(t[1], 1) >= 0 && close(2) == 0;
                               },
                               true}),
    [](const testing::TestParamInfo<CasSorties>& info) { return std::string(info.param.nom); });

}  // namespace

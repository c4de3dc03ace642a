// The cadence of the output: a program that feeds the keys through a pipe and
// reads each step's output before sending the next key must never wait in
// vain, and the bytes written are the same whether standard output is flushed
// at every wait or written in large blocks by an unattended run.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "outils.h"
#include "processus.h"

namespace fs = std::filesystem;

namespace {

using Horloge = std::chrono::steady_clock;

// A guard only: a fault fails the test instead of hanging it. Long enough
// for a whole run of a sanitized build on a loaded machine.
constexpr std::chrono::seconds delaiEtape = std::chrono::minutes(3);

// One program line and the number of lines its step writes after the fetch
// phase, the diagnostics on standard error included.
struct LigneProgramme {
  std::string texte;
  std::size_t lignesExecution;
};

struct Programme {
  std::string source;
  std::vector<LigneProgramme> lignes;
  // Lines of the listing, all written before the first wait.
  std::size_t lignesListing = 0;
  std::int32_t origine = 0;

  // The entries of the table: the header, the lines, STOP included.
  std::size_t entrees() const { return lignes.size() + 1; }
};

// Uses every instruction, addresses outside memory and unknown mnemonics (a
// warning after a step), a value wider than 16 bits and a symbol longer than
// the output buffer, and writes several times the buffer, so that the blocks
// of an unattended run end at many different places of a step. The symbol
// made of `longueurQ` letters Q, a letter no trace line holds otherwise,
// stands in every block: its length moves the bytes of every step, and so
// where the blocks end.
Programme programmeComplet(std::size_t longueurQ = 1) {
  const std::string symboleLong(70000, 'L');
  const std::string symboleQ(longueurQ, 'Q');
  const std::vector<std::string> directives = {"X VAR 10",   "Y VAR 11", symboleQ + " VAR 12",
                                               "Z VAR 5000", "W VAR -3", symboleLong + " VAR 7"};
  const std::vector<LigneProgramme> bloc = {
      {"SET #5", 4},     {"ADD 7", 0},
      {"LDA X", 3},      {"STA Y", 8},
      {"DUMP Y", 4},     {"ADD 3", 0},
      {"ADD -2", 0},     {"DUMP X", 4},
      {"ADD -1", 0},     {"DUMP Z", 4},
      {"SET #-4000", 4}, {"LDA " + symboleQ, 3},
      {"ADD 1", 0},      {"DUMP " + symboleQ, 4},
  };
  Programme programme;
  programme.origine = 100;
  for (int repetition = 0; repetition < 300; ++repetition) {
    programme.lignes.insert(programme.lignes.end(), bloc.begin(), bloc.end());
    // Each warning flushes standard output: rare enough that the buffer
    // still fills many times between them.
    if (repetition == 60) {
      programme.lignes.push_back({"STA Z", 11});
      programme.lignes.push_back({"NOP 3", 3});
    }
    if (repetition == 120) {
      programme.lignes.push_back({"LDA " + symboleLong, 3});
      programme.lignes.push_back({"DUMP " + symboleLong, 4});
      programme.lignes.push_back({"SET #-40000", 7});
    }
    if (repetition == 200) {
      programme.lignes.push_back({"STA W", 11});
      programme.lignes.push_back({"JMP 1", 3});
    }
  }
  programme.lignes.push_back({"STOP 0", 1});

  programme.source = "DIRECTIVES\n";
  for (const std::string& directive : directives) {
    programme.source += directive + "\n";
  }
  programme.source += "MAIN ORG " + std::to_string(programme.origine) + "\nPROG\n";
  for (const LigneProgramme& ligne : programme.lignes) {
    programme.source += ligne.texte + "\n";
  }
  // Echo line, empty line, directives, two empty lines, every entry but STOP.
  programme.lignesListing = 2 + directives.size() + 2 + programme.entrees() - 1;
  return programme;
}

// Equal texts, or where the first difference lies: transcripts are too long
// to be printed whole.
testing::AssertionResult memesOctets(const std::string& obtenu, const std::string& attendu) {
  if (obtenu == attendu) {
    return testing::AssertionSuccess();
  }
  std::size_t i = 0;
  while (i < obtenu.size() && i < attendu.size() && obtenu[i] == attendu[i]) {
    ++i;
  }
  const std::size_t debut = i < 40 ? 0 : i - 40;
  return testing::AssertionFailure()
         << "sizes " << obtenu.size() << " and " << attendu.size() << ", first difference at byte "
         << i << ":\n  got      ..." << testing::PrintToString(obtenu.substr(debut, 80))
         << "\n  expected ..." << testing::PrintToString(attendu.substr(debut, 80));
}

bool commencePar(std::string_view texte, std::size_t position, std::string_view debut) {
  return texte.substr(std::min(position, texte.size()), debut.size()) == debut;
}

std::size_t compterLignes(std::string_view texte) {
  std::size_t n = 0;
  for (const char c : texte) {
    n += c == '\n' ? 1 : 0;
  }
  return n;
}

// A fresh folder holding New.asm, removed with everything in it.
class DossierTemporaire {
 public:
  explicit DossierTemporaire(const std::string& source) {
    std::string modele = (fs::temp_directory_path() / "cadence-XXXXXX").string();
    if (mkdtemp(modele.data()) != nullptr) {
      chemin = modele;
      std::ofstream(chemin / "New.asm", std::ios::binary) << source;
    }
  }
  ~DossierTemporaire() {
    std::error_code ignore;
    fs::remove_all(chemin, ignore);
  }
  DossierTemporaire(const DossierTemporaire&) = delete;
  DossierTemporaire& operator=(const DossierTemporaire&) = delete;

  bool cree() const { return !chemin.empty(); }

  fs::path chemin;
};

// Starts the program in `dossier` with the given descriptors as standard
// input and as both standard output and standard error, so that the order of
// the two streams shows in one transcript.
pid_t lancer(const fs::path& dossier, int entree, int sortie, const std::vector<int>& aFermer) {
  const pid_t enfant = fork();
  if (enfant == 0) {
    signal(SIGPIPE, SIG_DFL);
    if (dup2(entree, STDIN_FILENO) < 0 || dup2(sortie, STDOUT_FILENO) < 0 ||
        dup2(sortie, STDERR_FILENO) < 0 || chdir(dossier.c_str()) != 0) {
      _exit(127);
    }
    for (const int d : aFermer) {
      close(d);
    }
    devenirSimulateur();
  }
  return enfant;
}

// The exit status (128 + signal when killed), or nullopt when the program had
// to be killed at the deadline.
std::optional<int> attendreFin(pid_t enfant, std::chrono::seconds delai) {
  const auto limite = Horloge::now() + delai;
  int etat = 0;
  while (waitpid(enfant, &etat, WNOHANG) != enfant) {
    if (Horloge::now() > limite) {
      kill(enfant, SIGKILL);
      waitpid(enfant, &etat, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
}

// The program with a pipe on each side, driven key by key.
class Pilote {
 public:
  explicit Pilote(const std::string& source) : dossier(source) {
    // A program that ended early must fail the test, not kill it on a write.
    signal(SIGPIPE, SIG_IGN);
    int versProgramme[2];
    int depuisProgramme[2];
    if (!dossier.cree() || pipe(versProgramme) != 0 || pipe(depuisProgramme) != 0) {
      return;
    }
    enfant = lancer(dossier.chemin, versProgramme[0], depuisProgramme[1],
                    {versProgramme[1], depuisProgramme[0]});
    close(depuisProgramme[1]);
    // The read end stays open here, to see what the program left unread.
    entreeLecture = versProgramme[0];
    entree = versProgramme[1];
    sortie = depuisProgramme[0];
    fcntl(entreeLecture, F_SETFL, O_NONBLOCK);
  }

  ~Pilote() {
    fermerEntree();
    if (enfant > 0) {
      kill(enfant, SIGKILL);
      waitpid(enfant, nullptr, 0);
    }
    for (const int d : {entreeLecture, sortie}) {
      if (d >= 0) {
        close(d);
      }
    }
  }
  Pilote(const Pilote&) = delete;
  Pilote& operator=(const Pilote&) = delete;

  bool demarre() const { return enfant > 0; }

  bool envoyer(std::string_view octets) {
    return write(entree, octets.data(), octets.size()) == static_cast<ssize_t>(octets.size());
  }

  void fermerEntree() {
    if (entree >= 0) {
      close(entree);
      entree = -1;
    }
  }

  // The next `n` lines; nullopt when they have not all come by the deadline
  // or the output ended first.
  std::optional<std::string> lireLignes(std::size_t n) {
    const auto limite = Horloge::now() + delaiEtape;
    std::size_t fin = 0;
    for (std::size_t trouvees = 0; trouvees < n; ++fin) {
      while (fin == recu.size()) {
        if (!recevoir(limite)) {
          return std::nullopt;
        }
      }
      trouvees += recu[fin] == '\n' ? 1 : 0;
    }
    std::string lignes = recu.substr(0, fin);
    recu.erase(0, fin);
    return lignes;
  }

  // Everything up to the end of the output; nullopt past the deadline.
  std::optional<std::string> lireJusquALaFin() {
    const auto limite = Horloge::now() + delaiEtape;
    while (recevoir(limite)) {
    }
    if (!finSortie) {
      return std::nullopt;
    }
    return std::exchange(recu, std::string());
  }

  // Output that came without being asked for yet. It may miss output that is
  // still on its way, never report some that is not there.
  bool sortieEnAvance() {
    struct pollfd attente = {sortie, POLLIN, 0};
    return !recu.empty() || (!finSortie && poll(&attente, 1, 0) > 0);
  }

  std::optional<int> statut() {
    const std::optional<int> resultat = attendreFin(enfant, delaiEtape);
    enfant = -1;
    return resultat;
  }

  // The bytes sent that no wait has taken.
  std::string nonLu() {
    std::string reste;
    char tampon[256];
    ssize_t lus;
    while ((lus = read(entreeLecture, tampon, sizeof tampon)) > 0) {
      reste.append(tampon, static_cast<std::size_t>(lus));
    }
    return reste;
  }

 private:
  // Appends what the program writes next; false at the end of the output or
  // past `limite`.
  bool recevoir(Horloge::time_point limite) {
    if (finSortie) {
      return false;
    }
    const auto reste =
        std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now());
    struct pollfd attente = {sortie, POLLIN, 0};
    if (reste.count() <= 0 || poll(&attente, 1, static_cast<int>(reste.count())) <= 0) {
      return false;
    }
    char tampon[1 << 16];
    const ssize_t lus = read(sortie, tampon, sizeof tampon);
    if (lus <= 0) {
      finSortie = true;
      return false;
    }
    recu.append(tampon, static_cast<std::size_t>(lus));
    return true;
  }

  DossierTemporaire dossier;
  pid_t enfant = -1;
  int entree = -1;
  int entreeLecture = -1;
  int sortie = -1;
  std::string recu;
  bool finSortie = false;
};

// Drives `programme` key by key for `touches` keys (all of them when larger
// than the table), checking that each step's output is complete before the
// next key, then ends the input and reads the rest. Gives the whole
// transcript, or nullopt after reporting a failure.
std::optional<std::string> pasAPas(const Programme& programme, std::size_t touches) {
  Pilote pilote(programme.source);
  if (!pilote.demarre()) {
    ADD_FAILURE() << "the program could not be started";
    return std::nullopt;
  }
  const std::optional<std::string> listing = pilote.lireLignes(programme.lignesListing);
  if (!listing) {
    ADD_FAILURE() << "the listing did not arrive before the first key";
    return std::nullopt;
  }
  std::string transcription = *listing;
  for (std::size_t entree = 0; entree < programme.entrees() && entree < touches; ++entree) {
    if (pilote.sortieEnAvance()) {
      ADD_FAILURE() << "output of entry " << entree << " came before its key";
      return std::nullopt;
    }
    if (!pilote.envoyer("k")) {
      ADD_FAILURE() << "the program stopped reading before entry " << entree;
      return std::nullopt;
    }
    // The header entry prints nothing.
    if (entree == 0) {
      continue;
    }
    const LigneProgramme& ligne = programme.lignes[entree - 1];
    const std::optional<std::string> etape = pilote.lireLignes(5 + ligne.lignesExecution);
    if (!etape) {
      ADD_FAILURE() << "stalled at entry " << entree << " (" << ligne.texte.substr(0, 20) << ")";
      return std::nullopt;
    }
    const std::string compteur = std::to_string(programme.origine + static_cast<int>(entree));
    const std::string debutAttendu =
        "\n\nphase FETCH\nPC : " + compteur + "\nMAR <- " + compteur + "\n";
    if (!commencePar(*etape, 0, debutAttendu)) {
      ADD_FAILURE() << "entry " << entree << " does not open with its fetch phase";
      return std::nullopt;
    }
    transcription += *etape;
  }
  pilote.fermerEntree();
  const std::optional<std::string> reste = pilote.lireJusquALaFin();
  const std::optional<int> statut = pilote.statut();
  if (!reste || !statut) {
    ADD_FAILURE() << "the run did not end once the input was closed";
    return std::nullopt;
  }
  EXPECT_EQ(*statut, 0);
  return transcription + *reste;
}

struct ExecutionFusionnee {
  std::string transcription;
  std::optional<int> statut;
  // Bytes of standard input the program took, when it is a file.
  off_t octetsLus = -1;
};

// Runs the program with standard input read from `cheminEntree`, and standard
// output and standard error written to one regular file.
ExecutionFusionnee executerVersFichier(const std::string& source, const fs::path& cheminEntree) {
  ExecutionFusionnee resultat;
  DossierTemporaire dossier(source);
  if (!dossier.cree()) {
    return resultat;
  }
  const fs::path cheminSortie = dossier.chemin / "transcription";
  const int entree = open(cheminEntree.c_str(), O_RDONLY);
  const int sortie = open(cheminSortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (entree >= 0 && sortie >= 0) {
    const pid_t enfant = lancer(dossier.chemin, entree, sortie, {});
    close(sortie);
    resultat.statut = attendreFin(enfant, delaiEtape);
    // The program shared this file offset: it tells how far it read.
    resultat.octetsLus = lseek(entree, 0, SEEK_CUR);
    resultat.transcription = lireFichier(cheminSortie.string()).value_or("");
  }
  if (entree >= 0) {
    close(entree);
  }
  return resultat;
}

class Cadence : public testing::Test {
 protected:
  void SetUp() override {
    if (!reference) {
      reference = pasAPas(programme, programme.entrees());
    }
    ASSERT_TRUE(reference) << "the run flushed at every step failed";
  }

  // The transcript of a run flushed before every key: the lock-step one.
  static const std::string& flushEAChaqueEtape() { return *reference; }

  inline static const Programme programme = programmeComplet();
  inline static std::optional<std::string> reference;
};

TEST_F(Cadence, PasAPasParUnTubeChaqueEtapeArriveAvantLaToucheSuivante) {
  const std::optional<std::string> pas = pasAPas(programme, programme.entrees());
  ASSERT_TRUE(pas);
  const std::string& transcription = *pas;
  EXPECT_GT(transcription.size(), std::size_t{4} << 16) << "too short to cross the buffer";
  std::size_t lignesAttendues = programme.lignesListing;
  for (const LigneProgramme& ligne : programme.lignes) {
    lignesAttendues += 5 + ligne.lignesExecution;
  }
  // Nothing comes after the STOP step once the input is closed.
  EXPECT_EQ(compterLignes(transcription), lignesAttendues);
  const std::string fin = "STOP => FINISHED !!!\n";
  EXPECT_TRUE(commencePar(transcription, transcription.size() - fin.size(), fin));
}

TEST_F(Cadence, UnAvertissementArriveApresLesLignesDeSonEtape) {
  const std::string& transcription = flushEAChaqueEtape();
  const std::string etape = "EXECUTE : STA Z\n-------\nIR<operand> : 5000\nMAR <- ";
  const std::size_t debut = transcription.find(etape);
  ASSERT_NE(debut, std::string::npos);
  const std::string finEtape = "MBR <- D0\n";
  const std::size_t avertissement = transcription.find(finEtape, debut) + finEtape.size();
  ASSERT_GE(avertissement, finEtape.size());
  const std::size_t finAvertissement = transcription.find('\n', avertissement);
  ASSERT_NE(finAvertissement, std::string::npos);
  EXPECT_TRUE(commencePar(transcription, avertissement, "New.asm:"));
  EXPECT_NE(transcription.substr(avertissement, finAvertissement - avertissement)
                .find(":5: warning: STA Z: address 5000 is outside memory"),
            std::string::npos);
  // The excerpt of its line comes with it, before the next step.
  const std::string caret = "      |     ^\n";
  const std::size_t finExtrait = transcription.find('\n', finAvertissement + 1) + 1;
  EXPECT_TRUE(commencePar(transcription, finExtrait - 9, " | STA Z\n" + caret));
  EXPECT_TRUE(commencePar(transcription, finExtrait + caret.size(), "\n\nphase FETCH\n"));
}

TEST_F(Cadence, ChaqueAttentePrendUnOctetEtLaFinNAttendPasLaFinDeLEntree) {
  Pilote pilote(programme.source);
  ASSERT_TRUE(pilote.demarre());
  // Every key ahead of time, plus some that no wait should take.
  const std::string enTrop = "xyz";
  ASSERT_TRUE(pilote.envoyer(std::string(programme.entrees(), 'k') + enTrop));
  const std::optional<std::string> transcription = pilote.lireJusquALaFin();
  ASSERT_TRUE(transcription) << "the run waited for more than one byte per entry";
  EXPECT_EQ(pilote.statut(), 0);
  EXPECT_EQ(pilote.nonLu(), enTrop);
  EXPECT_TRUE(memesOctets(*transcription, flushEAChaqueEtape()));
}

struct CasEntree {
  const char* nom;
  // Bytes of a regular file given as standard input; nullopt: /dev/null.
  std::optional<std::size_t> octets;
};

void PrintTo(const CasEntree& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class TranscriptionSansAttente : public Cadence, public testing::WithParamInterface<CasEntree> {};

TEST_P(TranscriptionSansAttente, IdentiqueAuFlushAChaqueEtape) {
  const CasEntree& cas = GetParam();
  DossierTemporaire entree("");
  ASSERT_TRUE(entree.cree());
  fs::path cheminEntree = "/dev/null";
  if (cas.octets) {
    cheminEntree = entree.chemin / "touches";
    std::ofstream(cheminEntree, std::ios::binary) << std::string(*cas.octets, 'k');
  }
  const ExecutionFusionnee execution = executerVersFichier(programme.source, cheminEntree);
  ASSERT_TRUE(execution.statut) << "the run did not end";
  EXPECT_EQ(*execution.statut, 0);
  EXPECT_TRUE(memesOctets(execution.transcription, flushEAChaqueEtape()));
  if (cas.octets) {
    EXPECT_EQ(static_cast<std::size_t>(execution.octetsLus),
              std::min(*cas.octets, programme.entrees()));
  }
}

INSTANTIATE_TEST_SUITE_P(Entrees, TranscriptionSansAttente,
                         testing::Values(CasEntree{"DevNull", std::nullopt},
                                         CasEntree{"FichierVide", 0},
                                         CasEntree{"QuelquesTouchesPuisLaFin", 7},
                                         CasEntree{"ToutesLesTouchesEtPlus", 5000}),
                         [](const testing::TestParamInfo<CasEntree>& info) {
                           return std::string(info.param.nom);
                         });

TEST_F(Cadence, LaFinDesBlocsPartoutDansUneEtapeNeChangeAucunOctet) {
  // Each length puts the ends of the blocks elsewhere in the steps; a few
  // dozen of them make one fall right after every kind of piece of a line.
  for (std::size_t longueurQ = 2; longueurQ <= 48; ++longueurQ) {
    SCOPED_TRACE("symbol of " + std::to_string(longueurQ) + " letters");
    std::string attendu;
    for (const char c : flushEAChaqueEtape()) {
      attendu.append(c == 'Q' ? longueurQ : 1, c);
    }
    const ExecutionFusionnee execution =
        executerVersFichier(programmeComplet(longueurQ).source, "/dev/null");
    ASSERT_EQ(execution.statut, 0);
    ASSERT_TRUE(memesOctets(execution.transcription, attendu));
  }
}

class TubeFermeEnCours : public Cadence, public testing::WithParamInterface<std::size_t> {};

TEST_P(TubeFermeEnCours, LaSuiteSansAttenteDonneLesMemesOctets) {
  const std::optional<std::string> transcription = pasAPas(programme, GetParam());
  ASSERT_TRUE(transcription);
  EXPECT_TRUE(memesOctets(*transcription, flushEAChaqueEtape()));
}

// Closed before the first key, after the header only, and in mid-program.
INSTANTIATE_TEST_SUITE_P(Touches, TubeFermeEnCours, testing::Values(0, 1, 9, 1700));

}  // namespace

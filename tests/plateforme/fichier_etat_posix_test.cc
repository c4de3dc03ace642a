// The state file's writes on POSIX systems, whatever its name leads to: a
// descriptor, a FIFO, a device, a terminal, a chain of symbolic links, a
// regular file and its mode, and names planted where a temporary file could
// be expected.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "outils.h"
#include "plateforme.h"

namespace fs = std::filesystem;

namespace {

const std::string octets = "{\"source\": \"New.asm\", \"status\": 0}\n";

// A new folder of the test's own, removed at the end.
class DossierTemporaire {
 public:
  DossierTemporaire() {
    std::string modele = (fs::temp_directory_path() / "simulateur-fichier-XXXXXX").string();
    if (mkdtemp(modele.data()) != nullptr) {
      racine = modele;
    }
  }
  ~DossierTemporaire() {
    std::error_code ignore;
    fs::remove_all(racine, ignore);
  }
  std::string operator/(const std::string& nom) const { return (racine / nom).string(); }
  // Every name under the folder, links not followed, sorted.
  std::vector<std::string> noms() const {
    std::vector<std::string> resultat;
    for (const auto& entree : fs::recursive_directory_iterator(racine)) {
      resultat.push_back(entree.path().lexically_relative(racine).string());
    }
    std::sort(resultat.begin(), resultat.end());
    return resultat;
  }
  fs::path racine;
};

void ecrireTexte(const std::string& chemin, const std::string& texte, mode_t mode = 0644) {
  const int d = open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  ASSERT_GE(d, 0) << chemin;
  ASSERT_EQ(write(d, texte.data(), texte.size()), static_cast<ssize_t>(texte.size()));
  close(d);
  ASSERT_EQ(chmod(chemin.c_str(), mode), 0);
}

// Everything that can be read from `descripteur` until its end or, for a
// non-blocking one, until nothing more is there.
std::string lireTout(int descripteur) {
  std::string lu;
  char tampon[4096];
  for (;;) {
    const ssize_t n = read(descripteur, tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return lu;
    }
    lu.append(tampon, static_cast<std::size_t>(n));
  }
}

mode_t modeDe(const std::string& chemin) {
  struct stat etat;
  return stat(chemin.c_str(), &etat) == 0 ? etat.st_mode & 07777 : 0;
}

bool estFifo(const std::string& chemin) {
  struct stat etat;
  return lstat(chemin.c_str(), &etat) == 0 && S_ISFIFO(etat.st_mode);
}

struct NomDescripteur {
  const char* nom;
  int descripteur;
};

void PrintTo(const NomDescripteur& cas, std::ostream* flux) {
  *flux << '"' << cas.nom << '"';
}

class DescripteurNomme : public testing::TestWithParam<NomDescripteur> {};

TEST_P(DescripteurNomme, SeulementLesNomsDesDescripteurs) {
  EXPECT_EQ(plateforme::descripteurNomme(GetParam().nom), GetParam().descripteur);
}

INSTANTIATE_TEST_SUITE_P(
    Noms, DescripteurNomme,
    testing::Values(NomDescripteur{"/dev/stdout", 1}, NomDescripteur{"/dev/stderr", 2},
                    NomDescripteur{"/dev/fd/0", 0}, NomDescripteur{"/dev/fd/17", 17},
                    NomDescripteur{"/dev/fd/007", 7}, NomDescripteur{"/proc/self/fd/5", 5},
                    NomDescripteur{"/proc/self/fd/2147483647", 2147483647},
                    NomDescripteur{"/proc/self/fd/2147483648", -1}, NomDescripteur{"/dev/fd/", -1},
                    NomDescripteur{"/dev/fd/1x", -1}, NomDescripteur{"/dev/fd/-1", -1},
                    NomDescripteur{"/dev/fd/+1", -1}, NomDescripteur{"/dev/fd/ 1", -1},
                    NomDescripteur{"/dev/stdin", -1}, NomDescripteur{"/dev/stdout/", -1},
                    NomDescripteur{"dev/stdout", -1}, NomDescripteur{"/dev//stdout", -1},
                    NomDescripteur{"/proc/1/fd/1", -1}, NomDescripteur{"fd/1", -1}));

class ParDescripteur : public testing::TestWithParam<const char*> {};

// The bytes go down the pipe that the name gives, which stays a pipe.
TEST_P(ParDescripteur, EcritDansLeTube) {
  int tube[2];
  ASSERT_EQ(pipe(tube), 0);
  EXPECT_EQ(
      plateforme::ecrireFichier(GetParam() + std::to_string(tube[1]), octets.data(), octets.size()),
      0);
  close(tube[1]);
  EXPECT_EQ(lireTout(tube[0]), octets);
  close(tube[0]);
}

// A descriptor that is not open: EBADF, and nothing is made of its name.
TEST_P(ParDescripteur, DescripteurFermeEBADF) {
  const int d = open("/dev/null", O_RDONLY);
  ASSERT_GE(d, 0);
  close(d);
  EXPECT_EQ(plateforme::ecrireFichier(GetParam() + std::to_string(d), octets.data(), octets.size()),
            EBADF);
}

INSTANTIATE_TEST_SUITE_P(Prefixes, ParDescripteur, testing::Values("/dev/fd/", "/proc/self/fd/"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).find("proc") != std::string::npos
                                      ? "proc_self_fd"
                                      : "dev_fd";
                         });

// A FIFO with a reader gets the bytes and stays a FIFO.
TEST(FichierEtatFifo, LecteurPresentRecoitLesOctets) {
  DossierTemporaire dossier;
  const std::string fifo = dossier / "etat.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int lecteur = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(lecteur, 0);
  EXPECT_EQ(plateforme::ecrireFichier(fifo, octets.data(), octets.size()), 0);
  EXPECT_EQ(lireTout(lecteur), octets);
  close(lecteur);
  EXPECT_TRUE(estFifo(fifo));
  EXPECT_EQ(dossier.noms(), std::vector<std::string>{"etat.json"});
}

// A reader that goes away before all the bytes are through: EPIPE, more
// bytes than a pipe holds making sure of it. The reader closes its end once
// the first bytes have come.
TEST(FichierEtatFifo, LecteurPartiEPIPE) {
  DossierTemporaire dossier;
  const std::string fifo = dossier / "etat.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int lecteur = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(lecteur, 0);
  void (*const avant)(int) = std::signal(SIGPIPE, SIG_IGN);
  const std::string beaucoup(1 << 22, 'x');
  int erreur = -1;
  std::thread ecrivain(
      [&] { erreur = plateforme::ecrireFichier(fifo, beaucoup.data(), beaucoup.size()); });
  // The time-out only guards against a hang.
  struct pollfd attente = {lecteur, POLLIN, 0};
  const int pret = poll(&attente, 1, 120 * 1000);
  close(lecteur);
  ecrivain.join();
  std::signal(SIGPIPE, avant);
  EXPECT_EQ(pret, 1);
  EXPECT_EQ(erreur, EPIPE);
  EXPECT_TRUE(estFifo(fifo));
}

// A device is written into, never replaced: a node of /dev/null's device
// made in the test's folder where the test may make one (root), so that a
// fault replaces only that node; /dev/null itself otherwise.
TEST(FichierEtatPeripherique, NeantResteUnPeripherique) {
  DossierTemporaire dossier;
  struct stat neant;
  ASSERT_EQ(stat("/dev/null", &neant), 0);
  std::string noeud = dossier / "nul";
  std::vector<std::string> attendus = {"nul"};
  if (mknod(noeud.c_str(), S_IFCHR | 0666, neant.st_rdev) != 0) {
    noeud = "/dev/null";
    attendus.clear();
  }
  EXPECT_EQ(plateforme::ecrireFichier(noeud, octets.data(), octets.size()), 0);
  struct stat apres;
  ASSERT_EQ(lstat(noeud.c_str(), &apres), 0);
  EXPECT_TRUE(S_ISCHR(apres.st_mode));
  EXPECT_EQ(apres.st_rdev, neant.st_rdev);
  EXPECT_EQ(dossier.noms(), attendus);
}

// A terminal gets the bytes on its screen, here the master side of a
// pseudo-terminal, without the line feeds turned into CR LF.
TEST(FichierEtatPeripherique, TerminalRecoitLesOctets) {
  const int maitre = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(maitre, 0);
  ASSERT_EQ(grantpt(maitre), 0);
  ASSERT_EQ(unlockpt(maitre), 0);
  const std::string esclave = ptsname(maitre);
  const int d = open(esclave.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(d, 0);
  struct termios mode;
  ASSERT_EQ(tcgetattr(d, &mode), 0);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  ASSERT_EQ(tcsetattr(d, TCSANOW, &mode), 0);
  EXPECT_EQ(plateforme::ecrireFichier(esclave, octets.data(), octets.size()), 0);
  std::string lu;
  while (lu.size() < octets.size()) {
    // The time-out only guards against a hang.
    struct pollfd attente = {maitre, POLLIN, 0};
    if (poll(&attente, 1, 120 * 1000) != 1) {
      break;
    }
    char tampon[256];
    const ssize_t n = read(maitre, tampon, sizeof tampon);
    if (n <= 0) {
      break;
    }
    lu.append(tampon, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(lu, octets);
  struct stat apres;
  ASSERT_EQ(lstat(esclave.c_str(), &apres), 0);
  EXPECT_TRUE(S_ISCHR(apres.st_mode));
  close(d);
  close(maitre);
}

struct Lien {
  const char* nom;
  // The links to make, each a name in the folder and its content; the
  // state file is the first.
  std::vector<std::pair<std::string, std::string>> liens;
};

void PrintTo(const Lien& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class FichierEtatLien : public testing::TestWithParam<Lien> {};

// The links stay links, as they were; the regular file at the end of them
// gets the bytes and keeps its mode; nothing else is left in the folder.
TEST_P(FichierEtatLien, LeLienResteLaCibleEstRemplacee) {
  DossierTemporaire dossier;
  fs::create_directories(dossier.racine / "d");
  fs::create_directories(dossier.racine / "e");
  ecrireTexte(dossier / "d/cible.json", "old\n", 0640);
  std::vector<std::string> attendus = {"d", "d/cible.json", "e"};
  for (auto [nom, contenu] : GetParam().liens) {
    if (contenu.rfind("ABS/", 0) == 0) {
      contenu = dossier / contenu.substr(4);
    }
    ASSERT_EQ(symlink(contenu.c_str(), (dossier / nom).c_str()), 0) << nom;
    attendus.push_back(nom);
  }
  std::sort(attendus.begin(), attendus.end());
  const std::string etat = dossier / GetParam().liens.front().first;
  EXPECT_EQ(plateforme::ecrireFichier(etat, octets.data(), octets.size()), 0);
  EXPECT_EQ(lireFichier(dossier / "d/cible.json"), octets);
  EXPECT_EQ(modeDe(dossier / "d/cible.json"), 0640u);
  for (auto [nom, contenu] : GetParam().liens) {
    EXPECT_TRUE(fs::is_symlink(dossier.racine / nom)) << nom;
  }
  EXPECT_EQ(dossier.noms(), attendus);
}

INSTANTIATE_TEST_SUITE_P(
    Chaines, FichierEtatLien,
    testing::Values(
        Lien{"relatif", {{"lien.json", "d/cible.json"}}},
        Lien{"relatif_a_son_dossier", {{"d/lien.json", "cible.json"}}},
        Lien{"remonte", {{"e/lien.json", "../d/cible.json"}}},
        Lien{"absolu", {{"lien.json", "ABS/d/cible.json"}}},
        Lien{"chaine", {{"lien.json", "e/l2"}, {"e/l2", "../d/l3"}, {"d/l3", "ABS/d/cible.json"}}}),
    [](const testing::TestParamInfo<Lien>& info) { return std::string(info.param.nom); });

// A link that leads nowhere yet: its target is made, with the mode of a new
// file, and the link stays.
TEST(FichierEtatLienPendant, CreeLaCible) {
  DossierTemporaire dossier;
  fs::create_directories(dossier.racine / "d");
  ASSERT_EQ(symlink("d/nouveau.json", (dossier / "lien.json").c_str()), 0);
  const mode_t masque = umask(027);
  const int erreur = plateforme::ecrireFichier(dossier / "lien.json", octets.data(), octets.size());
  umask(masque);
  EXPECT_EQ(erreur, 0);
  EXPECT_TRUE(fs::is_symlink(dossier.racine / "lien.json"));
  EXPECT_EQ(lireFichier(dossier / "d/nouveau.json"), octets);
  EXPECT_EQ(modeDe(dossier / "d/nouveau.json"), 0640u);
  EXPECT_EQ(dossier.noms(), (std::vector<std::string>{"d", "d/nouveau.json", "lien.json"}));
}

// Links that lead to one another: ELOOP, and nothing is made.
TEST(FichierEtatLienBoucle, DonneELOOPSansRienFaire) {
  DossierTemporaire dossier;
  ASSERT_EQ(symlink("b", (dossier / "a").c_str()), 0);
  ASSERT_EQ(symlink("a", (dossier / "b").c_str()), 0);
  EXPECT_EQ(plateforme::ecrireFichier(dossier / "a", octets.data(), octets.size()), ELOOP);
  EXPECT_EQ(dossier.noms(), (std::vector<std::string>{"a", "b"}));
}

// A file replaced keeps its mode; a new one has 0666 less the umask.
TEST(FichierEtatMode, GardeLeModeDuFichierRemplace) {
  DossierTemporaire dossier;
  ecrireTexte(dossier / "etat.json", "old\n", 0604);
  const mode_t masque = umask(077);
  EXPECT_EQ(plateforme::ecrireFichier(dossier / "etat.json", octets.data(), octets.size()), 0);
  EXPECT_EQ(plateforme::ecrireFichier(dossier / "neuf.json", octets.data(), octets.size()), 0);
  umask(022);
  EXPECT_EQ(plateforme::ecrireFichier(dossier / "autre.json", octets.data(), octets.size()), 0);
  umask(masque);
  EXPECT_EQ(modeDe(dossier / "etat.json"), 0604u);
  EXPECT_EQ(modeDe(dossier / "neuf.json"), 0600u);
  EXPECT_EQ(modeDe(dossier / "autre.json"), 0644u);
  EXPECT_EQ(lireFichier(dossier / "etat.json"), octets);
  EXPECT_EQ(dossier.noms(), (std::vector<std::string>{"autre.json", "etat.json", "neuf.json"}));
}

class FichierEtatPiege : public testing::TestWithParam<bool> {};

// Something planted at the names a temporary file could take, a link to
// another file or a file: neither is written through nor moved, and the
// state file is a new regular file.
TEST_P(FichierEtatPiege, RienNEstEcritAuTravers) {
  const bool lien = GetParam();
  DossierTemporaire dossier;
  ecrireTexte(dossier / "victime", "victim\n");
  const std::vector<std::string> pieges = {"etat.json.tmp-" + std::to_string(getpid()),
                                           "etat.json.tmp", ".etat.json.tmp", "etat.json~"};
  for (const std::string& piege : pieges) {
    if (lien) {
      ASSERT_EQ(symlink((dossier / "victime").c_str(), (dossier / piege).c_str()), 0);
    } else {
      ecrireTexte(dossier / piege, "planted\n");
    }
  }
  EXPECT_EQ(plateforme::ecrireFichier(dossier / "etat.json", octets.data(), octets.size()), 0);
  EXPECT_EQ(lireFichier(dossier / "victime"), "victim\n");
  for (const std::string& piege : pieges) {
    EXPECT_EQ(fs::is_symlink(dossier.racine / piege), lien) << piege;
    if (!lien) {
      EXPECT_EQ(lireFichier(dossier / piege), "planted\n") << piege;
    }
  }
  EXPECT_FALSE(fs::is_symlink(dossier.racine / "etat.json"));
  EXPECT_EQ(lireFichier(dossier / "etat.json"), octets);
  std::vector<std::string> attendus = pieges;
  attendus.push_back("victime");
  attendus.push_back("etat.json");
  std::sort(attendus.begin(), attendus.end());
  EXPECT_EQ(dossier.noms(), attendus);
}

INSTANTIATE_TEST_SUITE_P(Pieges, FichierEtatPiege, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "lien" : "fichier";
                         });

// What the state file would take the place of: the source through a link
// too; a name of nothing yet, a descriptor's name or another file is
// nothing of the run's.
TEST(PartageEtat, LaSourceParUnLien) {
  DossierTemporaire dossier;
  ecrireTexte(dossier / "p.asm", "PROG\n");
  ecrireTexte(dossier / "autre.json", "{}\n");
  ASSERT_EQ(symlink("p.asm", (dossier / "lien.asm").c_str()), 0);
  const std::string source = dossier / "p.asm";
  EXPECT_EQ(plateforme::partageEtat(dossier / "lien.asm", source), plateforme::Partage::SOURCE);
  EXPECT_EQ(plateforme::partageEtat(source, dossier / "lien.asm"), plateforme::Partage::SOURCE);
  EXPECT_EQ(plateforme::partageEtat(dossier / "autre.json", source), plateforme::Partage::AUCUN);
  EXPECT_EQ(plateforme::partageEtat(dossier / "absent.json", source), plateforme::Partage::AUCUN);
  EXPECT_EQ(plateforme::partageEtat(dossier / "absent.json", dossier / "absent.json"),
            plateforme::Partage::AUCUN);
  EXPECT_EQ(plateforme::partageEtat("/dev/fd/0", "/dev/stdin"), plateforme::Partage::AUCUN);
}

}  // namespace

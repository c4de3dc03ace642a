// Measuring tool of the benchmark, built by mesurer.sh.
//
//   sonde lignes FICHIER
//     copies FICHIER to standard output with one write(2) per line: what a
//     flush at every line costs.
//   sonde chrono REPETITIONS ENTREE SORTIE DOSSIER... -- COMMANDE...
//     runs COMMANDE REPETITIONS times in each DOSSIER, in turn, stdin from
//     ENTREE, stdout to the file SORTIE of that folder; prints for each
//     folder a line "minimum median" wall seconds and the largest peak RSS
//     in kB.
//   sonde demarrage REPETITIONS DOSSIER -- COMMANDE...
//     time from the start of COMMANDE to its first byte of output, with
//     standard input a pipe (a person waiting for the first prompt) and with
//     /dev/null; prints "minimum median" in microseconds for each.
//   sonde bonjour
//     prints one line through std::cout: the start-up floor of any C++
//     program linked like the simulator.
//   sonde memoire DOSSIER SIMULATEUR LONGUEUR_LISTING
//     peak RSS in kB once the source is loaded and listed (the program waits
//     for its first key), then at the end of the whole run.
//   sonde lot TOURS RACINE PROGRAMME...
//     a grading batch: in every folder of RACINE, one after another, runs
//     each PROGRAMME in turn (stdin /dev/null; stdout trace.txt of the folder
//     for the first, a file of its own for each other); TOURS times over.
//     Prints a line per program: the minimum and the median over the rounds
//     of the batch's total wall seconds, then the sum over the folders of
//     each folder's minimum.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Horloge = std::chrono::steady_clock;

[[noreturn]] void mourir(const std::string& message) {
  std::cerr << "sonde: " << message << ": " << std::strerror(errno) << '\n';
  std::exit(2);
}

bool ecrireTout(int descripteur, const char* octets, std::size_t n) {
  while (n > 0) {
    const ssize_t ecrits = ::write(descripteur, octets, n);
    if (ecrits < 0 && errno == EINTR) {
      continue;
    }
    if (ecrits <= 0) {
      return false;
    }
    octets += ecrits;
    n -= static_cast<std::size_t>(ecrits);
  }
  return true;
}

int copierParLignes(const char* chemin) {
  std::ifstream fichier(chemin, std::ios::binary);
  if (!fichier) {
    mourir(chemin);
  }
  const std::string texte((std::istreambuf_iterator<char>(fichier)),
                          std::istreambuf_iterator<char>());
  std::size_t debut = 0;
  while (debut < texte.size()) {
    const std::size_t fin = texte.find('\n', debut);
    const std::size_t bout = fin == std::string::npos ? texte.size() : fin + 1;
    if (!ecrireTout(STDOUT_FILENO, texte.data() + debut, bout - debut)) {
      mourir("write");
    }
    debut = bout;
  }
  return 0;
}

// Starts `commande` in `dossier` with the given descriptors as stdin and
// stdout; -1 leaves a descriptor as it is. Standard error goes to /dev/null,
// as warnings go to a file of their own in an unattended run: the generated
// programs give one for each unknown mnemonic.
pid_t lancer(const std::vector<char*>& commande, const char* dossier, int entree, int sortie,
             const std::vector<int>& aFermer) {
  const pid_t enfant = fork();
  if (enfant < 0) {
    mourir("fork");
  }
  if (enfant == 0) {
    const int neant = open("/dev/null", O_WRONLY);
    if ((entree >= 0 && dup2(entree, STDIN_FILENO) < 0) ||
        (sortie >= 0 && dup2(sortie, STDOUT_FILENO) < 0) || neant < 0 ||
        dup2(neant, STDERR_FILENO) < 0 || chdir(dossier) != 0) {
      _exit(127);
    }
    for (const int d : aFermer) {
      close(d);
    }
    execv(commande[0], commande.data());
    _exit(127);
  }
  return enfant;
}

// Waits for `enfant`; gives its peak RSS in kB, or -1 when it failed.
long attendre(pid_t enfant) {
  int etat = 0;
  struct rusage usage;
  if (wait4(enfant, &etat, 0, &usage) != enfant) {
    mourir("wait4");
  }
  if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

double mediane(std::vector<double> valeurs) {
  std::sort(valeurs.begin(), valeurs.end());
  const std::size_t n = valeurs.size();
  return n % 2 == 1 ? valeurs[n / 2] : (valeurs[n / 2 - 1] + valeurs[n / 2]) / 2;
}

int chronometrer(int argc, char** argv) {
  int separateur = 5;
  while (separateur < argc && std::strcmp(argv[separateur], "--") != 0) {
    ++separateur;
  }
  if (separateur + 1 >= argc) {
    std::cerr << "usage: sonde chrono REPETITIONS ENTREE SORTIE DOSSIER... -- COMMANDE...\n";
    return 2;
  }
  const int repetitions = std::atoi(argv[2]);
  const std::vector<char*> dossiers(argv + 5, argv + separateur);
  std::vector<char*> commande(argv + separateur + 1, argv + argc);
  commande.push_back(nullptr);
  std::vector<std::vector<double>> durees(dossiers.size());
  std::vector<long> picMax(dossiers.size(), 0);
  // The folders take turns, so that a change of load hits them all alike.
  for (int r = 0; r < repetitions; ++r) {
    for (std::size_t k = 0; k < dossiers.size(); ++k) {
      const int entree = open(argv[3], O_RDONLY);
      const int sortie = open((std::string(dossiers[k]) + "/" + argv[4]).c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (entree < 0 || sortie < 0) {
        mourir("open");
      }
      const auto debut = Horloge::now();
      const pid_t enfant = lancer(commande, dossiers[k], entree, sortie, {});
      close(entree);
      close(sortie);
      const long pic = attendre(enfant);
      const std::chrono::duration<double> duree = Horloge::now() - debut;
      if (pic < 0) {
        std::cerr << "sonde: " << commande[0] << " failed in " << dossiers[k] << '\n';
        return 1;
      }
      durees[k].push_back(duree.count());
      picMax[k] = std::max(picMax[k], pic);
    }
  }
  for (std::size_t k = 0; k < dossiers.size(); ++k) {
    std::printf("%.6f %.6f %ld\n", *std::min_element(durees[k].begin(), durees[k].end()),
                mediane(durees[k]), picMax[k]);
  }
  return 0;
}

// Microseconds from fork to the first byte on standard output.
double premierOctet(const std::vector<char*>& commande, const char* dossier, bool entreeTube) {
  int sortie[2];
  int entree[2] = {-1, -1};
  if (pipe(sortie) != 0 || (entreeTube && pipe(entree) != 0)) {
    mourir("pipe");
  }
  const int vide = entreeTube ? entree[0] : open("/dev/null", O_RDONLY);
  const auto debut = Horloge::now();
  const pid_t enfant = lancer(commande, dossier, vide, sortie[1], {sortie[0], entree[1]});
  close(vide);
  close(sortie[1]);
  char octet;
  const ssize_t lus = read(sortie[0], &octet, 1);
  const std::chrono::duration<double, std::micro> duree = Horloge::now() - debut;
  if (lus != 1) {
    mourir("no output");
  }
  if (entreeTube) {
    close(entree[1]);
  }
  char reste[1 << 16];
  while (read(sortie[0], reste, sizeof reste) > 0) {
  }
  close(sortie[0]);
  if (attendre(enfant) < 0) {
    std::cerr << "sonde: the program failed\n";
    std::exit(1);
  }
  return duree.count();
}

int mesurerDemarrage(int argc, char** argv) {
  if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
    std::cerr << "usage: sonde demarrage REPETITIONS DOSSIER -- COMMANDE...\n";
    return 2;
  }
  const int repetitions = std::atoi(argv[2]);
  std::vector<char*> commande(argv + 5, argv + argc);
  commande.push_back(nullptr);
  for (const bool tube : {true, false}) {
    std::vector<double> durees;
    for (int r = 0; r < repetitions; ++r) {
      durees.push_back(premierOctet(commande, argv[3], tube));
    }
    std::printf("%.0f %.0f%s", *std::min_element(durees.begin(), durees.end()), mediane(durees),
                tube ? " " : "\n");
  }
  return 0;
}

long picMemoire(pid_t processus) {
  std::ifstream etat("/proc/" + std::to_string(processus) + "/status");
  std::string ligne;
  while (std::getline(etat, ligne)) {
    if (ligne.rfind("VmHWM:", 0) == 0) {
      return std::atol(ligne.c_str() + 6);
    }
  }
  return -1;
}

int mesurerMemoire(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: sonde memoire DOSSIER SIMULATEUR LONGUEUR_LISTING\n";
    return 2;
  }
  const std::size_t listing = std::strtoull(argv[4], nullptr, 10);
  int sortie[2];
  int entree[2];
  if (pipe(sortie) != 0 || pipe(entree) != 0) {
    mourir("pipe");
  }
  std::vector<char*> commande = {argv[3], nullptr};
  const pid_t enfant = lancer(commande, argv[2], entree[0], sortie[1], {sortie[0], entree[1]});
  close(entree[0]);
  close(sortie[1]);
  // The whole listing arrives before the first wait reads anything.
  std::vector<char> tampon(1 << 16);
  std::size_t recus = 0;
  while (recus < listing) {
    const ssize_t lus = read(sortie[0], tampon.data(), std::min(tampon.size(), listing - recus));
    if (lus <= 0) {
      mourir("listing cut short");
    }
    recus += static_cast<std::size_t>(lus);
  }
  const long apresChargement = picMemoire(enfant);
  close(entree[1]);
  while (read(sortie[0], tampon.data(), tampon.size()) > 0) {
  }
  close(sortie[0]);
  const long aLaFin = attendre(enfant);
  if (aLaFin < 0) {
    std::cerr << "sonde: the program failed\n";
    return 1;
  }
  std::printf("%ld %ld\n", apresChargement, aLaFin);
  return 0;
}

// Wall seconds of one run of `commande` in `dossier`, stdin /dev/null and
// stdout the new file `sortie` of the folder; the files are opened before
// the clock starts, as a shell opens them before it forks.
double lancerUneFois(const std::vector<char*>& commande, const std::string& dossier,
                     const char* sortie) {
  const std::string chemin = dossier + "/" + sortie;
  // A new file, as for a batch run once: a file cut short and written again
  // makes some file systems write it out when it is closed.
  unlink(chemin.c_str());
  const int entree = open("/dev/null", O_RDONLY);
  const int fichier = open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (entree < 0 || fichier < 0) {
    mourir("open");
  }
  const auto debut = Horloge::now();
  const pid_t enfant = lancer(commande, dossier.c_str(), entree, fichier, {});
  close(entree);
  close(fichier);
  const long pic = attendre(enfant);
  const std::chrono::duration<double> duree = Horloge::now() - debut;
  if (pic < 0) {
    std::cerr << "sonde: " << commande[0] << " failed in " << dossier << '\n';
    std::exit(1);
  }
  return duree.count();
}

int mesurerLot(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: sonde lot TOURS RACINE PROGRAMME...\n";
    return 2;
  }
  const int tours = std::atoi(argv[2]);
  std::vector<std::string> dossiers;
  for (const auto& entree : std::filesystem::directory_iterator(argv[3])) {
    if (entree.is_directory()) {
      dossiers.push_back(entree.path().string());
    }
  }
  std::sort(dossiers.begin(), dossiers.end());
  const std::size_t nombre = static_cast<std::size_t>(argc - 4);
  std::vector<std::vector<char*>> programmes;
  std::vector<std::string> sorties;
  for (std::size_t p = 0; p < nombre; ++p) {
    programmes.push_back({argv[4 + p], nullptr});
    // The first program writes the trace a teacher keeps; the floors write
    // nothing, each to its own file.
    sorties.push_back(p == 0 ? "trace.txt" : "plancher" + std::to_string(p) + ".txt");
  }
  // durees[p][k][t]: program p in folder k at round t.
  std::vector<std::vector<std::vector<double>>> durees(
      nombre, std::vector<std::vector<double>>(dossiers.size()));
  for (int t = 0; t < tours; ++t) {
    for (std::size_t k = 0; k < dossiers.size(); ++k) {
      // Who goes first turns from folder to folder, so that no program gains
      // from what another leaves warm.
      for (std::size_t j = 0; j < nombre; ++j) {
        const std::size_t p = (k + j + static_cast<std::size_t>(t)) % nombre;
        durees[p][k].push_back(lancerUneFois(programmes[p], dossiers[k], sorties[p].c_str()));
      }
    }
  }
  for (std::size_t p = 0; p < nombre; ++p) {
    std::vector<double> totaux(static_cast<std::size_t>(tours), 0.0);
    double sommeMinima = 0;
    for (std::size_t k = 0; k < dossiers.size(); ++k) {
      for (int t = 0; t < tours; ++t) {
        totaux[static_cast<std::size_t>(t)] += durees[p][k][static_cast<std::size_t>(t)];
      }
      sommeMinima += *std::min_element(durees[p][k].begin(), durees[p][k].end());
    }
    std::printf("%.6f %.6f %.6f\n", *std::min_element(totaux.begin(), totaux.end()),
                mediane(totaux), sommeMinima);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string action = argc > 1 ? argv[1] : "";
  if (action == "lignes" && argc == 3) {
    return copierParLignes(argv[2]);
  }
  if (action == "chrono") {
    return chronometrer(argc, argv);
  }
  if (action == "demarrage") {
    return mesurerDemarrage(argc, argv);
  }
  if (action == "bonjour") {
    std::cout << "bonjour\n";
    return 0;
  }
  if (action == "memoire") {
    return mesurerMemoire(argc, argv);
  }
  if (action == "lot") {
    return mesurerLot(argc, argv);
  }
  std::cerr << "usage: sonde lignes|chrono|demarrage|bonjour|memoire|lot ...\n";
  return 2;
}

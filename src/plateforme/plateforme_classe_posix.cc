// The platform layer's files of a class's grading on POSIX systems: the
// folders of a class, each student's source opened without waiting and
// judged on its descriptor, the transcripts' folder and files.
#include "plateforme.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int ouvrir(const char* chemin, int drapeaux, mode_t mode = 0) {
  int d;
  do {
    d = ::open(chemin, drapeaux, mode);
  } while (d < 0 && errno == EINTR);
  return d;
}

// The absolute path of `chemin` with every link resolved, every `.` and
// `..` gone, as realpath gives it (which POSIX leaves to its extension XSI);
// empty with errno set when a part cannot be had.
std::string reel(const std::string& chemin) {
  std::string resolu;
  if (chemin.empty() || chemin[0] != '/') {
    std::string dossier(256, '\0');
    while (::getcwd(dossier.data(), dossier.size()) == nullptr) {
      if (errno != ERANGE) {
        return std::string();
      }
      dossier.resize(dossier.size() * 2);
    }
    resolu = dossier.c_str();
  }
  // The parts still to walk, the next one last.
  std::vector<std::string> parties;
  const auto empiler = [&parties](const std::string& texte) {
    std::size_t fin = texte.size();
    while (fin > 0) {
      const std::size_t barre = texte.rfind('/', fin - 1);
      const std::size_t debut = barre == std::string::npos ? 0 : barre + 1;
      if (fin > debut) {
        parties.push_back(texte.substr(debut, fin - debut));
      }
      fin = barre == std::string::npos ? 0 : barre;
    }
  };
  empiler(chemin);
  int liens = 0;
  while (!parties.empty()) {
    const std::string partie = std::move(parties.back());
    parties.pop_back();
    if (partie == ".") {
      continue;
    }
    if (partie == "..") {
      resolu.resize(resolu.empty() ? 0 : resolu.rfind('/'));
      continue;
    }
    const std::string suivant = resolu + '/' + partie;
    struct stat etat;
    if (::lstat(suivant.c_str(), &etat) != 0) {
      return std::string();
    }
    if (!S_ISLNK(etat.st_mode)) {
      resolu = suivant;
      continue;
    }
    if (++liens > 40) {
      errno = ELOOP;
      return std::string();
    }
    std::string lien(static_cast<std::size_t>(etat.st_size > 0 ? etat.st_size : 0) + 256, '\0');
    const ssize_t lus = ::readlink(suivant.c_str(), lien.data(), lien.size());
    if (lus < 0) {
      return std::string();
    }
    lien.resize(static_cast<std::size_t>(lus));
    if (!lien.empty() && lien[0] == '/') {
      resolu.clear();
    }
    empiler(lien);
  }
  return resolu.empty() ? std::string("/") : resolu;
}

plateforme::SourceEleve illisible(int erreur) {
  plateforme::SourceEleve source;
  source.erreur = erreur;
  return source;
}

plateforme::SourceEleve juge(plateforme::OuvertureEleve ouverture, std::uint64_t taille = 0) {
  plateforme::SourceEleve source;
  source.ouverture = ouverture;
  source.taille = taille;
  return source;
}

}  // namespace

namespace plateforme {

bool classeDisponible() {
  return true;
}

int listerDossiers(const std::string& dossier, std::vector<DossierEleve>& dossiers) {
  const std::unique_ptr<DIR, int (*)(DIR*)> flux(::opendir(dossier.c_str()), &::closedir);
  if (!flux) {
    return errno;
  }
  for (;;) {
    errno = 0;
    const struct dirent* entree = ::readdir(flux.get());
    if (entree == nullptr) {
      return errno;
    }
    const std::string nom = entree->d_name;
    if (nom == "." || nom == "..") {
      continue;
    }
    // An entry that goes away while it is listed is left out.
    struct stat etat;
    const std::string chemin = dossier + '/' + nom;
    if (::lstat(chemin.c_str(), &etat) != 0) {
      continue;
    }
    if (S_ISDIR(etat.st_mode)) {
      dossiers.push_back({nom, false});
    } else if (S_ISLNK(etat.st_mode) && ::stat(chemin.c_str(), &etat) == 0 &&
               S_ISDIR(etat.st_mode)) {
      dossiers.push_back({nom, true});
    }
  }
}

SourceEleve ouvrirSourceEleve(const std::string& classe, const std::string& eleve,
                              const std::string& nom, std::uint64_t tailleMax) {
  const std::string dossier = classe + '/' + eleve;
  const std::string chemin = dossier + '/' + nom;
  const std::string dossierReel = reel(dossier);
  if (dossierReel.empty()) {
    return illisible(errno);
  }
  const std::string reelle = reel(chemin);
  if (reelle.empty()) {
    // A name that leads nowhere, a dangling link among them, is missing.
    return errno == ENOENT || errno == ENOTDIR ? juge(OuvertureEleve::ABSENTE) : illisible(errno);
  }
  const std::string prefixe = dossierReel == "/" ? dossierReel : dossierReel + '/';
  if (reelle.compare(0, prefixe.size(), prefixe) != 0 || reelle.size() == prefixe.size()) {
    return juge(reelle == dossierReel ? OuvertureEleve::PAS_REGULIERE
                                      : OuvertureEleve::HORS_DOSSIER);
  }
  // The path has no link left: one that takes the place of its last part in
  // the meantime is not followed. O_NONBLOCK keeps a FIFO from waiting for
  // a writer; what was opened is then judged on its descriptor.
  const int d = ouvrir(reelle.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (d < 0) {
    if (errno == ELOOP) {
      return juge(OuvertureEleve::HORS_DOSSIER);
    }
    return errno == ENOENT ? juge(OuvertureEleve::ABSENTE) : illisible(errno);
  }
  struct stat etat;
  if (::fstat(d, &etat) != 0) {
    const int erreur = errno;
    ::close(d);
    return illisible(erreur);
  }
  if (!S_ISREG(etat.st_mode)) {
    ::close(d);
    return juge(OuvertureEleve::PAS_REGULIERE);
  }
  const auto taille = static_cast<std::uint64_t>(etat.st_size);
  if (taille > tailleMax) {
    ::close(d);
    return juge(OuvertureEleve::TROP_GRANDE, taille);
  }
  const int drapeaux = ::fcntl(d, F_GETFL);
  std::FILE* fichier = nullptr;
  if (drapeaux >= 0 && ::fcntl(d, F_SETFL, drapeaux & ~O_NONBLOCK) == 0) {
    fichier = ::fdopen(d, "rb");
  }
  if (fichier == nullptr) {
    const int erreur = errno;
    ::close(d);
    return illisible(erreur);
  }
  SourceEleve source = juge(OuvertureEleve::OUVERTE, taille);
  source.fichier = fichier;
  return source;
}

int creerDossiers(const std::string& chemin) {
  for (std::size_t fin = chemin.find('/', 1);; fin = chemin.find('/', fin + 1)) {
    const std::string partie = chemin.substr(0, fin);
    if (!partie.empty() && ::mkdir(partie.c_str(), 0777) != 0 && errno != EEXIST) {
      return errno;
    }
    if (fin == std::string::npos) {
      break;
    }
  }
  struct stat etat;
  if (::stat(chemin.c_str(), &etat) != 0) {
    return errno;
  }
  return S_ISDIR(etat.st_mode) ? 0 : ENOTDIR;
}

int ouvrirEcriture(const std::string& dossier, const std::string& nom) {
  const std::string chemin = dossier + '/' + nom;
  const int d = ouvrir(chemin.c_str(),
                       O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (d < 0) {
    return -1;
  }
  struct stat etat;
  int erreur = 0;
  if (::fstat(d, &etat) != 0) {
    erreur = errno;
  } else if (!S_ISREG(etat.st_mode)) {
    erreur = EINVAL;
  } else {
    const int drapeaux = ::fcntl(d, F_GETFL);
    if (drapeaux < 0 || ::fcntl(d, F_SETFL, drapeaux & ~O_NONBLOCK) != 0 ||
        ::ftruncate(d, 0) != 0) {
      erreur = errno;
    }
  }
  if (erreur != 0) {
    ::close(d);
    errno = erreur;
    return -1;
  }
  return d;
}

int fermerEcriture(int descripteur) {
  return ::close(descripteur) != 0 && errno != EINTR ? errno : 0;
}

}  // namespace plateforme

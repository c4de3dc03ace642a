// The platform layer's files of a class's grading on Windows: the folders
// of a class by their wide names, each student's source opened and judged
// on its handle (a disk file, no folder, its final path inside the
// student's), the transcripts' folder and files.
#include "plateforme.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "fichiers_windows.h"

namespace {

using plateforme::fichiers::ouvrirPourQuestion;
using plateforme::fichiers::versErrno;
using plateforme::fichiers::versLarge;

// Measures first, then converts: the call with no buffer gives the number of bytes needed. The
// length is passed explicitly, so no terminating null is counted. An empty text, or a conversion
// that fails, gives an empty string.
std::string versUtf8(const std::wstring& texte) {
  const int taille = static_cast<int>(texte.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, texte.data(), taille, nullptr, 0, nullptr, nullptr);
  std::string resultat(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, texte.data(), taille, resultat.data(), n, nullptr, nullptr);
  }
  return resultat;
}

// The final path of what `h` is, every link resolved; empty on failure.
std::wstring cheminFinal(HANDLE h) {
  std::wstring chemin(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(h, chemin.data(), static_cast<DWORD>(chemin.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) {
      return std::wstring();
    }
    // On success the count leaves out the terminating null, so it is below the buffer's size; when
    // the buffer is too small it is the size needed, null included. A path of 300 characters thus
    // gives 301 against the first 260, the buffer grows to 302, and the second call gives 300.
    if (n < chemin.size()) {
      chemin.resize(n);
      return chemin;
    }
    chemin.resize(n + 1);
  }
}

// True when `chemin` lies inside the folder `dossier`, letter case aside.
bool dedans(const std::wstring& chemin, std::wstring dossier) {
  // The closing separator keeps a neighbour with a longer name out: without it,
  // C:\tp\anabelle\New.asm would pass as inside C:\tp\ana. A drive's root already ends with one.
  if (!dossier.empty() && dossier.back() != L'\\') {
    dossier += L'\\';
  }
  // The path must be strictly longer than the folder, so the folder itself is not inside. This
  // test also comes first because the comparison reads as many characters of the path as the
  // folder has.
  return chemin.size() > dossier.size() &&
         CompareStringOrdinal(chemin.data(), static_cast<int>(dossier.size()), dossier.data(),
                              static_cast<int>(dossier.size()), TRUE) == CSTR_EQUAL;
}

// The whole name of `parties` under the folder `dossier`, as \\?\ hands it
// to the file system untouched: no part is taken for a device, and the
// length is not bounded by MAX_PATH. False when a name is no UTF-8.
bool cheminEntier(const std::string& dossier, const std::vector<std::string>& parties,
                  std::wstring& resultat) {
  std::wstring large;
  if (!versLarge(dossier.empty() ? std::string(".") : dossier, large)) {
    return false;
  }
  const DWORD n = GetFullPathNameW(large.c_str(), 0, nullptr, nullptr);
  std::wstring entier(n, L'\0');
  if (n == 0 || GetFullPathNameW(large.c_str(), n, entier.data(), nullptr) >= n) {
    return false;
  }
  // Drops the terminating null that the call wrote inside the string.
  entier.resize(entier.size() - 1);
  // A name already prefixed stays as it is, \\serveur\classe becomes \\?\UNC\serveur\classe, and
  // C:\classe becomes \\?\C:\classe.
  if (entier.compare(0, 4, L"\\\\?\\") == 0) {
    resultat = entier;
  } else if (entier.compare(0, 2, L"\\\\") == 0) {
    resultat = L"\\\\?\\UNC\\" + entier.substr(2);
  } else {
    resultat = L"\\\\?\\" + entier;
  }
  for (const std::string& partie : parties) {
    std::wstring largePartie;
    if (!versLarge(partie, largePartie)) {
      return false;
    }
    // Behind the prefix a slash is no longer taken for a separator, so it is converted here.
    std::replace(largePartie.begin(), largePartie.end(), L'/', L'\\');
    if (resultat.back() != L'\\') {
      resultat += L'\\';
    }
    resultat += largePartie;
  }
  return true;
}

// The stream stays null whatever the verdict; for OUVERTE, ouvrirSourceEleve fills it in
// afterwards.
plateforme::SourceEleve juge(plateforme::OuvertureEleve ouverture, std::uint64_t taille = 0,
                             int erreur = 0) {
  plateforme::SourceEleve source;
  source.ouverture = ouverture;
  source.taille = taille;
  source.erreur = erreur;
  return source;
}

// A missing file and a missing folder on the way to it both count as an absent source; any other
// error is kept as an errno value.
plateforme::SourceEleve echec(DWORD erreur) {
  if (erreur == ERROR_FILE_NOT_FOUND || erreur == ERROR_PATH_NOT_FOUND) {
    return juge(plateforme::OuvertureEleve::ABSENTE);
  }
  return juge(plateforme::OuvertureEleve::ILLISIBLE, 0, versErrno(erreur));
}

}  // namespace

namespace plateforme {

bool classeDisponible() {
  return true;
}

int listerDossiers(const std::string& dossier, std::vector<DossierEleve>& dossiers) {
  std::wstring large;
  if (!versLarge(dossier + "\\*", large)) {
    return EINVAL;
  }
  WIN32_FIND_DATAW donnees;
  const HANDLE recherche =
      FindFirstFileExW(large.c_str(), FindExInfoBasic, &donnees, FindExSearchNameMatch, nullptr, 0);
  if (recherche == INVALID_HANDLE_VALUE) {
    const DWORD erreur = GetLastError();
    // A folder without a single entry, not even the dot ones, as an empty drive's root can be, is
    // an empty list and no failure.
    return erreur == ERROR_FILE_NOT_FOUND ? 0 : versErrno(erreur);
  }
  do {
    const std::wstring nom = donnees.cFileName;
    // The attributes are the entry's own: a link made for a folder carries the directory attribute
    // too, so it passes here without its target being looked up.
    if (nom == L"." || nom == L".." || !(donnees.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      continue;
    }
    // Symbolic links and junctions; other reparse points (a synchronised
    // folder's placeholders) are folders of their own.
    const bool lien = (donnees.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                      (donnees.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                       donnees.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    dossiers.push_back({versUtf8(nom), lien});
  } while (FindNextFileW(recherche, &donnees));
  // FindNextFileW gives false at the end as on a failure, and only the error code tells them
  // apart; it is read before FindClose can change it.
  const DWORD erreur = GetLastError();
  FindClose(recherche);
  return erreur == ERROR_NO_MORE_FILES ? 0 : versErrno(erreur);
}

SourceEleve ouvrirSourceEleve(const std::string& classe, const std::string& eleve,
                              const std::string& nom, std::uint64_t tailleMax) {
  std::wstring largeDossier;
  std::wstring largeSource;
  if (!cheminEntier(classe, {eleve}, largeDossier) ||
      !cheminEntier(classe, {eleve, nom}, largeSource)) {
    return juge(OuvertureEleve::ILLISIBLE, 0, EINVAL);
  }
  // A folder opens too (FILE_FLAG_BACKUP_SEMANTICS), to be told from a file
  // that cannot be read.
  const HANDLE h = CreateFileW(largeSource.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return echec(GetLastError());
  }
  SourceEleve source;
  BY_HANDLE_FILE_INFORMATION informations;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &informations) ||
      (informations.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    source = juge(OuvertureEleve::PAS_REGULIERE);
  } else {
    // Both final paths come from open handles, so a student's folder that is itself a link is
    // compared at its target, where its source is found too.
    const HANDLE hDossier = ouvrirPourQuestion(largeDossier);
    const std::wstring finalDossier =
        hDossier == INVALID_HANDLE_VALUE ? std::wstring() : cheminFinal(hDossier);
    if (hDossier != INVALID_HANDLE_VALUE) {
      CloseHandle(hDossier);
    }
    const std::wstring finalSource = cheminFinal(h);
    // The size comes in two halves of 32 bits: a high part of 1 and a low part of 5 make
    // 4294967301 bytes.
    const std::uint64_t taille =
        (static_cast<std::uint64_t>(informations.nFileSizeHigh) << 32) | informations.nFileSizeLow;
    if (finalDossier.empty() || finalSource.empty()) {
      source = juge(OuvertureEleve::ILLISIBLE, 0, versErrno(GetLastError()));
    } else if (!dedans(finalSource, finalDossier)) {
      source = juge(OuvertureEleve::HORS_DOSSIER);
    } else if (taille > tailleMax) {
      source = juge(OuvertureEleve::TROP_GRANDE, taille);
    } else {
      source = juge(OuvertureEleve::OUVERTE, taille);
    }
  }
  if (source.ouverture != OuvertureEleve::OUVERTE) {
    CloseHandle(h);
    return source;
  }
  // From here the descriptor owns the handle, and later the stream owns the descriptor: each
  // failure below closes only the outermost owner.
  const int d = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  if (d < 0) {
    CloseHandle(h);
    return juge(OuvertureEleve::ILLISIBLE, 0, EMFILE);
  }
  source.fichier = _fdopen(d, "rb");
  if (source.fichier == nullptr) {
    // Kept before _close, which may set errno itself.
    const int erreur = errno;
    _close(d);
    return juge(OuvertureEleve::ILLISIBLE, 0, erreur);
  }
  return source;
}

int creerDossiers(const std::string& chemin) {
  std::wstring large;
  if (!versLarge(chemin, large)) {
    return EINVAL;
  }
  // Walks the prefixes from the shortest: C:\notes\tp1 gives C:, C:\notes, then the whole name,
  // when no separator is left. Starting at 1 skips a leading separator.
  for (std::size_t fin = large.find_first_of(L"/\\", 1);;
       fin = large.find_first_of(L"/\\", fin + 1)) {
    const std::wstring partie = large.substr(0, fin);
    // A drive ("C:") or the start of a UNC name is no folder to make.
    if (!partie.empty() && partie.back() != L':' && partie.back() != L'\\' &&
        !CreateDirectoryW(partie.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS &&
        GetLastError() != ERROR_ACCESS_DENIED) {
      return versErrno(GetLastError());
    }
    if (fin == std::wstring::npos) {
      break;
    }
  }
  // Parts that exist or were refused did not stop the walk, so this last look decides: the whole
  // name must now be a folder.
  const DWORD attributs = GetFileAttributesW(large.c_str());
  if (attributs == INVALID_FILE_ATTRIBUTES) {
    return versErrno(GetLastError());
  }
  return (attributs & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ENOTDIR;
}

int ouvrirEcriture(const std::string& dossier, const std::string& nom) {
  std::wstring large;
  if (!cheminEntier(dossier, {nom}, large)) {
    errno = EINVAL;
    return -1;
  }
  // OPEN_ALWAYS keeps the content of an existing file, so nothing is lost before the checks below.
  // The reparse flag opens a link itself rather than its target, which lets its attributes give it
  // away.
  const HANDLE h = CreateFileW(large.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = versErrno(GetLastError());
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION informations;
  // The order matters: SetEndOfFile runs last, once the handle is known to be a plain disk file,
  // and cuts it at the position of a fresh opening, 0.
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &informations) ||
      (informations.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
      !SetEndOfFile(h)) {
    CloseHandle(h);
    errno = EINVAL;
    return -1;
  }
  const int d = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (d < 0) {
    CloseHandle(h);
    errno = EMFILE;
    return -1;
  }
  return d;
}

// Closing the descriptor closes the handle beneath it as well.
int fermerEcriture(int descripteur) {
  return _close(descripteur) != 0 ? errno : 0;
}

}  // namespace plateforme

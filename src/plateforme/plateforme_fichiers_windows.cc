// The platform layer's files on Windows: the arguments read again from the
// wide command line, files opened by their wide names, and the writes of
// standard output, standard error and the state file, whole. Names go
// between the program, in UTF-8, and the system, in UTF-16, so that a name
// with accents works whatever the console's code page.

// rand_s, for names that no one can foresee; before any header of the C
// library.
#define _CRT_RAND_S
#include "plateforme.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include <io.h>
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

namespace {

// The errno value that stands for a failed write, so that the diagnostics
// read as on the other systems.
int versErrno(DWORD erreur) {
  switch (erreur) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    default:
      return EIO;
  }
}

HANDLE poignee(int descripteur) {
  if (descripteur == 1) {
    return GetStdHandle(STD_OUTPUT_HANDLE);
  }
  if (descripteur == 2) {
    return GetStdHandle(STD_ERROR_HANDLE);
  }
  return reinterpret_cast<HANDLE>(_get_osfhandle(descripteur));
}

// `texte` from UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string versUtf8(const wchar_t* texte) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, texte, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) {
    return std::string();
  }
  std::string resultat(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, texte, -1, resultat.data(), n, nullptr, nullptr);
  resultat.pop_back();
  return resultat;
}

// `texte` from UTF-8 to UTF-16, for the wide calls; none when it is not
// well-formed UTF-8.
bool versLarge(const std::string& texte, std::wstring& resultat) {
  if (texte.empty()) {
    resultat.clear();
    return true;
  }
  const int taille = static_cast<int>(texte.size());
  const int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, texte.data(), taille, nullptr, 0);
  if (n <= 0) {
    return false;
  }
  resultat.assign(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, texte.data(), taille, resultat.data(), n);
  return true;
}

// Writes the `n` bytes to `h`, all of them. Gives 0, or the errno value of
// the failure.
int ecrireTout(HANDLE h, const char* octets, std::size_t n) {
  while (n > 0) {
    const DWORD morceau = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
    DWORD ecrits = 0;
    if (!WriteFile(h, octets, morceau, &ecrits, nullptr)) {
      return versErrno(GetLastError());
    }
    if (ecrits == 0) {
      return EIO;
    }
    octets += ecrits;
    n -= ecrits;
  }
  return 0;
}

// A file as the system knows it, whatever its name: its volume and its
// index there.
struct Identite {
  DWORD volume = 0;
  DWORD indexHaut = 0;
  DWORD indexBas = 0;
  bool operator==(const Identite& autre) const {
    return volume == autre.volume && indexHaut == autre.indexHaut && indexBas == autre.indexBas;
  }
};

// The identity of the disk file behind `h`; false for anything else.
bool identite(HANDLE h, Identite& resultat) {
  BY_HANDLE_FILE_INFORMATION informations;
  if (h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(h, &informations)) {
    return false;
  }
  resultat.volume = informations.dwVolumeSerialNumber;
  resultat.indexHaut = informations.nFileIndexHigh;
  resultat.indexBas = informations.nFileIndexLow;
  return true;
}

// Opens `large` to ask about it only, folders included; INVALID_HANDLE_VALUE
// when nothing is there.
HANDLE ouvrirPourQuestion(const std::wstring& large) {
  return CreateFileW(large.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The identity of the disk file named `nom`, in UTF-8.
bool identite(const std::string& nom, Identite& resultat) {
  std::wstring large;
  if (nom.empty() || !versLarge(nom, large)) {
    return false;
  }
  const HANDLE h = ouvrirPourQuestion(large);
  if (h == INVALID_HANDLE_VALUE) {
    return false;
  }
  const bool trouvee = identite(h, resultat);
  CloseHandle(h);
  return trouvee;
}

// False when `large` names something that is there and is no disk file:
// NUL, CON, a pipe.
bool estFichierDisque(const std::wstring& large) {
  HANDLE h = ouvrirPourQuestion(large);
  if (h == INVALID_HANDLE_VALUE) {
    // CON opens only for reading or for writing.
    h = CreateFileW(large.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE) {
    return true;
  }
  const DWORD type = GetFileType(h);
  CloseHandle(h);
  return type == FILE_TYPE_DISK;
}

}  // namespace

namespace plateforme {

std::vector<std::string> arguments(int argc, const char* const* argv) {
  int n = 0;
  wchar_t** const larges = CommandLineToArgvW(GetCommandLineW(), &n);
  if (larges == nullptr) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  }
  std::vector<std::string> resultat;
  for (int i = 1; i < n; ++i) {
    resultat.push_back(versUtf8(larges[i]));
  }
  LocalFree(larges);
  return resultat;
}

std::FILE* ouvrirLecture(const std::string& nom) {
  std::wstring large;
  if (!versLarge(nom, large)) {
    errno = EINVAL;
    return nullptr;
  }
  return _wfopen(large.c_str(), L"rb");
}

int ecrire(int descripteur, const char* octets, std::size_t n) {
  const HANDLE h = poignee(descripteur);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) {
    return EBADF;
  }
  return ecrireTout(h, octets, n);
}

int descripteurNomme(const std::string&) {
  return -1;
}

Partage partageEtat(const std::string& chemin, const std::string& source) {
  Identite etat;
  if (!identite(chemin, etat)) {
    return Partage::AUCUN;
  }
  Identite autre;
  if (identite(source, autre) && autre == etat) {
    return Partage::SOURCE;
  }
  for (DWORD sortie : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    if (identite(GetStdHandle(sortie), autre) && autre == etat) {
      return Partage::SORTIE;
    }
  }
  return Partage::AUCUN;
}

int ecrireFichier(const std::string& chemin, const char* octets, std::size_t n) {
  // The path is in UTF-8, as the arguments are.
  std::wstring large;
  if (!versLarge(chemin, large)) {
    return EINVAL;
  }
  if (large.empty()) {
    return ENOENT;
  }
  if (!estFichierDisque(large)) {
    // NUL, CON or a pipe: written into, as `> chemin` would.
    const HANDLE h = CreateFileW(large.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      return versErrno(GetLastError());
    }
    const int erreur = ecrireTout(h, octets, n);
    CloseHandle(h);
    return erreur;
  }
  std::wstring temporaire;
  HANDLE fichier = INVALID_HANDLE_VALUE;
  // A new name that no one can foresee, never an existing file.
  for (int essai = 0; essai < 100 && fichier == INVALID_HANDLE_VALUE; ++essai) {
    unsigned int hasard[2] = {0, 0};
    if (rand_s(&hasard[0]) != 0 || rand_s(&hasard[1]) != 0) {
      return EIO;
    }
    wchar_t suffixe[24];
    swprintf(suffixe, sizeof suffixe / sizeof suffixe[0], L".tmp-%08x%08x", hasard[0], hasard[1]);
    temporaire = large + suffixe;
    fichier = CreateFileW(temporaire.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (fichier == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return versErrno(GetLastError());
    }
  }
  if (fichier == INVALID_HANDLE_VALUE) {
    return EEXIST;
  }
  int erreur = ecrireTout(fichier, octets, n);
  if (erreur == 0 && !FlushFileBuffers(fichier)) {
    erreur = versErrno(GetLastError());
  }
  if (!CloseHandle(fichier) && erreur == 0) {
    erreur = versErrno(GetLastError());
  }
  // Another program (an indexer, an antivirus) may hold the file a moment.
  for (int essai = 0; erreur == 0; ++essai) {
    if (MoveFileExW(temporaire.c_str(), large.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      break;
    }
    const DWORD raison = GetLastError();
    if (raison != ERROR_SHARING_VIOLATION || essai >= 10) {
      erreur = versErrno(raison);
      break;
    }
    Sleep(50);
  }
  if (erreur != 0) {
    DeleteFileW(temporaire.c_str());
  }
  return erreur;
}

}  // namespace plateforme

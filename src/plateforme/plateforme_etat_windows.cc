// The platform layer's whole write of the state file on Windows. The state
// file never destroys what its name leads to: NUL, CON and pipes are written
// into, and a disk file, at the end of its symbolic links and junctions, is
// replaced whole by a temporary file made beside it under a name that no one
// can foresee, the move tried again while another program holds the file a
// moment. The arguments, the reading and the other writes are in
// plateforme_fichiers_windows.cc; what both use, in fichiers_windows.h.

// rand_s, for names that no one can foresee; before any header of the C
// library.
#define _CRT_RAND_S
#include "plateforme.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <windows.h>
#include <winioctl.h>

#include "fichiers_windows.h"

namespace {

using plateforme::fichiers::ecrireTout;
using plateforme::fichiers::ouvrirPourQuestion;
using plateforme::fichiers::versErrno;
using plateforme::fichiers::versLarge;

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

// The final name of what `h` is open on, through every link and junction,
// "\\?\" first; false when the system cannot tell it.
bool nomFinal(HANDLE h, std::wstring& resultat) {
  std::wstring tampon(MAX_PATH, L'\0');
  for (int essai = 0; essai < 4; ++essai) {
    const DWORD n = GetFinalPathNameByHandleW(h, tampon.data(), static_cast<DWORD>(tampon.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) {
      return false;
    }
    if (n < tampon.size()) {
      tampon.resize(n);
      resultat = tampon;
      return true;
    }
    // Too small: `n` counts the final NUL.
    tampon.assign(n, L'\0');
  }
  SetLastError(ERROR_FILENAME_EXCED_RANGE);
  return false;
}

// `nom` without its "\\?\" where it names a drive's or a share's file, so
// that ".." can be taken out of what is joined to it.
std::wstring sansPrefixe(const std::wstring& nom) {
  if (nom.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
    return L"\\\\" + nom.substr(8);
  }
  if (nom.compare(0, 4, L"\\\\?\\") == 0 && nom.size() >= 6 && nom[5] == L':') {
    return nom.substr(4);
  }
  return nom;
}

// `nom` made absolute, "." and ".." taken out; `dossier`, all of it but
// its last component, the backslash before that included.
bool nomComplet(const std::wstring& nom, std::wstring& complet, std::wstring* dossier = nullptr) {
  std::wstring tampon(MAX_PATH, L'\0');
  for (int essai = 0; essai < 4; ++essai) {
    wchar_t* partie = nullptr;
    const DWORD n =
        GetFullPathNameW(nom.c_str(), static_cast<DWORD>(tampon.size()), tampon.data(), &partie);
    if (n == 0) {
      return false;
    }
    if (n < tampon.size()) {
      if (dossier != nullptr) {
        *dossier = tampon.substr(0, partie != nullptr ? partie - tampon.data() : n);
      }
      tampon.resize(n);
      complet = tampon;
      return true;
    }
    tampon.assign(n, L'\0');
  }
  return false;
}

// The head of a symbolic link's or a junction's reparse data; a link's
// flags follow it, then the names.
struct TeteLien {
  DWORD etiquette;
  WORD longueurDonnees;
  WORD reserve;
  WORD decalageSubstitut;
  WORD longueurSubstitut;
  WORD decalageAffiche;
  WORD longueurAffiche;
};

// What the symbolic link or junction `nom` holds: the name it leads to, as
// the system reads it, and whether that name is relative to the link's
// folder. False when `nom` is neither.
bool lireLien(const std::wstring& nom, std::wstring& cible, bool& relative) {
  const HANDLE h = CreateFileW(
      nom.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return false;
  }
  std::vector<unsigned char> donnees(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD lus = 0;
  const bool lu = DeviceIoControl(h, FSCTL_GET_REPARSE_POINT, nullptr, 0, donnees.data(),
                                  static_cast<DWORD>(donnees.size()), &lus, nullptr);
  CloseHandle(h);
  TeteLien tete;
  if (!lu || lus < sizeof tete) {
    return false;
  }
  std::memcpy(&tete, donnees.data(), sizeof tete);
  std::size_t noms = sizeof tete;
  relative = false;
  if (tete.etiquette == IO_REPARSE_TAG_SYMLINK) {
    DWORD drapeaux = 0;
    if (lus < noms + sizeof drapeaux) {
      return false;
    }
    std::memcpy(&drapeaux, donnees.data() + noms, sizeof drapeaux);
    relative = (drapeaux & SYMLINK_FLAG_RELATIVE) != 0;
    noms += sizeof drapeaux;
  } else if (tete.etiquette != IO_REPARSE_TAG_MOUNT_POINT) {
    return false;
  }
  const std::size_t debut = noms + tete.decalageSubstitut;
  if (debut + tete.longueurSubstitut > lus) {
    return false;
  }
  cible.assign(tete.longueurSubstitut / sizeof(wchar_t), L'\0');
  std::memcpy(cible.data(), donnees.data() + debut, cible.size() * sizeof(wchar_t));
  return true;
}

// The name that the link `nom` leads to, read against the final name of
// the link's folder when it is relative, as the system reads it.
bool suivreLien(const std::wstring& nom, const std::wstring& cible, bool relative,
                std::wstring& suivant) {
  if (!relative) {
    // "\??\C:\d" is "C:\d", "\??\UNC\s\p" is "\\s\p"; a device's name
    // goes through the root of the object space.
    if (cible.compare(0, 4, L"\\??\\") == 0) {
      suivant = sansPrefixe(L"\\\\?\\" + cible.substr(4));
    } else if (!cible.empty() && cible[0] == L'\\') {
      suivant = L"\\\\?\\GLOBALROOT" + cible;
    } else {
      suivant = cible;
    }
    return true;
  }
  std::wstring complet;
  std::wstring dossier;
  if (!nomComplet(nom, complet, &dossier)) {
    return false;
  }
  // The folder opens by its name without the final backslash, a drive's
  // root aside.
  const bool racine = dossier.size() < 2 || dossier[dossier.size() - 2] == L':';
  const HANDLE h = ouvrirPourQuestion(racine ? dossier : dossier.substr(0, dossier.size() - 1));
  if (h != INVALID_HANDLE_VALUE) {
    std::wstring final;
    if (nomFinal(h, final)) {
      dossier = sansPrefixe(final);
      if (dossier.back() != L'\\') {
        dossier += L'\\';
      }
    }
    CloseHandle(h);
  }
  // A name from the root of the link's drive.
  if (cible[0] == L'\\' && dossier.size() >= 2 && dossier[1] == L':') {
    dossier.resize(2);
  }
  return nomComplet(dossier + cible, suivant);
}

// The name of the file that the state replaces for `large`, the name given:
// the final name of the file at the end of its links and junctions; where
// they lead nowhere yet, the name at their end; the name given where nothing
// is. Gives 0, or the errno value of the failure.
int nomARemplacer(const std::wstring& large, std::wstring& resultat) {
  std::wstring nom = large;
  // The system follows 63 links at most.
  for (int sauts = 0; sauts < 64; ++sauts) {
    const HANDLE h = ouvrirPourQuestion(nom);
    if (h != INVALID_HANDLE_VALUE) {
      const bool trouve = nomFinal(h, resultat);
      const DWORD raison = GetLastError();
      CloseHandle(h);
      if (trouve) {
        return 0;
      }
      // A file system that cannot tell the final name: a name that is no
      // link is its file's own.
      const DWORD attributs = GetFileAttributesW(nom.c_str());
      if (attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        resultat = nom;
        return 0;
      }
      return versErrno(raison);
    }
    if (GetLastError() == ERROR_CANT_RESOLVE_FILENAME) {
      return ELOOP;
    }
    std::wstring cible;
    bool relative = false;
    if (!lireLien(nom, cible, relative)) {
      // Nothing there: the file is made under this name.
      resultat = nom;
      return 0;
    }
    if (cible.empty()) {
      return ENOENT;
    }
    std::wstring suivant;
    if (!suivreLien(nom, cible, relative, suivant)) {
      return versErrno(GetLastError());
    }
    nom = suivant;
  }
  return ELOOP;
}

}  // namespace

namespace plateforme {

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
  // A link stays a link: the file at its end is replaced, the temporary
  // file made beside it.
  std::wstring cible;
  const int resolution = nomARemplacer(large, cible);
  if (resolution != 0) {
    return resolution;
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
    temporaire = cible + suffixe;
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
    if (MoveFileExW(temporaire.c_str(), cible.c_str(),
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

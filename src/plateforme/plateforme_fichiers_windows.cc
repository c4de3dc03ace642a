// The platform layer's files on Windows: the arguments read again from the
// wide command line, files opened by their wide names, the writes of
// standard output and standard error, whole, and whether the state file is
// the source or one of those outputs. Names go between the program, in
// UTF-8, and the system, in UTF-16, so that a name with accents works
// whatever the console's code page. The state file's whole write is in
// plateforme_etat_windows.cc; what both use, in fichiers_windows.h.
#include "plateforme.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <io.h>
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include "fichiers_windows.h"

namespace {

using plateforme::fichiers::ecrireTout;
using plateforme::fichiers::ouvrirPourQuestion;
using plateforme::fichiers::versLarge;
using plateforme::fichiers::versUtf8;

HANDLE poignee(int descripteur) {
  if (descripteur == 1) {
    return GetStdHandle(STD_OUTPUT_HANDLE);
  }
  if (descripteur == 2) {
    return GetStdHandle(STD_ERROR_HANDLE);
  }
  return reinterpret_cast<HANDLE>(_get_osfhandle(descripteur));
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

}  // namespace plateforme

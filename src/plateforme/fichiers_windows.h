// The helpers that the platform's sources of files on Windows share,
// and that no other file includes: plateforme_fichiers_windows.cc (the
// arguments, the reading, the writes of standard output and standard error,
// the files that the state shares), plateforme_etat_windows.cc (the state
// file's whole write) and plateforme_conseil_windows.cc (the advice without
// a source, which names a folder). They are the errno value that stands for
// a failed call, a name from UTF-8 to UTF-16 for the wide calls and back,
// the whole write to a handle, and the opening of a name only to ask about
// it. Built for Windows alone.
#ifndef SIMULATEUR_FICHIERS_WINDOWS_H
#define SIMULATEUR_FICHIERS_WINDOWS_H

#include <cerrno>
#include <cstddef>
#include <string>

#include <windows.h>

namespace plateforme::fichiers {

// The errno value that stands for a failed write, so that the diagnostics
// read as on the other systems.
inline int versErrno(DWORD erreur) {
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
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    default:
      return EIO;
  }
}

// `texte` from UTF-8 to UTF-16, for the wide calls; none when it is not
// well-formed UTF-8.
inline bool versLarge(const std::string& texte, std::wstring& resultat) {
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

// `texte` from UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
inline std::string versUtf8(const wchar_t* texte) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, texte, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) {
    return std::string();
  }
  std::string resultat(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, texte, -1, resultat.data(), n, nullptr, nullptr);
  resultat.pop_back();
  return resultat;
}

// Writes the `n` bytes to `h`, all of them. Gives 0, or the errno value of
// the failure.
inline int ecrireTout(HANDLE h, const char* octets, std::size_t n) {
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

// Opens `large` to ask about it only, folders included; INVALID_HANDLE_VALUE
// when nothing is there.
inline HANDLE ouvrirPourQuestion(const std::wstring& large) {
  return CreateFileW(large.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace plateforme::fichiers

#endif

/*
 * Starts programs on Windows through CreateProcessW and reads how they ended. lancer sets the
 * run's variables in the test's own environment, builds one command line with citer, and has
 * demarrer open the streams and start the child; it then puts the variables back and waits. That
 * environment is shared by the whole test process, so the changes are visible to its other threads
 * until they are undone.
 */
#include "processus.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <optional>
#include <utility>

namespace fs = std::filesystem;

namespace {

// One argument of a command line, quoted as the C runtime reads it back.
std::wstring citer(const std::wstring& mot) {
  // An empty word needs quotes to count as an argument at all. A word without blanks or quotes
  // passes unchanged, since its backslashes are literal when no quote follows them.
  if (!mot.empty() && mot.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return mot;
  }
  std::wstring cite = L"\"";
  std::size_t barres = 0;
  // Backslashes are held back until the next character shows what they mean: n of them become 2n +
  // 1 before a quote and stay n before anything else. The word a\"b has one before its quote, so
  // it becomes "a\\\"b" with three.
  for (const wchar_t c : mot) {
    if (c == L'\\') {
      ++barres;
      continue;
    }
    cite.append(c == L'"' ? barres * 2 + 1 : barres, L'\\');
    barres = 0;
    cite += c;
  }
  // Backslashes at the end are doubled, or the last one would escape the closing quote.
  cite.append(barres * 2, L'\\');
  return cite + L"\"";
}

HANDLE ouvrir(const fs::path& chemin, DWORD acces, DWORD creation) {
  SECURITY_ATTRIBUTES heritable = {sizeof heritable, nullptr, TRUE};
  return CreateFileW(chemin.wstring().c_str(), acces, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &heritable, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Wine reports a child that ended during Wine's own start-up, before the
// program's first line (the false start of tests/wine/faux_depart.sh), as
// CreateProcessW failing with ERROR_INTERNAL_ERROR. Under Wine that failure
// alone is a false start, and the program is started again, up to this many
// times in all.
constexpr int departsSousWine = 3;

bool sousWine() {
  // wine_get_version is an export that Wine adds to its ntdll and Windows does not have.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// One start of the program, its three streams opened afresh. When it fails,
// GetLastError tells why.
bool demarrer(const fs::path& executable, std::wstring ligne, const fs::path& travail,
              const fs::path& entree, const fs::path& sortie, const fs::path& erreur,
              PROCESS_INFORMATION& processus) {
  const HANDLE in = ouvrir(entree, GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = ouvrir(sortie, GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE err = ouvrir(erreur, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW demarrage = {};
  demarrage.cb = sizeof demarrage;
  demarrage.dwFlags = STARTF_USESTDHANDLES;
  demarrage.hStdInput = in;
  demarrage.hStdOutput = out;
  demarrage.hStdError = err;
  // CreateProcessW may write into the command line, so it gets this function's own copy and the
  // caller's stays intact for another start.
  const BOOL lance =
      in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
      CreateProcessW(executable.wstring().c_str(), ligne.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     travail.wstring().c_str(), &demarrage, &processus);
  // Kept aside because CloseHandle may change the last error, which lancer reads to decide on
  // another start.
  const DWORD cause = GetLastError();
  for (const HANDLE h : {in, out, err}) {
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
    }
  }
  SetLastError(cause);
  return lance;
}

}  // namespace

Execution lancer(const fs::path& programme, const std::vector<std::string>& arguments,
                 const fs::path& travail, const fs::path& entree, const fs::path& sortie,
                 const fs::path& erreur, int delaiSecondes, const Environnement& environnement) {
  Execution resultat;
  // The variables are the test's own for the time of the start, which the
  // child inherits; Wine hands them on to the Linux process it makes.
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> avant;
  for (const auto& [nom, valeur] : environnement) {
    const std::wstring nomLarge = fs::u8path(nom).wstring();
    wchar_t ancien[32768];
    const DWORD n = GetEnvironmentVariableW(nomLarge.c_str(), ancien, 32768);
    avant.emplace_back(nomLarge,
                       n > 0 && n < 32768 ? std::optional<std::wstring>(ancien) : std::nullopt);
    SetEnvironmentVariableW(nomLarge.c_str(), fs::u8path(valeur).wstring().c_str());
  }
  const fs::path executable = fs::path(programme).make_preferred();
  std::wstring ligne = citer(executable.wstring());
  for (const std::string& argument : arguments) {
    ligne += L" " + citer(fs::u8path(argument).wstring());
  }

  PROCESS_INFORMATION processus = {};
  bool lance = demarrer(executable, ligne, travail, entree, sortie, erreur, processus);
  // Counting begins at 1 for the start already made, so departsSousWine = 3 allows two more.
  // GetLastError is read before sousWine, whose own calls could change it.
  for (int depart = 1;
       !lance && depart < departsSousWine && GetLastError() == ERROR_INTERNAL_ERROR && sousWine();
       ++depart) {
    std::fprintf(stderr,
                 "%s: Wine ended it before its first line (CreateProcessW: ERROR_INTERNAL_ERROR, a "
                 "false start of Wine's); starting it again\n",
                 executable.string().c_str());
    lance = demarrer(executable, ligne, travail, entree, sortie, erreur, processus);
  }
  // Done before the failure return, so the test gets its variables back either way; a started
  // child already has its own copy.
  for (const auto& [nom, valeur] : avant) {
    SetEnvironmentVariableW(nom.c_str(), valeur ? valeur->c_str() : nullptr);
  }
  if (!lance) {
    resultat.statut = 127;
    return resultat;
  }
  const DWORD delai = static_cast<DWORD>(delaiSecondes) * 1000;
  if (WaitForSingleObject(processus.hProcess, delai) != WAIT_OBJECT_0) {
    // 137 is what the POSIX side gives for SIGKILL. TerminateProcess does not wait for the end,
    // hence the second wait before the exit code is read.
    TerminateProcess(processus.hProcess, 137);
    WaitForSingleObject(processus.hProcess, INFINITE);
    resultat.delaiDepasse = true;
  }
  DWORD statut = 0;
  GetExitCodeProcess(processus.hProcess, &statut);
  resultat.statut = static_cast<int>(statut);
  CloseHandle(processus.hThread);
  CloseHandle(processus.hProcess);
  return resultat;
}

void localeNeutre() {
  for (const wchar_t* nom : {L"LC_ALL", L"LC_CTYPE", L"LC_MESSAGES", L"LANGUAGE"}) {
    SetEnvironmentVariableW(nom, nullptr);
  }
  SetEnvironmentVariableW(L"LANG", L"C.UTF-8");
}

fs::path fichierNeant() {
  return "NUL";
}

void entreeNeant() {
  const int vide = _open("NUL", _O_RDONLY | _O_BINARY);
  if (vide >= 0) {
    _dup2(vide, 0);
    _close(vide);
  }
  // The Win32 handle is set too, so that code going through GetStdHandle also reads from NUL.
  SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(0)));
}

int tubeRempli(const std::string& octets) {
  int bouts[2];
  // Binary mode keeps the line ends as given, and 4096 is the buffer size asked for.
  if (_pipe(bouts, 4096, _O_BINARY) != 0) {
    return -1;
  }
  const bool ecrit = _write(bouts[1], octets.data(), static_cast<unsigned>(octets.size())) ==
                     static_cast<int>(octets.size());
  _close(bouts[1]);
  if (!ecrit) {
    _close(bouts[0]);
    return -1;
  }
  return bouts[0];
}

void fermerDescripteur(int descripteur) {
  _close(descripteur);
}

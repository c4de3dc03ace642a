// Runs the program named on the command line on this console, the console's
// output code page set to 437 first, and shows the code page that the
// console has once the program has ended, with its status, on the console
// itself: "code page 437 after status 0". A Ctrl-C is the program's alone:
// this process lets it pass and outlives it.
#include <cstdio>

#include <windows.h>

namespace {

BOOL WINAPI laisserPasser(DWORD) {
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: page_de_code PROGRAM\n");
    return 2;
  }
  SetConsoleCtrlHandler(laisserPasser, TRUE);
  if (!SetConsoleOutputCP(437)) {
    std::fprintf(stderr, "page_de_code: no console\n");
    return 2;
  }
  STARTUPINFOA demarrage = {};
  demarrage.cb = sizeof demarrage;
  PROCESS_INFORMATION processus = {};
  if (!CreateProcessA(argv[1], nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &demarrage,
                      &processus)) {
    std::fprintf(stderr, "page_de_code: %s does not start\n", argv[1]);
    return 2;
  }
  WaitForSingleObject(processus.hProcess, INFINITE);
  DWORD statut = 0;
  GetExitCodeProcess(processus.hProcess, &statut);
  char ligne[64];
  const int longueur = std::snprintf(ligne, sizeof ligne, "code page %u after status %lu\n",
                                     GetConsoleOutputCP(), statut);
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD ecrits = 0;
  return WriteConsoleA(console, ligne, static_cast<DWORD>(longueur), &ecrits, nullptr) ? 0 : 2;
}

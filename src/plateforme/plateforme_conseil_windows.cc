// The platform layer's advice on Windows to a student who started the
// program without a source: where the examples that came with it stand, and
// how to run one by dragging its New.asm onto the program. Only a console
// made for the program alone, as a double click in Explorer makes it, gets
// it: from cmd the student has typed the command and knows where they are.
#include "plateforme.h"

#include <string>
#include <string_view>

#include <windows.h>

#include "fichiers_windows.h"
#include "traduction.h"

namespace {

using plateforme::fichiers::versUtf8;

// The longest path that the wide calls take.
constexpr std::size_t cheminMaximal = 32768;

// The program's own path, as the system started it; empty when it cannot be
// had.
std::wstring cheminProgramme() {
  std::wstring chemin(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, chemin.data(), static_cast<DWORD>(chemin.size()));
    if (n == 0) {
      return std::wstring();
    }
    // A path that fills the buffer was cut short.
    if (n < chemin.size()) {
      chemin.resize(n);
      return chemin;
    }
    if (chemin.size() >= cheminMaximal) {
      return std::wstring();
    }
    chemin.resize(chemin.size() * 2);
  }
}

// True when the program is alone on its console: the console was made for
// it.
bool consoleAElleSeule() {
  DWORD liste[2];
  return GetConsoleProcessList(liste, 2) == 1;
}

}  // namespace

namespace plateforme {

ConseilSansSource conseilSansSource() {
  if (!consoleAElleSeule()) {
    return {};
  }
  const std::wstring programme = cheminProgramme();
  const std::size_t separateur = programme.find_last_of(L"\\/");
  if (separateur == std::wstring::npos) {
    return {};
  }
  const std::wstring exemples = programme.substr(0, separateur + 1) + L"examples";
  const DWORD attributs = GetFileAttributesW(exemples.c_str());
  if (attributs == INVALID_FILE_ATTRIBUTES || (attributs & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return {};
  }
  return {aTraduire("To run an example, drag a New.asm of {0} (such as "
                    "exemple_commente\\New.asm) onto {1}, or put your own New.asm beside {1} "
                    "and double-click {1} again.\n"),
          versUtf8(exemples.c_str()), versUtf8(programme.c_str() + separateur + 1)};
}

}  // namespace plateforme

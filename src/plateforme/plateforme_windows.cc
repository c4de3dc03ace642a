// The platform layer on Windows, on the Win32 console API alone, so that it
// behaves the same in cmd, PowerShell and Windows Terminal, and in consoles
// that understand no virtual-terminal sequence.
//
// A wait on a console reads key events from the console input and tells the
// keys for a step by their virtual-key code and character: an arrow or a
// function key is one key, a modifier alone is none. The prompt goes to the
// console's own output, never to a redirected standard output, and is
// blanked out through the console API after the key. Ctrl-C, Ctrl-Break and
// the closing of the window arrive as console control events, on a thread of
// their own: the handler puts the console's input mode back, erases the
// prompt and wakes the wait.
//
// The console shows the program's bytes as UTF-8 for the run, and gets its
// code page back as the process ends, whichever way. A console that was made
// for the program alone, as a double click makes it, stays open after the
// run until a key.
#include "console.h"
#include "plateforme.h"
#include "vue_machine.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "console_windows.h"
#include "invite.h"
#include "langue.h"
#include "traduction.h"

namespace {

// The exit status asked for by a control event; 0 while none came. The
// statuses of SIGHUP and SIGINT, as a POSIX shell shows them.
std::atomic<int> statutDemande{0};
constexpr int statutFermeture = 129;
constexpr int statutInterruption = 130;
// Set, and left set, by the first control event; every wait watches it.
HANDLE evenementArret = nullptr;
// The thread that runs the program, whose blocking reads a stop cancels.
HANDLE filPrincipal = nullptr;
// The console's output code page before the run; 0 when it was not changed.
std::atomic<UINT> codePageOrigine{0};

void remettreCodePage() {
  const UINT origine = codePageOrigine.exchange(0);
  if (origine != 0) {
    SetConsoleOutputCP(origine);
  }
}

// The line of the wait before the window closes.
constexpr const char* inviteFermeture = aTraduire("Press any key to close this window . . .");

// The prompt of a wait in the language chosen, and its columns.
struct TexteInvite {
  std::string texte;
  std::size_t colonnes;
};

TexteInvite texteInvite(const Traduction& langue) {
  const char* const texte = langue.traduire(plateforme::invitePause);
  return TexteInvite{texte, colonnesTexte(texte)};
}

// The wait under way, shared with the control handler.
struct Attente {
  bool enCours = false;
  HANDLE entree = INVALID_HANDLE_VALUE;
  DWORD modeOrigine = 0;
  HANDLE invite = INVALID_HANDLE_VALUE;
  bool inviteAffichee = false;
  // The columns of the prompt shown, from its first cell.
  std::size_t colonnes = 0;
  COORD position = {0, 0};
};
std::mutex verrouAttente;
Attente attente;

// Puts the console's input mode back and blanks out the prompt, if a wait
// is under way. The caller holds verrouAttente.
void quitterAttente() {
  if (!attente.enCours) {
    return;
  }
  SetConsoleMode(attente.entree, attente.modeOrigine);
  if (attente.inviteAffichee) {
    DWORD ecrits = 0;
    FillConsoleOutputCharacterA(attente.invite, ' ', static_cast<DWORD>(attente.colonnes),
                                attente.position, &ecrits);
    SetConsoleCursorPosition(attente.invite, attente.position);
  }
  attente.enCours = false;
}

BOOL WINAPI surControle(DWORD evenement) {
  const bool fermeture = evenement == CTRL_CLOSE_EVENT || evenement == CTRL_LOGOFF_EVENT ||
                         evenement == CTRL_SHUTDOWN_EVENT;
  int aucun = 0;
  statutDemande.compare_exchange_strong(aucun, fermeture ? statutFermeture : statutInterruption);
  {
    std::lock_guard<std::mutex> verrou(verrouAttente);
    quitterAttente();
  }
  if (evenementArret != nullptr) {
    SetEvent(evenementArret);
  }
  if (filPrincipal != nullptr) {
    CancelSynchronousIo(filPrincipal);
  }
  if (fermeture) {
    remettreCodePage();
    // The process ends when this handler returns: leave the program the
    // time the system grants to finish its run and flush its output.
    Sleep(INFINITE);
  }
  return TRUE;
}

bool estConsole(HANDLE h) {
  DWORD mode = 0;
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

bool estTouche(const INPUT_RECORD& enregistrement) {
  if (enregistrement.EventType != KEY_EVENT) {
    return false;
  }
  const KEY_EVENT_RECORD& touche = enregistrement.Event.KeyEvent;
  return estToucheEtape(touche.bKeyDown != 0, touche.wVirtualKeyCode, touche.uChar.UnicodeChar);
}

// Takes console events from `entree` until a key for a step; the events
// after it stay for the next waits, so keys pressed ahead of time are steps
// too. False when the input has ended, or a stop was asked.
bool lireTouche(HANDLE entree) {
  const HANDLE objets[2] = {entree, evenementArret};
  const DWORD nombre = evenementArret != nullptr ? 2 : 1;
  for (;;) {
    const DWORD reveil = WaitForMultipleObjects(nombre, objets, FALSE, INFINITE);
    if (plateforme::arretDemande() || reveil != WAIT_OBJECT_0) {
      return false;
    }
    INPUT_RECORD enregistrement;
    DWORD lus = 0;
    if (!ReadConsoleInputW(entree, &enregistrement, 1, &lus)) {
      return false;
    }
    if (lus == 1 && estTouche(enregistrement)) {
      return true;
    }
  }
}

// No line editing and no echo; Ctrl-C stays a control event, and keys come
// as key events, not as the sequences of a terminal.
DWORD modeTouches(DWORD mode) {
  return (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                     ENABLE_VIRTUAL_TERMINAL_INPUT)) |
         ENABLE_PROCESSED_INPUT;
}

unsigned long processusDeLaConsole() {
  DWORD liste[4];
  return GetConsoleProcessList(liste, 4);
}

// Run as the process ends: in a console made for the program alone, a key
// before the window closes, the keys pressed ahead of time left out; then
// the console's code page back.
void terminerConsole() {
  FinDeRun fin;
  fin.processus = processusDeLaConsole();
  const HANDLE entree = GetStdHandle(STD_INPUT_HANDLE);
  fin.entreeConsole = estConsole(entree);
  fin.sortieConsole = estConsole(GetStdHandle(STD_OUTPUT_HANDLE));
  fin.erreurConsole = estConsole(GetStdHandle(STD_ERROR_HANDLE));
  fin.arret = plateforme::arretDemande();
  DWORD mode = 0;
  if (attendreAvantFermeture(fin) && GetConsoleMode(entree, &mode)) {
    const HANDLE ecran =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (ecran != INVALID_HANDLE_VALUE) {
      CONSOLE_SCREEN_BUFFER_INFO info;
      DWORD ecrits = 0;
      if (GetConsoleScreenBufferInfo(ecran, &info) && info.dwCursorPosition.X != 0) {
        WriteConsoleA(ecran, "\n", 1, &ecrits, nullptr);
      }
      SetConsoleMode(entree, modeTouches(mode));
      FlushConsoleInputBuffer(entree);
      // The process is ending: its language is asked for again.
      const std::string_view fermeture =
          Traduction(plateforme::langue()).traduire(std::string_view(inviteFermeture));
      WriteConsoleA(ecran, fermeture.data(), static_cast<DWORD>(fermeture.size()), &ecrits,
                    nullptr);
      lireTouche(entree);
      SetConsoleMode(entree, mode);
      WriteConsoleA(ecran, "\n", 1, &ecrits, nullptr);
      CloseHandle(ecran);
    }
  }
  remettreCodePage();
}

}  // namespace

namespace plateforme {

const Aide& aide() {
  static const Aide texte = {
      "/?",
      aTraduire("When standard input is a console, any key runs the next step. Otherwise\n"
                "each step takes one byte of standard input and shows no prompt, and once\n"
                "the input has ended the steps follow at once, so that\n"
                "  simulateur < NUL > trace.txt\n"
                "records a whole run. Warnings and errors go to standard error.\n"),
      aTraduire("  129  the console window was closed, or the session ended\n"
                "  130  ended by Ctrl-C or Ctrl-Break\n"
                "  141  standard output was a pipe whose reader went away\n"),
  };
  return texte;
}

std::string langue() {
  // The user's interface language by its locale name ("fr-FR"); Wine takes
  // it from the Linux locale.
  wchar_t nom[LOCALE_NAME_MAX_LENGTH];
  if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), nom,
                       LOCALE_NAME_MAX_LENGTH, 0) == 0) {
    return {};
  }
  std::string ascii;
  for (const wchar_t* c = nom; *c != L'\0' && *c < 0x80; ++c) {
    ascii += static_cast<char>(*c);
  }
  std::string code = codeLangue(ascii);
  return catalogueExiste(code) ? code : std::string();
}

Affichage affichageErreur() {
  return affichageErreurWindows(estConsole(GetStdHandle(STD_ERROR_HANDLE)), GetConsoleOutputCP());
}

void preparer() {
  // The transcript is byte for byte the same as elsewhere: "\n" line ends.
  for (const int descripteur : {0, 1, 2}) {
    _setmode(descripteur, _O_BINARY);
  }
  evenementArret = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &filPrincipal, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  const UINT codePage = GetConsoleOutputCP();
  if (codePage != 0 && codePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    codePageOrigine = codePage;
  }
  std::atexit(terminerConsole);
  // A parent may have started us with Ctrl-C ignored.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(surControle, TRUE);
}

bool arretDemande() {
  return statutDemande.load() != 0;
}

int statutArret() {
  return statutDemande.load();
}

// Ctrl-C and the closing of the window have no action of their own.
void finirArret() {}

// The closing of the window comes as a control event, not as a failed write.
void noterEchecEcriture(int, int) {}

bool arretRaccroche() {
  return statutDemande.load() == statutFermeture;
}

bool estTubeFerme(int erreur) {
  return erreur == EPIPE;
}

void terminerTubeFerme() {
  remettreCodePage();
  // No signal here: the status that a POSIX shell shows after SIGPIPE.
  std::_Exit(141);
}

bool sortieEstTerminal() {
  return estConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

bool sortiesVuesEnsemble() {
  const HANDLE sortie = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE erreur = GetStdHandle(STD_ERROR_HANDLE);
  if (estConsole(sortie) || estConsole(erreur)) {
    return true;
  }
  // Files only: a pipe or a device tells nothing of where it leads.
  BY_HANDLE_FILE_INFORMATION a;
  BY_HANDLE_FILE_INFORMATION b;
  if (!GetFileInformationByHandle(sortie, &a) || !GetFileInformationByHandle(erreur, &b)) {
    return true;
  }
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// A console shows a diagnostic as its line on standard error alone.
void noterDiagnostic(bool, std::size_t, std::size_t, std::string_view, std::string_view) {}

void noterPas(const VueMachine&, std::size_t, std::size_t) {}

}  // namespace plateforme

struct Console::Etat {
  bool pauseConsole();
  bool pauseFlux();

  Traduction langue;
  HANDLE entree = INVALID_HANDLE_VALUE;
  // The console's screen, where the prompt goes; invalid without one.
  HANDLE invite = INVALID_HANDLE_VALUE;
  bool entreeConsole = false;
  bool finEntree = false;
};

Console::Console(int entree, Traduction langue) : etat(new Etat) {
  etat->langue = langue;
  etat->entree = reinterpret_cast<HANDLE>(_get_osfhandle(entree));
  if (etat->entree == nullptr || etat->entree == INVALID_HANDLE_VALUE) {
    etat->finEntree = true;
    return;
  }
  etat->entreeConsole = estConsole(etat->entree);
  if (etat->entreeConsole) {
    etat->invite =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  }
}

Console::~Console() {
  if (etat->invite != INVALID_HANDLE_VALUE) {
    CloseHandle(etat->invite);
  }
}

bool Console::peutBloquer() {
  return !plateforme::arretDemande() && !etat->finEntree;
}

bool Console::montreMachine() const {
  return false;
}

bool Console::pause(const VueMachine&) {
  if (plateforme::arretDemande()) {
    return false;
  }
  if (etat->finEntree) {
    return true;
  }
  return etat->entreeConsole ? etat->pauseConsole() : etat->pauseFlux();
}

void Console::montrer(const VueMachine&) {}

void Console::effacer() {
  const HANDLE sortie = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!estConsole(sortie) || !GetConsoleScreenBufferInfo(sortie, &info)) {
    return;
  }
  const COORD origine = {0, 0};
  const DWORD cases = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD ecrits = 0;
  FillConsoleOutputCharacterA(sortie, ' ', cases, origine, &ecrits);
  FillConsoleOutputAttribute(sortie, info.wAttributes, cases, origine, &ecrits);
  SetConsoleCursorPosition(sortie, origine);
}

// One byte from a pipe or a file; a stop cancels the read.
bool Console::Etat::pauseFlux() {
  char octet;
  DWORD lus = 0;
  const BOOL lu = ReadFile(entree, &octet, 1, &lus, nullptr);
  if (plateforme::arretDemande()) {
    return false;
  }
  if (!lu || lus == 0) {
    finEntree = true;
  }
  return true;
}

bool Console::Etat::pauseConsole() {
  DWORD mode = 0;
  if (!GetConsoleMode(entree, &mode)) {
    entreeConsole = false;
    return pauseFlux();
  }
  {
    std::lock_guard<std::mutex> verrou(verrouAttente);
    if (plateforme::arretDemande()) {
      return false;
    }
    attente.entree = entree;
    attente.modeOrigine = mode;
    attente.invite = invite;
    attente.inviteAffichee = false;
    attente.enCours = true;
    // The mode comes first: a key pressed as soon as the prompt shows must
    // not be echoed.
    SetConsoleMode(entree, modeTouches(mode));
    DWORD ecrits = 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    const TexteInvite pause = texteInvite(langue);
    if (invite != INVALID_HANDLE_VALUE &&
        WriteConsoleA(invite, pause.texte.data(), static_cast<DWORD>(pause.texte.size()), &ecrits,
                      nullptr) &&
        GetConsoleScreenBufferInfo(invite, &info)) {
      // A prompt written on the last row scrolls the screen up as it wraps:
      // where it began is told from where the cursor is after it.
      const Case debut = debutTexte({static_cast<std::size_t>(info.dwCursorPosition.X),
                                     static_cast<std::size_t>(info.dwCursorPosition.Y)},
                                    pause.colonnes, static_cast<std::size_t>(info.dwSize.X));
      attente.position = {static_cast<SHORT>(debut.colonne), static_cast<SHORT>(debut.rangee)};
      attente.colonnes = pause.colonnes;
      attente.inviteAffichee = true;
    }
  }
  // A console's input never ends: a read that fails tells that the console
  // has gone, and the run ends as the closing of its window ends it.
  if (!lireTouche(entree)) {
    int aucun = 0;
    statutDemande.compare_exchange_strong(aucun, statutFermeture);
  }
  std::lock_guard<std::mutex> verrou(verrouAttente);
  quitterAttente();
  return !plateforme::arretDemande();
}

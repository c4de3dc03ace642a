/*
 * Exercises the Windows side of the console code: waits for one byte at a time, a screen clear
 * that must stay silent off a console, and three decisions computed from plain values. The waits
 * run against a real pipe, which a fixture opens for each test and whose leftover bytes show how
 * much was consumed. The decisions are table-driven, so each rule can be checked without a
 * console, a given code page or a key press.
 */
#include "console_windows.h"
#include "console.h"

#include <ostream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "traduction.h"

namespace {

// An anonymous pipe whose read end is also a C runtime descriptor, as
// standard input is.
class ConsoleSurTube : public testing::Test {
 protected:
  void SetUp() override {
    HANDLE lecture = nullptr;
    ASSERT_TRUE(CreatePipe(&lecture, &ecriture, nullptr, 0));
    // Once this succeeds, the descriptor owns the read handle, so _close alone releases both and
    // CloseHandle must not be called on it. Binary mode keeps the runtime from translating CR LF
    // or treating Ctrl-Z as the end of input.
    descripteur = _open_osfhandle(reinterpret_cast<intptr_t>(lecture), _O_RDONLY | _O_BINARY);
    ASSERT_GE(descripteur, 0);
  }
  void TearDown() override {
    // Harmless when a test has already closed the write end, because fermerEcriture does nothing
    // on a null handle.
    fermerEcriture();
    _close(descripteur);
  }

  // Without a reader on another thread, the text must fit in the pipe's buffer: WriteFile on a
  // full blocking pipe waits for room.
  void ecrire(const std::string& octets) {
    DWORD ecrits = 0;
    ASSERT_TRUE(
        WriteFile(ecriture, octets.data(), static_cast<DWORD>(octets.size()), &ecrits, nullptr));
    ASSERT_EQ(ecrits, octets.size());
  }

  // Once the write end is closed, a reader gets the bytes still in the pipe and then its end.
  void fermerEcriture() {
    if (ecriture != nullptr) {
      CloseHandle(ecriture);
      ecriture = nullptr;
    }
  }

  // What is left in the pipe, without waiting.
  std::string reste() {
    const HANDLE lecture = reinterpret_cast<HANDLE>(_get_osfhandle(descripteur));
    DWORD disponibles = 0;
    std::string texte;
    // The peek comes before each read because ReadFile would block on an empty pipe whose write
    // end is open. It fails once the pipe is empty and the write end closed, so the loop ends in
    // both states.
    while (PeekNamedPipe(lecture, nullptr, 0, nullptr, &disponibles, nullptr) && disponibles > 0) {
      char octet;
      DWORD lus = 0;
      if (!ReadFile(lecture, &octet, 1, &lus, nullptr) || lus == 0) {
        break;
      }
      texte += octet;
    }
    return texte;
  }

  HANDLE ecriture = nullptr;
  int descripteur = -1;
};

// Two waits on "abc" take 'a' and 'b'. Reading ahead into a buffer would empty the pipe and lose
// the "c" expected here.
TEST_F(ConsoleSurTube, ChaqueAttentePrendUnSeulOctet) {
  ecrire("abc");
  Console console(descripteur, Traduction());
  EXPECT_TRUE(console.pause());
  EXPECT_TRUE(console.pause());
  EXPECT_EQ(reste(), "c");
}

// The bytes come from another thread, before or while the wait is under
// way: either way the wait ends with exactly one of them taken, and a wait
// that returned with nothing to read would leave both.
TEST_F(ConsoleSurTube, AttendLOctetQuiNestPasEncoreArrive) {
  Console console(descripteur, Traduction());
  std::thread auteur([this] { ecrire("xy"); });
  EXPECT_TRUE(console.pause());
  // The join must precede reste(): the wait may end as soon as the first byte is readable, and
  // only the join guarantees that the write has finished.
  auteur.join();
  EXPECT_EQ(reste(), "y") << "the wait did not take the byte that came";
}

// The first wait takes 'a'; the other three meet the end of the pipe and must still return true at
// once.
TEST_F(ConsoleSurTube, ApresLaFinLesAttentesNeBloquentPlus) {
  ecrire("a");
  fermerEcriture();
  Console console(descripteur, Traduction());
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(console.pause());
  }
}

TEST_F(ConsoleSurTube, EffacerNEcritRienHorsDUneConsole) {
  const HANDLE ancienne = GetStdHandle(STD_OUTPUT_HANDLE);
  // The pipe stands in for a redirected standard output, so anything that effacer writes to that
  // handle would show up in reste(). The inner scope destroys the console before the handle is
  // restored, which also catches output from its destructor.
  SetStdHandle(STD_OUTPUT_HANDLE, ecriture);
  {
    Console console(descripteur, Traduction());
    console.effacer();
  }
  SetStdHandle(STD_OUTPUT_HANDLE, ancienne);
  EXPECT_EQ(reste(), "");
}

struct CasFermeture {
  const char* nom;
  FinDeRun fin;
  bool attend;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name instead of
// dumping its bytes.
void PrintTo(const CasFermeture& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class AttendreAvantFermeture : public testing::TestWithParam<CasFermeture> {};

// The wait is expected only for a process alone on its console, with input there, output or error
// there too, and no stop asked. Losing error alone keeps it, {1, true, true, false, false}; losing
// output as well drops it, {1, true, false, false, false}.
TEST_P(AttendreAvantFermeture, SelonLaConsole) {
  EXPECT_EQ(attendreAvantFermeture(GetParam().fin), GetParam().attend);
}

// The fields: processes on the console, then whether standard input,
// output and error are the console, then whether a stop was asked.
INSTANTIATE_TEST_SUITE_P(
    Consoles, AttendreAvantFermeture,
    testing::Values(CasFermeture{"doubleClic", {1, true, true, true, false}, true},
                    CasFermeture{"doubleClicErreurAilleurs", {1, true, true, false, false}, true},
                    CasFermeture{"doubleClicSortieAilleurs", {1, true, false, true, false}, true},
                    CasFermeture{"depuisCmd", {2, true, true, true, false}, false},
                    CasFermeture{"depuisCmdEtUnAutre", {3, true, true, true, false}, false},
                    CasFermeture{"sansConsole", {0, false, false, false, false}, false},
                    CasFermeture{"touchesDUnFichier", {1, false, true, true, false}, false},
                    CasFermeture{"rienAVoir", {1, true, false, false, false}, false},
                    CasFermeture{"ctrlC", {1, true, true, true, true}, false}));

// Code page 437 appears twice with opposite results: ASCII on a console, UTF8 elsewhere. On a
// console, only 65001 gives UTF8 in this table.
TEST(AffichageErreurWindows, SelonLaConsoleEtSaPageDeCode) {
  const struct {
    const char* nom;
    bool erreurConsole;
    unsigned codePage;
    Affichage attendu;
  } cas[] = {
      {"consoleUtf8", true, 65001, Affichage::UTF8},
      {"consoleRestee437", true, 437, Affichage::ASCII},
      {"consoleRestee1252", true, 1252, Affichage::ASCII},
      // Not a console: the code page, which is the console's, if any, does
      // not apply to a file or a pipe.
      {"fichier", false, 437, Affichage::UTF8},
      {"tubeSansConsole", false, 0, Affichage::UTF8},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(affichageErreurWindows(c.erreurConsole, c.codePage), c.attendu) << c.nom;
  }
}

struct CasTouche {
  const char* nom;
  bool enfoncee;
  unsigned short code;
  // Zero when the key event carries no character.
  wchar_t caractere;
  bool etape;
};

void PrintTo(const CasTouche& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class ToucheEtape : public testing::TestWithParam<CasTouche> {};

// A pressed key that carries a character counts, and so do arrows, editing and function keys
// without one. Modifiers, locks, Windows, menu, volume, print screen and dead keys do not.
TEST_P(ToucheEtape, SelonLaTouche) {
  const CasTouche& cas = GetParam();
  EXPECT_EQ(estToucheEtape(cas.enfoncee, cas.code, cas.caractere), cas.etape);
}

// Releases are refused except for Alt with a character: Windows delivers a character composed with
// Alt and the numeric keypad when Alt is released. Hence VK_MENU released with U+00E9 counts, but
// released with 0 does not.
INSTANTIATE_TEST_SUITE_P(
    Touches, ToucheEtape,
    testing::Values(
        CasTouche{"lettre", true, 'A', L'a', true},
        CasTouche{"lettreRelachee", false, 'A', L'a', false},
        CasTouche{"entree", true, VK_RETURN, L'\r', true},
        CasTouche{"echap", true, VK_ESCAPE, 0x1B, true},
        CasTouche{"espace", true, VK_SPACE, L' ', true},
        CasTouche{"echapSansCaractere", true, VK_ESCAPE, 0, true},
        CasTouche{"entreeSansCaractere", true, VK_RETURN, 0, true},
        CasTouche{"tabulationSansCaractere", true, VK_TAB, 0, true},
        CasTouche{"retourArriereSansCaractere", true, VK_BACK, 0, true},
        CasTouche{"echapRelachee", false, VK_ESCAPE, 0, false},
        CasTouche{"ctrlLettre", true, 'A', 0x01, true},
        CasTouche{"flecheHaut", true, VK_UP, 0, true},
        CasTouche{"flecheBas", true, VK_DOWN, 0, true},
        CasTouche{"pagePrecedente", true, VK_PRIOR, 0, true},
        CasTouche{"debut", true, VK_HOME, 0, true}, CasTouche{"fin", true, VK_END, 0, true},
        CasTouche{"inserer", true, VK_INSERT, 0, true},
        CasTouche{"supprimer", true, VK_DELETE, 0, true},
        CasTouche{"pave5SansVerrNum", true, VK_CLEAR, 0, true},
        CasTouche{"f1", true, VK_F1, 0, true}, CasTouche{"f12", true, VK_F12, 0, true},
        CasTouche{"f24", true, VK_F24, 0, true}, CasTouche{"majuscule", true, VK_SHIFT, 0, false},
        CasTouche{"ctrl", true, VK_CONTROL, 0, false}, CasTouche{"alt", true, VK_MENU, 0, false},
        CasTouche{"verrMaj", true, VK_CAPITAL, 0, false},
        CasTouche{"verrNum", true, VK_NUMLOCK, 0, false},
        CasTouche{"arretDefil", true, VK_SCROLL, 0, false},
        CasTouche{"windowsGauche", true, VK_LWIN, 0, false},
        CasTouche{"windowsDroite", true, VK_RWIN, 0, false},
        CasTouche{"menu", true, VK_APPS, 0, false},
        CasTouche{"volume", true, VK_VOLUME_UP, 0, false},
        CasTouche{"impressionEcran", true, VK_SNAPSHOT, 0, false},
        CasTouche{"toucheMorte", true, VK_OEM_6, 0, false},
        CasTouche{"altEtPaveNumerique", false, VK_MENU, L'\u00e9', true},
        CasTouche{"altRelacheSeul", false, VK_MENU, 0, false}));

}  // namespace

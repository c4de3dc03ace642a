#include "plateforme.h"

#include <string>
#include <thread>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <gtest/gtest.h>

namespace {

// An anonymous pipe whose read end is also a C runtime descriptor, as
// standard input is.
class ConsoleSurTube : public testing::Test {
 protected:
  void SetUp() override {
    HANDLE lecture = nullptr;
    ASSERT_TRUE(CreatePipe(&lecture, &ecriture, nullptr, 0));
    descripteur = _open_osfhandle(reinterpret_cast<intptr_t>(lecture), _O_RDONLY | _O_BINARY);
    ASSERT_GE(descripteur, 0);
  }
  void TearDown() override {
    fermerEcriture();
    _close(descripteur);
  }

  void ecrire(const std::string& octets) {
    DWORD ecrits = 0;
    ASSERT_TRUE(
        WriteFile(ecriture, octets.data(), static_cast<DWORD>(octets.size()), &ecrits, nullptr));
    ASSERT_EQ(ecrits, octets.size());
  }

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

TEST_F(ConsoleSurTube, ChaqueAttentePrendUnSeulOctet) {
  ecrire("abc");
  Console console(descripteur);
  EXPECT_TRUE(console.pause());
  EXPECT_TRUE(console.pause());
  EXPECT_EQ(reste(), "c");
}

// The bytes come from another thread, before or while the wait is under
// way: either way the wait ends with exactly one of them taken, and a wait
// that returned with nothing to read would leave both.
TEST_F(ConsoleSurTube, AttendLOctetQuiNestPasEncoreArrive) {
  Console console(descripteur);
  std::thread auteur([this] { ecrire("xy"); });
  EXPECT_TRUE(console.pause());
  auteur.join();
  EXPECT_EQ(reste(), "y") << "the wait did not take the byte that came";
}

TEST_F(ConsoleSurTube, ApresLaFinLesAttentesNeBloquentPlus) {
  ecrire("a");
  fermerEcriture();
  Console console(descripteur);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(console.pause());
  }
}

TEST_F(ConsoleSurTube, EffacerNEcritRienHorsDUneConsole) {
  const HANDLE ancienne = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, ecriture);
  {
    Console console(descripteur);
    console.effacer();
  }
  SetStdHandle(STD_OUTPUT_HANDLE, ancienne);
  EXPECT_EQ(reste(), "");
}

}  // namespace

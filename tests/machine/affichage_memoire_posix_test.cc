// The memory display on a real console, keys from a pipe: what was written
// before its wait is on the screen during it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console.h"
#include "memoire.h"
#include "plateforme.h"
#include "sommeil.h"
#include "tampon_sortie.h"
#include "traduction.h"

namespace {

using namespace std::chrono_literals;

// Only a guard against a hang.
constexpr std::chrono::milliseconds garde = 3min;

// The memory display waits for a key with everything written before it
// already shown: the child's standard output is a pipe that the test reads,
// and the key comes only once the earlier text has arrived.
TEST(AffichageMemoire, MontreLeTexteQuiPrecedeLAttente) {
  int tube[2] = {-1, -1};
  ASSERT_EQ(pipe(tube), 0);
  int sortie[2] = {-1, -1};
  ASSERT_EQ(pipe(sortie), 0);
  const int lecture = tube[0];
  const pid_t enfant = fork();
  if (enfant == 0) {
    close(sortie[0]);
    if (dup2(sortie[1], 1) < 0) {
      _exit(2);
    }
    close(sortie[1]);
    Console console(lecture, Traduction());
    TamponSortie sortie([](const char* octets, std::size_t n) {
      return plateforme::ecrire(STDOUT_FILENO, octets, n);
    });
    // The memory display's screen is the console's, as a run's is.
    const Ecran ecran{[&] {
                        if (console.peutBloquer()) {
                          sortie.vider();
                        }
                        console.pause();
                      },
                      [&] { console.effacer(); }};
    sortie << "avant\n";
    Memoire memoire;
    memoire.memoire[0] = 7;
    memoire.affichageMemoire(sortie, ecran);
    _exit(0);
  }
  close(sortie[1]);
  const auto limite = std::chrono::steady_clock::now() + garde;
  // Reads until `fini` holds of what was read, the writer has gone, or the
  // guard has passed.
  std::string lu;
  const auto lireJusqua = [&lu, &sortie, limite](const std::function<bool()>& fini) {
    while (!fini() && std::chrono::steady_clock::now() < limite) {
      struct pollfd attente = {sortie[0], POLLIN, 0};
      if (poll(&attente, 1, 100) <= 0) {
        continue;
      }
      char octets[4096];
      const ssize_t n = read(sortie[0], octets, sizeof octets);
      if (n <= 0) {
        return;
      }
      lu.append(octets, static_cast<std::size_t>(n));
    }
  };
  lireJusqua([&lu] { return lu.find("avant\n") != std::string::npos; });
  const bool montreAvantLaTouche = lu.find("avant\n") != std::string::npos;
  ASSERT_EQ(write(tube[1], "k", 1), 1);
  lireJusqua([] { return false; });
  close(sortie[0]);
  close(tube[0]);
  close(tube[1]);
  EXPECT_EQ(finDansLesDelais(enfant, garde), 0);
  EXPECT_TRUE(montreAvantLaTouche) << "the text written before the wait was held back during it";
  EXPECT_EQ(lu.rfind("avant\n", 0), 0u) << lu;
  EXPECT_NE(lu.find("7 \n0 0 "), std::string::npos) << "no memory display after the key";
}

}  // namespace

#include "memoire.h"

#include <string>

#include <gtest/gtest.h>

#include "capture.h"
#include "console.h"
#include "plateforme.h"
#include "tampon_sortie.h"
#include "traduction.h"

namespace {

// The screen of `console`, as a run shows the memory on it: a wait that may
// block comes after all of `sortie` is out.
Ecran ecranDe(Console& console, TamponSortie& sortie) {
  return Ecran{[&console, &sortie] {
                 if (console.peutBloquer()) {
                   sortie.vider();
                 }
                 console.pause();
               },
               [&console] { console.effacer(); }};
}

TEST(Memoire, ToutAZeroALaConstruction) {
  const Memoire memoire;
  for (const std::int16_t mot : memoire.memoire) {
    ASSERT_EQ(mot, 0);
  }
  EXPECT_EQ(memoire.D0, 0);
  EXPECT_EQ(memoire.accu, 0);
}

TEST(Memoire, UneCopieNePartageRien) {
  Memoire originale;
  Memoire copie = originale;
  copie.memoire[5] = 9;
  copie.D0 = 3;
  originale.memoire[6] = -2;
  EXPECT_EQ(originale.memoire[5], 0);
  EXPECT_EQ(originale.D0, 0);
  EXPECT_EQ(copie.memoire[6], 0);
}

TEST(Memoire, UneAffectationRemplaceToutEtNePartageRien) {
  Memoire source;
  source.memoire[999] = 4;
  source.D0 = -1;
  source.accu = 2;
  Memoire cible;
  cible.memoire[0] = 8;
  cible = source;
  cible.memoire[999] = 5;
  EXPECT_EQ(source.memoire[999], 4);
  EXPECT_EQ(cible.memoire[0], 0);
  EXPECT_EQ(cible.memoire.size(), Memoire::TAILLE);
  EXPECT_EQ(cible.D0, -1);
  EXPECT_EQ(cible.accu, 2);
}

TEST(Memoire, AffichageDUneMemoireNeuve) {
  // Standard input reads as empty here, so the wait returns at once; the
  // screen is cleared only when standard output is a terminal.
  if (plateforme::sortieEstTerminal()) {
    GTEST_SKIP() << "standard output is a terminal";
  }
  std::string attendu;
  for (int k = 0; k < 1000; ++k) {
    attendu += "0 ";
    if (k % 32 == 0) {
      attendu += '\n';
    }
  }
  // The console on standard input, as a run's.
  Console console(0, Traduction());
  CaptureSorties sortie;
  Memoire().affichageMemoire(sortie.sortie, ecranDe(console, sortie.sortie));
  EXPECT_EQ(sortie.contenu(), attendu);
}

TEST(Memoire, AffichageDUnMotNegatif) {
  Memoire memoire;
  memoire.memoire[1] = -1;
  memoire.memoire[999] = 32767;
  Console console(0, Traduction());
  CaptureSorties sortie;
  memoire.affichageMemoire(sortie.sortie, ecranDe(console, sortie.sortie));
  const std::string texte = sortie.contenu();
  EXPECT_EQ(texte.substr(0, 6), "0 \n-1 ");
  EXPECT_EQ(texte.substr(texte.size() - 9), " 0 32767 ");
}

}  // namespace

#include "lecteur_mots.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The buffer sizes that put a refill at every place of the sources below,
// and the program's own.
const std::size_t taillesTampon[] = {1, 2, 3, 5, 8, LecteurMots::TAILLE_TAMPON};

struct MotLu {
  std::string mot;
  Place place;
};

bool operator==(const MotLu& a, const MotLu& b) {
  return a.mot == b.mot && a.place == b.place;
}

void PrintTo(const MotLu& lu, std::ostream* flux) {
  *flux << lu.mot << " at " << lu.place.ligne << ":" << lu.place.colonne;
}

std::vector<MotLu> tousLesMots(const std::string& source, std::size_t taille) {
  const LectureOctets octets = sourceTexte(source);
  LecteurMots mots(octets, taille);
  std::vector<MotLu> lus;
  std::string mot;
  while (mots.lire(mot)) {
    lus.push_back({mot, mots.place()});
  }
  return lus;
}

TEST(LecteurMots, ChaqueMotAvecSaLigneEtSaColonne) {
  const std::string source = "a\n  bc\tdef\n\n\v x\r\nlong" + std::string(20, 'g') + " z";
  const std::vector<MotLu> attendus = {{"a", {1, 1}},
                                       {"bc", {2, 3}},
                                       {"def", {2, 6}},
                                       {"x", {4, 3}},
                                       {"long" + std::string(20, 'g'), {5, 1}},
                                       {"z", {5, 26}}};
  for (const std::size_t taille : taillesTampon) {
    EXPECT_EQ(tousLesMots(source, taille), attendus) << "buffer of " << taille;
  }
}

TEST(LecteurMots, SansMotLaLigneEstCelleDeLaFin) {
  const struct {
    const char* source;
    std::size_t ligne;
  } cas[] = {{"", 1}, {"\n", 1}, {"\n\n  ", 3}, {" \t\r\n \n", 2}};
  for (const auto& c : cas) {
    const LectureOctets octets = sourceTexte(c.source);
    LecteurMots mots(octets, 2);
    std::string mot = "avant";
    EXPECT_FALSE(mots.lire(mot));
    EXPECT_EQ(mot, "avant");
    EXPECT_EQ(mots.place(), (Place{c.ligne, 0})) << '"' << c.source << '"';
    EXPECT_EQ(mots.erreur(), 0);
  }
}

// A word kept by retenir stays whole through the read of the next word,
// wherever the refills fall: in the kept word, in the blanks after it, or in
// a next word longer than the buffer.
TEST(LecteurMots, LeMotRetenuResteEntierQuelQueSoitLeRemplissage) {
  for (const std::size_t taille :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{8}}) {
    for (const std::size_t longueurSuivant : {std::size_t{1}, 3 * taille + 2}) {
      const std::string suivant(longueurSuivant, 'o');
      for (std::size_t decalage = 0; decalage <= 2 * taille + 1; ++decalage) {
        const std::string source = std::string(decalage, ' ') + "MNEMO " + suivant + " fin";
        const LectureOctets octets = sourceTexte(source);
        LecteurMots mots(octets, taille);
        std::string_view mot;
        ASSERT_TRUE(mots.lire(mot));
        mots.retenir(mot);
        ASSERT_TRUE(mots.lire(mot));
        EXPECT_EQ(mots.retenu(), "MNEMO")
            << "buffer " << taille << ", next word " << longueurSuivant << ", from " << decalage;
        EXPECT_EQ(mot, suivant);
        // The next read lets the kept word go, and reads on.
        mots.retenir(mot);
        ASSERT_TRUE(mots.lire(mot));
        EXPECT_EQ(mots.retenu(), suivant);
        EXPECT_EQ(mot, "fin");
      }
    }
  }
}

// A source that fails after some bytes: the words before are read, and the
// failure is told.
TEST(LecteurMots, UneLectureEnEchecGardeLesOctetsDAvant) {
  int appels = 0;
  const LectureOctets source = [&appels](char* octets, std::size_t n, int& erreur) {
    ++appels;
    if (appels > 1) {
      erreur = EIO;
      return std::size_t{0};
    }
    const std::string texte = "LDA X";
    const std::size_t pris = texte.size() < n ? texte.size() : n;
    texte.copy(octets, pris);
    return pris;
  };
  LecteurMots mots(source);
  std::string mot;
  ASSERT_TRUE(mots.lire(mot));
  EXPECT_EQ(mot, "LDA");
  ASSERT_TRUE(mots.lire(mot));
  EXPECT_EQ(mot, "X");
  EXPECT_FALSE(mots.lire(mot));
  EXPECT_EQ(mots.erreur(), EIO);
  EXPECT_FALSE(mots.lire(mot));
  EXPECT_EQ(appels, 2) << "a failed source was read again";
}

}  // namespace

#include "relecture_decodee.h"

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "utf16.h"

namespace {

std::string relue(Relecture& relecture, std::size_t numero) {
  LigneRelue ligne;
  return relecture.relire(numero, 1, ligne) ? std::string(ligne.octets) : "(absente)";
}

// A line read again is the line the words were read from, whatever the
// encoding, and lines asked backwards come out the same, through buffers
// small enough to go back past several notes.
TEST(RelectureDecodee, DonneLesLignesDuTexteDesMots) {
  const std::string texte = "DIRECTIVES\r\nX VAR 1\r\nMAIN ORG 0\r\nPROG\r\nLAD X\r\nSTOP 0\r\n";
  const struct {
    const char* nom;
    std::string octets;
  } cas[] = {
      {"sans marque", texte},
      {"marque UTF-8", "\xef\xbb\xbf" + texte},
      {"UTF-16 LE", utf16(texte, true)},
      {"UTF-16 BE", utf16(texte, false)},
  };
  for (const auto& c : cas) {
    for (const std::size_t taille : {1, 5, 64}) {
      Relecture relecture(relectureDecodee(sourceRelisibleTexte(c.octets)), taille);
      EXPECT_EQ(relue(relecture, 5), "LAD X") << c.nom << ", " << taille;
      EXPECT_EQ(relue(relecture, 1), "DIRECTIVES") << c.nom << ", " << taille;
      EXPECT_EQ(relue(relecture, 6), "STOP 0") << c.nom << ", " << taille;
      EXPECT_EQ(relue(relecture, 3), "MAIN ORG 0") << c.nom << ", " << taille;
      EXPECT_EQ(relue(relecture, 8), "(absente)") << c.nom << ", " << taille;
    }
  }
}

// A word outside ASCII in UTF-16 is read again as its UTF-8, surrogate
// pairs included.
TEST(RelectureDecodee, LesMotsHorsAsciiSontEnUtf8) {
  // "é X" then a line with U+1F600, in UTF-16 LE.
  const std::string octets = std::string("\xff\xfe\xe9\x00 \x00X\x00\n\x00=\xd8\x00\xde", 14);
  Relecture relecture(relectureDecodee(sourceRelisibleTexte(octets)), 3);
  EXPECT_EQ(relue(relecture, 2), "\xf0\x9f\x98\x80");
  EXPECT_EQ(relue(relecture, 1), "\xc3\xa9 X");
}

// Shorter than a mark, or empty: the bytes as they are.
TEST(RelectureDecodee, UneSourceCourteSeLitTelleQuelle) {
  for (const std::string& octets : {std::string(""), std::string("A"), std::string("\xef\xbb")}) {
    Relecture relecture(relectureDecodee(sourceRelisibleTexte(octets)));
    EXPECT_EQ(relue(relecture, 1), octets);
  }
}

}  // namespace

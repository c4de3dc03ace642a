#include "extrait.h"

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Extrait, LaLigneEtLeCaretSousLeMot) {
  const std::string longue =
      "ADD " + std::string(60, 'a') + " " + std::string(60, 'b') + " " + std::string(60, 'c');
  const struct {
    const char* nom;
    std::size_t numero;
    std::string octets;
    std::size_t colonne;
    std::string attendu;
    bool coupeeAvant = false;
    bool coupeeApres = false;
  } cas[] = {
      {"au debut", 6, "LAD X", 1, "    6 | LAD X\n      | ^~~\n"},
      {"a la fin", 6, "LAD X", 5, "    6 | LAD X\n      |     ^\n"},
      {"mot du milieu", 12, "  SET   #3  ", 9, "   12 |   SET   #3  \n      |         ^~\n"},
      {"numero de plus de cinq chiffres", 1234567, "ADD 1", 5,
       "1234567 | ADD 1\n        |     ^\n"},
      // A tab runs to the next multiple of 8 columns; the caret follows.
      {"tabulations", 3, "\tLDA\tX", 6, "    3 |         LDA     X\n      |                 ^\n"},
      {"tabulation apres un mot", 3, "AB\tX", 4, "    3 | AB      X\n      |         ^\n"},
      // Each byte outside printable ASCII takes the four columns of its
      // escape, in the line and under the caret.
      {"octets de controle avant", 2,
       "\x01\x7f"
       "A\\ B",
       6, "    2 | \\x01\\x7fA\\x5c B\n      | " + std::string(14, ' ') + "^\n"},
      {"octets dans le mot", 2, "X \xc3\xa9t\xc3\xa9", 3,
       "    2 | X \\xc3\\xa9t\\xc3\\xa9\n      |   ^" + std::string(16, '~') + "\n"},
      {"retour chariot apres le mot", 4, "A\rB", 1, "    4 | A\\x0dB\n      | ^\n"},
      // No column, or a column that is no word's start: the line alone.
      {"sans colonne", 9, "STA X", 0, "    9 | STA X\n"},
      {"colonne dans un mot", 9, "STA XY", 6, "    9 | STA XY\n"},
      {"colonne sur un blanc", 9, "STA X", 4, "    9 | STA X\n"},
      {"colonne au-dela", 9, "STA X", 30, "    9 | STA X\n"},
      {"ligne blanche sans mot", 1, " \t ", 0, ""},
      {"ligne vide sans mot", 1, "", 0, ""},
      // A line longer than 120 columns: the start when the word ends within
      // them, cut on the right.
      {"coupee a droite", 5, longue, 1,
       "    5 | ADD " + std::string(60, 'a') + " " + std::string(55, 'b') + "...\n      | ^~~\n"},
      // Cut on both sides: 40 columns before the word.
      {"coupee des deux cotes", 5, longue, 66,
       "    5 | ..." + std::string(39, 'a') + " " + std::string(60, 'b') + " " +
           std::string(19, 'c') + "...\n      |    " + std::string(40, ' ') + "^" +
           std::string(59, '~') + "\n"},
      // A word near the end: the last 120 columns, cut on the left.
      {"coupee a gauche", 5, longue, 127,
       "    5 | ..." + std::string(59, 'b') + " " + std::string(60, 'c') + "\n      |    " +
           std::string(60, ' ') + "^" + std::string(59, '~') + "\n"},
      // A word wider than the excerpt: its caret runs to the cut.
      {"mot plus large que l'extrait", 1, "A " + std::string(300, 'z'), 3,
       "    1 | A " + std::string(118, 'z') + "...\n      |   ^" + std::string(117, '~') + "\n"},
      // A part of a line, as the second reading gives a long one.
      {"morceau d'une ligne", 8, "X Y", 3, "    8 | ...X Y...\n      |      ^\n", true, true},
      {"morceau sans mot", 8, "   ", 0, "    8 | ...   \n", true},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(
        extrait(c.numero, {c.octets, c.colonne, c.coupeeAvant, c.coupeeApres}, Affichage::ASCII),
        c.attendu)
        << c.nom;
  }
}

// A tab cut by the left edge is left out whole, and the bytes after it keep
// their columns.
TEST(Extrait, UneTabulationCoupeeParLeBordEstLaisseeDehors) {
  // The tab takes columns 3 to 7 (from 0), the Z column 125; the last 120
  // columns begin at 6, inside the tab.
  const std::string ligne = "aaa\t" + std::string(116, 'b') + " Z";
  EXPECT_EQ(extrait(1, {ligne, 122}, Affichage::ASCII),
            "    1 | ..." + std::string(116, 'b') + " Z\n      | " + std::string(120, ' ') + "^\n");
}

// On a terminal that shows UTF-8, the letters of the line are shown as they
// are and the caret runs under the columns they take; on one of ASCII alone,
// every byte beyond ASCII is \xNN, four columns.
TEST(Extrait, LesLettresSelonLAffichage) {
  const struct {
    const char* nom;
    std::string octets;
    std::size_t colonne;
    std::string utf8;
    std::string ascii;
  } cas[] = {
      {"lettres", "LDA R\xc3\x89S", 5, "    1 | LDA R\xc3\x89S\n      |     ^~~\n",
       "    1 | LDA R\\xc3\\x89S\n      |     ^~~~~~~~~~\n"},
      // Two columns a wide character, emoji among them.
      {"larges", "LDA \xe6\x95\xb0\xe6\x8d\xae", 5,
       "    1 | LDA \xe6\x95\xb0\xe6\x8d\xae\n      |     ^~~~\n",
       "    1 | LDA \\xe6\\x95\\xb0\\xe6\\x8d\\xae\n      |     ^" + std::string(23, '~') + "\n"},
      {"emoji", "STA \xf0\x9f\x98\x80", 5, "    1 | STA \xf0\x9f\x98\x80\n      |     ^~\n",
       "    1 | STA \\xf0\\x9f\\x98\\x80\n      |     ^" + std::string(15, '~') + "\n"},
      // Wide characters before the word move its caret by their columns.
      {"larges avant le mot", "\xe6\x95\xb0 LDA X", 9,
       "    1 | \xe6\x95\xb0 LDA X\n      | " + std::string(7, ' ') + "^\n",
       "    1 | \\xe6\\x95\\xb0 LDA X\n      | " + std::string(17, ' ') + "^\n"},
      {"tabulation apres un caractere large", "\xe6\x95\xb0\tX", 5,
       "    1 | \xe6\x95\xb0      X\n      |         ^\n",
       "    1 | \\xe6\\x95\\xb0    X\n      |                 ^\n"},
      // A combining mark takes no column, on the character before it.
      {"marque combinante", "LDA e\xcc\x81t\xc3\xa9", 5,
       "    1 | LDA e\xcc\x81t\xc3\xa9\n      |     ^~~\n",
       "    1 | LDA e\\xcc\\x81t\\xc3\\xa9\n      |     ^" + std::string(17, '~') + "\n"},
      // A mark at the word's start has none: escaped.
      {"marque en tete du mot", "LDA \xcc\x81x", 5,
       "    1 | LDA \\xcc\\x81x\n      |     ^" + std::string(8, '~') + "\n",
       "    1 | LDA \\xcc\\x81x\n      |     ^" + std::string(8, '~') + "\n"},
      // Bytes that are no UTF-8, and what is invisible or moves the text.
      {"octet invalide", "LDA \xc3\xa9\xff", 5, "    1 | LDA \xc3\xa9\\xff\n      |     ^~~~~\n",
       "    1 | LDA \\xc3\\xa9\\xff\n      |     ^" + std::string(11, '~') + "\n"},
      {"controle bidirectionnel",
       "LDA A\xe2\x80\xae"
       "B",
       5, "    1 | LDA A\\xe2\\x80\\xaeB\n      |     ^" + std::string(13, '~') + "\n",
       "    1 | LDA A\\xe2\\x80\\xaeB\n      |     ^" + std::string(13, '~') + "\n"},
      {"espace sans largeur avant le mot", "\xe2\x80\x8b STA X", 9,
       "    1 | \\xe2\\x80\\x8b STA X\n      | " + std::string(17, ' ') + "^\n",
       "    1 | \\xe2\\x80\\x8b STA X\n      | " + std::string(17, ' ') + "^\n"},
      {"controle C1",
       "LDA \xc2\x9b"
       "2J",
       5, "    1 | LDA \\xc2\\x9b2J\n      |     ^" + std::string(9, '~') + "\n",
       "    1 | LDA \\xc2\\x9b2J\n      |     ^" + std::string(9, '~') + "\n"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(extrait(1, {c.octets, c.colonne}, Affichage::UTF8), c.utf8) << c.nom;
    EXPECT_EQ(extrait(1, {c.octets, c.colonne}, Affichage::ASCII), c.ascii) << c.nom;
  }
}

// A wide character that the right edge would cut is left out whole, and the
// caret runs to the last column shown.
TEST(Extrait, UnCaractereLargeCoupeParLeBordEstLaisseDehors) {
  std::string larges;
  for (int i = 0; i < 100; ++i) {
    larges += "\xe6\x95\xb0";
  }
  // The wide characters stand from column 3 (from 0), two each: the 59th
  // would take columns 119 and 120, past the 120 shown.
  std::string montres;
  for (int i = 0; i < 58; ++i) {
    montres += "\xe6\x95\xb0";
  }
  EXPECT_EQ(extrait(1, {"AB " + larges, 4}, Affichage::UTF8),
            "    1 | AB " + montres + "...\n      |    ^" + std::string(115, '~') + "\n");
}

// A line cut on the left never shows a mark right after the cut, where it
// would sit on the dots: it is left out with its character.
TEST(Extrait, UneMarqueAuBordGaucheEstLaisseeDehors) {
  // The mark is in column 51 (from 0), where the last 120 columns begin.
  const std::string ligne = std::string(50, 'a') + "e\xcc\x81" + std::string(118, 'b') + " Z";
  EXPECT_EQ(extrait(1, {ligne, 173}, Affichage::UTF8),
            "    1 | ..." + std::string(118, 'b') + " Z\n      | " + std::string(122, ' ') + "^\n");
}

}  // namespace

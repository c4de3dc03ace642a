/*
 * Checks how folder names become the names of transcript files. nomsTranscriptions takes the whole
 * list and answers in the same order: it encodes awkward characters, sets device names apart, cuts
 * long names and then numbers those that clash. Two names clash when cleCasse gives them the same
 * key, so the results stay distinct where a file system ignores case.
 */
#include "noms_transcriptions.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each folder is passed alone, so no clash adds a number. The percent sign is encoded as well, or
// a folder really called "a%3C" would share a name with "a<". In the last row, 199 letters and the
// three characters of %3C make 202, over the limit of 200, so the whole code goes and 199 letters
// remain.
TEST(NomsTranscriptions, CaracteresEtNomsReserves) {
  const struct {
    std::string dossier;
    std::string nom;
  } cas[] = {
      {"ana", "ana.txt"},
      {"-dash", "-dash.txt"},
      {"Jean Dupont", "Jean Dupont.txt"},
      // Characters that Windows forbids, the escape itself, controls.
      {"a<b>c:d\"e/f\\g|h?i*j", "a%3Cb%3Ec%3Ad%22e%2Ff%5Cg%7Ch%3Fi%2Aj.txt"},
      {"50%", "50%25.txt"},
      {"tab\there\n", "tab%09here%0A.txt"},
      // Letters whose case is known are kept; anything else is encoded.
      {"\xc3\x89lodie", "\xc3\x89lodie.txt"},
      {"\xd0\x90\xd0\xbd\xd1\x8f", "\xd0\x90\xd0\xbd\xd1\x8f.txt"},
      {"\xe6\x97\xa5\xe6\x9c\xac", "%E6%97%A5%E6%9C%AC.txt"},
      {"e\xcc\x81", "e%CC%81.txt"},
      {"\xff\xfe", "%FF%FE.txt"},
      // Trailing dots and spaces are no longer at the end once .txt follows.
      {"point.", "point..txt"},
      {"espace ", "espace .txt"},
      // Device names, in any case, with an extension or trailing spaces.
      {"CON", "_CON.txt"},
      {"con", "_con.txt"},
      {"Nul.asm", "_Nul.asm.txt"},
      {"aux .x", "_aux .x.txt"},
      {"PRN", "_PRN.txt"},
      {"com1", "_com1.txt"},
      {"LPT9", "_LPT9.txt"},
      {"CONIN$", "_CONIN$.txt"},
      {"conout$", "_conout$.txt"},
      {"COM0", "COM0.txt"},
      {"COM10", "COM10.txt"},
      {"CONSOLE", "CONSOLE.txt"},
      {"\xc3\x87ON", "\xc3\x87ON.txt"},
      {std::string(300, 'a'), std::string(200, 'a') + ".txt"},
      // A cut never splits an encoded byte.
      {std::string(199, 'a') + "<", std::string(199, 'a') + ".txt"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(nomsTranscriptions({c.dossier}), std::vector<std::string>{c.nom}) << c.dossier;
  }
}

TEST(NomsTranscriptions, CasseDesNoms) {
  EXPECT_EQ(cleCasse("Ana"), cleCasse("aNA"));
  EXPECT_EQ(cleCasse("\xc3\x89lodie"), cleCasse("\xc3\xa9LODIE"));
  // From here on the pairs go beyond ASCII, and some have no fixed distance between cases or more
  // than two forms: final and ordinary sigma share a key, as do the long s and s.
  EXPECT_EQ(cleCasse("\xc5\x93"), cleCasse("\xc5\x92"));
  EXPECT_EQ(cleCasse("\xc3\xbf"), cleCasse("\xc5\xb8"));
  EXPECT_EQ(cleCasse("\xcf\x82"), cleCasse("\xcf\x83"));
  EXPECT_EQ(cleCasse("\xd1\x91"), cleCasse("\xd0\x81"));
  EXPECT_EQ(cleCasse("\xc5\xbf"), cleCasse("s"));
  // Only case is folded; an accent still tells two names apart.
  EXPECT_NE(cleCasse("\xc3\xa9"), cleCasse("e"));
}

// The first folder keeps its name and later ones get ~2, ~3 before .txt. A number can itself
// clash: "ana~2" comes after the one made for "ana", and so becomes "ana~2~2". The number is added
// after the cut, so a name may exceed 200 characters.
TEST(NomsTranscriptions, CollisionsDeCasse) {
  const struct {
    std::vector<std::string> dossiers;
    std::vector<std::string> noms;
  } cas[] = {
      {{"Ana", "ana", "ANA"}, {"Ana.txt", "ana~2.txt", "ANA~3.txt"}},
      {{"Ana", "ana", "ana~2"}, {"Ana.txt", "ana~2.txt", "ana~2~2.txt"}},
      {{"\xc3\x89lodie", "\xc3\xa9lodie"}, {"\xc3\x89lodie.txt", "\xc3\xa9lodie~2.txt"}},
      {{"s", "\xc5\xbf"}, {"s.txt", "\xc5\xbf~2.txt"}},
      {{"CON", "_con"}, {"_CON.txt", "_con~2.txt"}},
      {{"a<", "a%3C"}, {"a%3C.txt", "a%253C.txt"}},
      {{std::string(201, 'a'), std::string(202, 'a')},
       {std::string(200, 'a') + ".txt", std::string(200, 'a') + "~2.txt"}},
  };
  for (const auto& c : cas) {
    const std::vector<std::string> noms = nomsTranscriptions(c.dossiers);
    EXPECT_EQ(noms, c.noms) << c.dossiers[0];
    std::set<std::string> cles;
    for (const std::string& nom : noms) {
      // insert reports false for a key already present, so this proves the names distinct
      // regardless of the table's expectations.
      EXPECT_TRUE(cles.insert(cleCasse(nom)).second) << nom;
    }
  }
}

}  // namespace

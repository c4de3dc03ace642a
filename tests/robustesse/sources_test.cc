// Huge and odd sources, run unattended by the real program. The expected
// transcripts are built here from the shape of each source, except where a
// layout is compared with the same program laid out plainly.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "lancement.h"
#include "outils.h"
#include "processus.h"
#include "textes.h"

namespace {

constexpr std::size_t motGeantOctets = 50u << 20;

const std::string& motGeant() {
  static const std::string mot = motSansBlanc(motGeantOctets);
  return mot;
}

// What is said of a source without a mark that holds NUL bytes.
const char avisNul[] =
    "simulateur: warning: New.asm: the source holds NUL bytes, which are read as they are; if it "
    "is UTF-16 or another wide encoding, save it as UTF-8\n";

Lancement lancerEnMesurant(const std::string& source) {
  Consignes consignes;
  consignes.mesurerMemoire = true;
  return lancer(source, consignes);
}

long kilooctets(std::size_t octets) {
  return static_cast<long>(octets / 1024);
}

// The low 16 bits of a non-negative number, read as signed.
long seizeBits(long n) {
  return (n + 32768) % 65536 - 32768;
}

TEST(SourceEnorme, MotDe50MoEnPremierEstRenvoyeOctetPourOctet) {
  const std::string source = motGeant() + "\nSTOP 0\n";
  const Lancement lancement = lancerEnMesurant(source);

  ASSERT_FALSE(lancement.delaiDepasse);
  EXPECT_EQ(lancement.statut, 0);
  EXPECT_EQ(lancement.erreur, avisNul);
  EXPECT_TRUE(memeTexte(lancement.sortie, {motGeant(), "\n\n\n", phaseFetch(0), finStop}));
  if (!memoireMesurable) {
    GTEST_SKIP() << "no bound on the peak memory: " << memoireNonMesurable;
  }
  // The word is held once while it is read; nothing else grows with it.
  EXPECT_LT(lancement.memoireMaxKo, 2 * kilooctets(source.size()) + 32 * 1024);
}

TEST(SourceEnorme, MotDe50MoEnOperandeEstListeEtTrace) {
  const std::string source = "DIRECTIVES\nMAIN ORG 0\nPROG\nDUMP " + motGeant() + "\nSTOP 0\n";
  const Lancement lancement = lancerEnMesurant(source);

  ASSERT_FALSE(lancement.delaiDepasse);
  EXPECT_EQ(lancement.statut, 0);
  // The warning quotes the word's first 40 bytes, escaped, and no more.
  const std::string debutCite =
      "\\x00\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x0e\\x0f\\x10\\x11\\x12\\x13\\x14\\x15"
      "\\x16\\x17\\x18\\x19\\x1a\\x1b\\x1c\\x1d\\x1e\\x1f!\"#$%&'()*+,-...";
  // The excerpt shows the line's first 120 columns, each byte of the word
  // as its escape, and marks the cut.
  const std::string debutMontre = debutCite.substr(0, debutCite.find('(')) + "...";
  EXPECT_EQ(lancement.erreur, avisNul + std::string("New.asm:4:6: warning: DUMP ") + debutCite +
                                  ": no directive defines " + debutCite +
                                  ", so D0 is unchanged\n    4 | DUMP " + debutMontre +
                                  "\n      |      ^" + std::string(114, '~') + "\n");
  EXPECT_TRUE(memeTexte(lancement.sortie,
                        {"DIRECTIVES\n\n\n\n\tPROG\t \n\tDUMP\t", motGeant(), "\n", phaseFetch(1),
                         "Lecture Memoire\nMBR <- DUMP ", motGeant(), "\nIR <-  DUMP ", motGeant(),
                         "\nMBR -> 0\n", phaseFetch(2), finStop}));
  if (!memoireMesurable) {
    GTEST_SKIP() << "no bound on the peak memory: " << memoireNonMesurable;
  }
  // The table, the operand handed to DUMP and the instruction register.
  EXPECT_LT(lancement.memoireMaxKo, 4 * kilooctets(source.size()) + 32 * 1024);
}

// `texte`, ASCII only, in UTF-16 LE after its mark.
std::string enUtf16(const std::string& texte) {
  std::string octets = "\xFF\xFE";
  octets.reserve(2 * texte.size() + 2);
  for (const char c : texte) {
    octets += c;
    octets += '\0';
  }
  return octets;
}

// UTF-16 is decoded as it is read: the run is that of its text, and takes
// no more memory for a source twice as large.
TEST(SourceEnorme, MotDe30MoEnUtf16EstLuAuFurEtAMesure) {
  std::string mot(30u << 20, 'x');
  for (std::size_t i = 0; i < mot.size(); i += 7) {
    mot[i] = static_cast<char>('a' + i % 26);
  }
  const std::string texte = "DIRECTIVES\nMAIN ORG 0\nPROG\nDUMP " + mot + "\nSTOP 0\n";
  const Lancement utf8 = lancerEnMesurant(texte);
  const Lancement utf16 = lancerEnMesurant(enUtf16(texte));

  ASSERT_FALSE(utf8.delaiDepasse || utf16.delaiDepasse);
  ASSERT_EQ(utf8.statut, 0);
  EXPECT_EQ(utf16.statut, 0);
  EXPECT_TRUE(memeTexte(utf16.sortie, utf8.sortie));
  EXPECT_EQ(utf16.erreur,
            "simulateur: warning: New.asm: the source is UTF-16 LE; it is read as the UTF-8 "
            "text it stands for\n" +
                utf8.erreur);
  if (memoireMesurable) {
    EXPECT_LT(utf16.memoireMaxKo, utf8.memoireMaxKo + 8 * 1024);
  }
}

TEST(SourceEnorme, UnMillionDeLignesDInstructions) {
  constexpr long nombre = 1000000;
  const std::vector<std::string> lignesSource = {"SET #3", "ADD 1",  "STA X",
                                                 "LDA X",  "DUMP X", "NOP 0"};
  std::string source = "DIRECTIVES\nX VAR 5\nMAIN ORG 0\nPROG\n";
  std::string listing;
  std::string erreurs;
  for (long i = 0; i < nombre; ++i) {
    const std::string& ligne = lignesSource[static_cast<std::size_t>(i) % lignesSource.size()];
    source += ligne + "\n";
    if (ligne == "NOP 0") {
      // The program's lines start on line 5.
      erreurs += "New.asm:" + std::to_string(i + 5) +
                 ":1: warning: NOP is not an instruction; this step does nothing\n" +
                 extraitAttendu(i + 5, ligne, 1, 3);
    }
    listing +=
        "\t" + ligne.substr(0, ligne.find(' ')) + "\t" + ligne.substr(ligne.find(' ') + 1) + "\n";
  }
  source += "STOP 0\n";

  // D0 is 3 after SET and 4 after ADD, so STA shows 4; LDA and DUMP give 5.
  const std::string executions[] = {
      lectureMemoire("SET", "#3") + "D0 <-3\n",
      "",
      lectureMemoire("STA", "X") +
          "EXECUTE : STA X\n-------\nIR<operand> : 5\nMAR <- 4\nMBR <- D0\n",
      lectureMemoire("LDA", "X"),
      lectureMemoire("DUMP", "X") + "MBR -> 5\n",
      "",
  };
  std::string attendu = "DIRECTIVES\n\nX\tVAR\t5\n\n\n\tPROG\t \n" + listing;
  for (long i = 0; i < nombre; ++i) {
    attendu += phaseFetch(i + 1) + executions[static_cast<std::size_t>(i) % 6];
  }
  attendu += phaseFetch(nombre + 1) + finStop;

  const Lancement lancement = lancerEnMesurant(source);

  ASSERT_FALSE(lancement.delaiDepasse);
  EXPECT_EQ(lancement.statut, 0);
  EXPECT_TRUE(memeTexte(lancement.erreur, erreurs));
  EXPECT_TRUE(memeTexte(lancement.sortie, attendu));
  if (!memoireMesurable) {
    GTEST_SKIP() << "no bound on the peak memory: " << memoireNonMesurable;
  }
  // The tables hold about 70 bytes per line; the output is never kept.
  EXPECT_LT(lancement.memoireMaxKo, 150 * 1024);
}

// The warning about the number of the directive on line `ligne`, when it
// does not fit in 16 bits.
std::string horsSeizeBits(long ligne, const std::string& symbole, long n) {
  if (n < 32768) {
    return "";
  }
  const std::string texte = std::to_string(n);
  const std::string debut = symbole + " VAR ";
  return "New.asm:" + std::to_string(ligne) + ":" + std::to_string(debut.size() + 1) +
         ": warning: " + debut + texte + ": " + texte +
         " does not fit in 16 bits; the machine reads it as " + std::to_string(seizeBits(n)) +
         "\n" + extraitAttendu(ligne, debut + texte, debut.size() + 1, texte.size());
}

std::string horsMemoire(long ligne, const std::string& symbole, long adresse) {
  return "New.asm:" + std::to_string(ligne) + ":5: warning: STA " + symbole + ": address " +
         std::to_string(adresse) + " is outside memory (0 to 999); nothing stored\n" +
         extraitAttendu(ligne, "STA " + symbole, 5, symbole.size());
}

TEST(SourceEnorme, CentMilleDirectivesDeSymbolesDistincts) {
  constexpr long nombre = 100000;
  std::string source = "DIRECTIVES\n";
  std::string attendu = "DIRECTIVES\n\n";
  std::string erreurs;
  for (long i = 0; i < nombre; ++i) {
    const std::string n = std::to_string(i);
    source += "S" + n + " VAR " + n + "\n";
    attendu += "S" + n + "\tVAR\t" + n + "\n";
    erreurs += horsSeizeBits(i + 2, "S" + n, i);
  }
  const std::vector<std::string> programme = {"LDA S99999", "DUMP S65535", "DUMP S50000",
                                              "SET #12",    "STA S999",    "STA S1000",
                                              "STA S70000", "STA S65536"};
  source += "MAIN ORG 7\nPROG\n";
  attendu += "\n\n\tPROG\t \n";
  for (const std::string& ligne : programme) {
    source += ligne + "\n";
    attendu +=
        "\t" + ligne.substr(0, ligne.find(' ')) + "\t" + ligne.substr(ligne.find(' ') + 1) + "\n";
  }
  source += "STOP 0\n";
  const auto sta = [](const std::string& symbole, long adresse) {
    return lectureMemoire("STA", symbole) + "EXECUTE : STA " + symbole +
           "\n-------\nIR<operand> : " + std::to_string(adresse) + "\nMAR <- 12\nMBR <- D0\n";
  };
  attendu += phaseFetch(8) + lectureMemoire("LDA", "S99999") +  //
             phaseFetch(9) + lectureMemoire("DUMP", "S65535") + "MBR -> -1\n" + phaseFetch(10) +
             lectureMemoire("DUMP", "S50000") + "MBR -> -15536\n" + phaseFetch(11) +
             lectureMemoire("SET", "#12") + "D0 <-12\n" +  //
             phaseFetch(12) + sta("S999", 999) + phaseFetch(13) + sta("S1000", 1000) +
             phaseFetch(14) + sta("S70000", 4464) + phaseFetch(15) + sta("S65536", 0) +
             phaseFetch(16) + finStop;

  const Lancement lancement = lancerEnMesurant(source);

  ASSERT_FALSE(lancement.delaiDepasse);
  EXPECT_EQ(lancement.statut, 0);
  EXPECT_TRUE(memeTexte(lancement.sortie, attendu));
  // The program's lines follow the directives, the ORG line and the header.
  const long premiereLigne = nombre + 4;
  erreurs += horsMemoire(premiereLigne + 5, "S1000", 1000);
  erreurs += horsMemoire(premiereLigne + 6, "S70000", 4464);
  EXPECT_TRUE(memeTexte(lancement.erreur, erreurs));
  if (!memoireMesurable) {
    GTEST_SKIP() << "no bound on the peak memory: " << memoireNonMesurable;
  }
  EXPECT_LT(lancement.memoireMaxKo, 64 * 1024);
}

TEST(SourceEnorme, CentMilleDirectivesDUnMemeSymbole) {
  constexpr long nombre = 100000;
  std::string source = "DIRECTIVES\n";
  std::string attendu = "DIRECTIVES\n\n";
  std::string sourceErreurs;
  std::string erreurs;
  for (long i = 0; i < nombre; ++i) {
    const std::string n = std::to_string(i);
    source += "X VAR " + n + "\n";
    attendu += "X\tVAR\t" + n + "\n";
    sourceErreurs += horsSeizeBits(i + 2, "X", i);
    const long adresse = seizeBits(i);
    if (adresse < 0 || adresse > 999) {
      // STA X stands on the second line after the header.
      erreurs += horsMemoire(nombre + 5, "X", adresse);
    }
  }
  source += "MAIN ORG 0\nPROG\nSET #-2\nSTA X\nDUMP X\nSTOP 0\n";
  const std::string dernier = std::to_string(seizeBits(nombre - 1));
  attendu += "\n\n\tPROG\t \n\tSET\t#-2\n\tSTA\tX\n\tDUMP\tX\n" + phaseFetch(1) +
             lectureMemoire("SET", "#-2") + "D0 <--2\n" + phaseFetch(2) +
             lectureMemoire("STA", "X") + "EXECUTE : STA X\n-------\nIR<operand> : " + dernier +
             "\nMAR <- -2\nMBR <- D0\n" + phaseFetch(3) + lectureMemoire("DUMP", "X") + "MBR -> " +
             dernier + "\n" + phaseFetch(4) + finStop;

  const Lancement lancement = lancerEnMesurant(source);

  ASSERT_FALSE(lancement.delaiDepasse);
  EXPECT_EQ(lancement.statut, 0);
  EXPECT_TRUE(memeTexte(lancement.sortie, attendu));
  // Numbers from 32768 on do not fit in 16 bits; only 0 to 999 and 65536 to
  // 66535 fall inside memory.
  // One warning names the directives of X, at the second: LDA and DUMP
  // read the last. Each warning comes with its excerpt's two lines.
  const std::string redefini =
      "New.asm:3:1: warning: X is defined 100000 times, on lines 2, 3, 4, ... and "
      "100001: LDA and DUMP read the last, on line 100001, and STA stores into the words of all "
      "100000\n    3 | X VAR 1\n      | ^\n";
  EXPECT_EQ(lignes(lancement.erreur),
            3 * static_cast<std::size_t>(1 + nombre - 32768 + nombre - 2000));
  EXPECT_TRUE(memeTexte(lancement.erreur, redefini + sourceErreurs + erreurs));
}

// Far into a line, a directive's word keeps its column and its caret, with
// the line's last 120 columns; an instruction's column is kept in 16 bits, and from 65535 on the
// diagnostic gives no column and the excerpt shows the line without pointing at a word.
TEST(SourceEnorme, ExtraitsLoinDansUneLigne) {
  const std::string blancs(70000, ' ');
  const std::string source =
      "DIRECTIVES\nX VAR" + blancs + "99999\nMAIN ORG 0\nPROG\n" + blancs + "LAD X\nSTOP 0\n";
  const Execution execution = executer(Dossier{source, false, {}});

  ASSERT_FALSE(execution.delaiDepasse);
  EXPECT_EQ(execution.statut, 0);
  EXPECT_EQ(execution.erreur,
            "New.asm:2:70006: warning: X VAR 99999: 99999 does not fit in 16 bits; the "
            "machine reads it as -31073\n    2 | ..." +
                std::string(115, ' ') + "99999\n      |    " + std::string(115, ' ') +
                "^~~~~\n"
                "New.asm:5: warning: LAD is not an instruction, so this step does "
                "nothing; did you mean LDA?\n    5 | " +
                std::string(120, ' ') + "...\n");
}

struct CasOctets {
  const char* nom;
  std::string source;
  std::string sortie;
  std::string erreur;
};

void PrintTo(const CasOctets& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class OctetsInhabituels : public testing::TestWithParam<CasOctets> {};

TEST_P(OctetsInhabituels, SontRenvoyesEtListesOctetPourOctet) {
  const Execution execution = executer(Dossier{GetParam().source, false, {}});

  ASSERT_FALSE(execution.delaiDepasse);
  EXPECT_EQ(execution.statut, 0);
  EXPECT_TRUE(memeTexte(execution.sortie, GetParam().sortie));
  EXPECT_EQ(execution.erreur, GetParam().erreur);
}

INSTANTIATE_TEST_SUITE_P(
    Mots, OctetsInhabituels,
    testing::Values(
        CasOctets{
            "sans_directives",
            octets("{00}A{ff}{80}{c3}{a9}\nM{00}{fe} op{7f}{00}x\nSET #{c3}{a9}\nSTOP 0\n"),
            octets("{00}A{ff}{80}{c3}{a9}\n\n\n\tM{00}{fe}\top{7f}{00}x\n\tSET\t#{c3}{a9}\n") +
                phaseFetch(0) + phaseFetch(1) + lectureMemoire("SET", octets("#{c3}{a9}")) +
                "D0 <-0\n" + phaseFetch(2) + finStop,
            std::string(avisNul) +
                "New.asm:2:1: warning: M\\x00\\xfe is not an instruction; this step does "
                "nothing\n"
                "    2 | M\\x00\\xfe op\\x7f\\x00x\n"
                "      | ^~~~~~~~~\n"
                // Under C.UTF-8, valid UTF-8 shows as it is, its caret one
                // column a character.
                "New.asm:3:5: warning: SET #\xc3\xa9: \xc3\xa9 is not a number; the "
                "machine "
                "reads it as 0\n"
                "    3 | SET #\xc3\xa9\n"
                "      |     ^~\n"},
        // "S{00}" is a prefix of a symbol up to its NUL byte, and must not
        // match it.
        CasOctets{
            "symboles",
            octets("DIRECTIVES\nS{00}{ff} V{80}R 1{e9}\nT{c0} VAR -1\nM ORG 3\nPROG\n"
                   "DUMP S{00}\nLDA S{00}{ff}\nSTA T{c0}\nSTOP 0\n"),
            octets("DIRECTIVES\n\nS{00}{ff}\tV{80}R\t1{e9}\nT{c0}\tVAR\t-1\n\n\n\tPROG\t \n"
                   "\tDUMP\tS{00}\n\tLDA\tS{00}{ff}\n\tSTA\tT{c0}\n") +
                phaseFetch(4) + lectureMemoire("DUMP", octets("S{00}")) + "MBR -> 0\n" +
                phaseFetch(5) + lectureMemoire("LDA", octets("S{00}{ff}")) + phaseFetch(6) +
                lectureMemoire("STA", octets("T{c0}")) +
                octets("EXECUTE : STA T{c0}\n-------\nIR<operand> : -1\nMAR <- 1\nMBR <- D0\n") +
                phaseFetch(7) + finStop,
            std::string(avisNul) + "New.asm:2:9: warning: S\\x00\\xff V\\x80R 1\\xe9: "
                                   "1\\xe9 has text after its "
                                   "digits; the machine reads it as 1\n"
                                   "    2 | S\\x00\\xff V\\x80R 1\\xe9\n"
                                   "      |                  ^~~~~\n"
                                   "New.asm:6:6: warning: DUMP S\\x00: no directive "
                                   "defines S\\x00, so D0 is "
                                   "unchanged; did you mean S\\x00\\xff, on line 2?\n"
                                   "    6 | DUMP S\\x00\n"
                                   "      |      ^~~~~\n"
                                   "New.asm:8:5: warning: STA T\\xc0: address -1 is "
                                   "outside memory (0 to 999); "
                                   "nothing stored\n"
                                   "    8 | STA T\\xc0\n"
                                   "      |     ^~~~~\n"}),
    [](const testing::TestParamInfo<CasOctets>& info) { return std::string(info.param.nom); });

struct CasBlanc {
  const char* nom;
  std::string source;
  int ligne;
};

void PrintTo(const CasBlanc& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class SourceBlanche : public testing::TestWithParam<CasBlanc> {};

TEST_P(SourceBlanche, EchoueSansRienEcrireSurLaSortie) {
  const Execution execution = executer(Dossier{GetParam().source, false, {}});

  ASSERT_FALSE(execution.delaiDepasse);
  EXPECT_EQ(execution.statut, 1);
  EXPECT_EQ(execution.sortie, "");
  EXPECT_EQ(execution.erreur,
            "New.asm:" + std::to_string(GetParam().ligne) + ": error: the source holds no word\n");
}

std::string repeter(const std::string& motif, int fois) {
  std::string texte;
  for (int i = 0; i < fois; ++i) {
    texte += motif;
  }
  return texte;
}

INSTANTIATE_TEST_SUITE_P(
    Blancs, SourceBlanche,
    testing::Values(CasBlanc{"une_espace", " ", 1}, CasBlanc{"les_six_blancs", "\t\n\r\v\f ", 2},
                    CasBlanc{"fins_de_ligne", "\n\n\n", 3},
                    CasBlanc{"un_mega_octet", repeter(" \t\v\f\r\n", 200000), 200000}),
    [](const testing::TestParamInfo<CasBlanc>& info) { return std::string(info.param.nom); });

// A program touching every mnemonic, an unknown one and an address outside
// memory, as lines of words.
const std::vector<std::vector<std::string>> programmeReference = {
    {"DIRECTIVES"}, {"X", "VAR", "10"}, {"Y", "VAR", "1000"}, {"MAIN", "ORG", "100"}, {"PROG"},
    {"SET", "#7"},  {"ADD", "-3"},      {"STA", "X"},         {"STA", "Y"},           {"LDA", "X"},
    {"DUMP", "Y"},  {"CMP", "X"},       {"STOP", "0"}};

std::string disposer(const std::string& entreMots, const std::string& entreLignes,
                     const std::string& autour) {
  std::string source = autour;
  for (std::size_t i = 0; i < programmeReference.size(); ++i) {
    if (i > 0) {
      source += entreLignes;
    }
    for (std::size_t j = 0; j < programmeReference[i].size(); ++j) {
      source += (j > 0 ? entreMots : "") + programmeReference[i][j];
    }
  }
  return source + autour;
}

// The diagnostics' own lines of `texte`, without their excerpts, and with
// the line and the column of every "New.asm:N:C:" taken out.
std::string sansPlaces(const std::string& tout) {
  // A diagnostic's line starts with the place it is about, or with the
  // program's name; an excerpt's, with blanks.
  const std::string repere = "New.asm:";
  const std::string programme = "simulateur: ";
  std::string texte;
  for (std::size_t debut = 0, fin; debut < tout.size(); debut = fin + 1) {
    fin = tout.find('\n', debut);
    if (fin == std::string::npos) {
      fin = tout.size();
    }
    if (tout.compare(debut, repere.size(), repere) == 0 ||
        tout.compare(debut, programme.size(), programme) == 0) {
      texte += tout.substr(debut, fin + 1 - debut);
    }
  }
  const auto chiffre = [&texte](std::size_t i) {
    return i < texte.size() && texte[i] >= '0' && texte[i] <= '9';
  };
  std::string resultat;
  std::size_t debut = 0;
  for (std::size_t trouve; (trouve = texte.find(repere, debut)) != std::string::npos;) {
    resultat += texte.substr(debut, trouve - debut) + repere;
    debut = trouve + repere.size();
    while (chiffre(debut)) {
      ++debut;
    }
    // The column, when the diagnostic gives one.
    if (debut < texte.size() && texte[debut] == ':' && chiffre(debut + 1)) {
      ++debut;
      while (chiffre(debut)) {
        ++debut;
      }
    }
  }
  return resultat + texte.substr(debut);
}

struct CasSeparateurs {
  const char* nom;
  std::string entreMots;
  std::string entreLignes;
  std::string autour;
};

void PrintTo(const CasSeparateurs& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class Separateurs : public testing::TestWithParam<CasSeparateurs> {};

TEST_P(Separateurs, DonnentLaMemeSortieQueDesEspacesEtDesFinsDeLigne) {
  const Execution reference = executer(Dossier{disposer(" ", "\n", ""), false, {}});
  ASSERT_EQ(reference.statut, 0);
  ASSERT_EQ(reference.sortie.rfind("DIRECTIVES\n\nX\tVAR\t10\nY\tVAR\t1000\n\n\n", 0), 0u);
  ASSERT_NE(reference.sortie.find("MBR -> 1000\n" + phaseFetch(107) + phaseFetch(108) + finStop),
            std::string::npos);
  ASSERT_NE(reference.erreur.find("   12 | CMP X\n      | ^~~\n"), std::string::npos);

  const CasSeparateurs& cas = GetParam();
  const Execution execution =
      executer(Dossier{disposer(cas.entreMots, cas.entreLignes, cas.autour), false, {}});

  EXPECT_EQ(execution.statut, reference.statut);
  EXPECT_EQ(execution.sortie, reference.sortie);
  // The warnings name the lines, which only line feeds make, and the
  // columns, which the blanks before a word make, and show the lines as they
  // are laid out.
  EXPECT_EQ(sansPlaces(execution.erreur), sansPlaces(reference.erreur));
}

INSTANTIATE_TEST_SUITE_P(
    Blancs, Separateurs,
    testing::Values(CasSeparateurs{"espaces", " ", " ", ""},
                    CasSeparateurs{"tabulations", "\t", "\t", ""},
                    CasSeparateurs{"sauts_de_ligne", "\n", "\n", ""},
                    CasSeparateurs{"retours_chariot", "\r", "\r", ""},
                    CasSeparateurs{"tabulations_verticales", "\v", "\v", ""},
                    CasSeparateurs{"sauts_de_page", "\f", "\f", ""},
                    CasSeparateurs{"fins_de_ligne_crlf", " ", "\r\n", ""},
                    CasSeparateurs{"suites_melangees", "\t \v", "\f\r\n\n", " \n\t"},
                    CasSeparateurs{"les_six_a_chaque_fois", " \t\n\r\v\f", " \t\n\r\v\f",
                                   "\f\v\r\n\t "}),
    [](const testing::TestParamInfo<CasSeparateurs>& info) { return std::string(info.param.nom); });

// A New.asm that is a symbolic link to a file that does not exist: the
// source exists under its name, so a file of a near name beside it is no
// slip of the name and is not offered; without the link, it is.
struct CasLienCasse {
  const char* nom;
  bool lien;
  const char* voisin;
  const char* erreur;
};

void PrintTo(const CasLienCasse& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class LienCasse : public testing::TestWithParam<CasLienCasse> {};

TEST_P(LienCasse, NeDonnePasLeNomVoisin) {
  const CasLienCasse& cas = GetParam();
  namespace fs = std::filesystem;
  std::string modele = (fs::temp_directory_path() / "simulateur-lien-XXXXXX").string();
  ASSERT_NE(mkdtemp(modele.data()), nullptr);
  const fs::path racine = modele;
  const fs::path travail = racine / "travail";
  fs::create_directory(travail);
  if (cas.lien) {
    fs::create_symlink("ailleurs/New.asm", travail / "New.asm");
  }
  {
    std::ofstream voisin(travail / cas.voisin, std::ios::binary);
    voisin << "DIRECTIVES\nMAIN ORG 0\nPROG\nSTOP 0\n";
  }
  const Execution execution = lancer(fs::absolute(SIMULATEUR), {}, travail, fichierNeant(),
                                     racine / "sortie", racine / "erreur", 60);
  const std::string sortie = lireFichier((racine / "sortie").string()).value_or("");
  const std::string erreur = lireFichier((racine / "erreur").string()).value_or("");
  std::error_code ignore;
  fs::remove_all(racine, ignore);

  ASSERT_FALSE(execution.delaiDepasse);
  EXPECT_EQ(execution.statut, 1);
  EXPECT_EQ(sortie, "");
  EXPECT_EQ(erreur, cas.erreur);
}

INSTANTIATE_TEST_SUITE_P(
    NomVoisin, LienCasse,
    testing::Values(CasLienCasse{"lien_pres_de_new_asm_txt", true, "New.asm.txt",
                                 "simulateur: error: New.asm: No such file or directory\n"},
                    CasLienCasse{"lien_pres_de_new_txt", true, "New.txt",
                                 "simulateur: error: New.asm: No such file or directory\n"},
                    CasLienCasse{
                        "sans_lien_pres_de_new_asm_txt", false, "New.asm.txt",
                        "simulateur: error: New.asm: No such file or directory; the folder holds "
                        "New.asm.txt: rename it New.asm\n"}),
    [](const testing::TestParamInfo<CasLienCasse>& info) { return std::string(info.param.nom); });

}  // namespace

/*
 * Feeds source texts held in strings to the loader `Lecture` and compares what it leaves behind:
 * the directive table, the instruction entries, the origin, the line and column of the words, the
 * echoed output and the diagnostics. Except for the interrupted read, which supplies its own byte
 * source, the tests go through the helper `charger`, which performs one load and copies the
 * results into a plain struct. Sources that cannot be loaded completely are rows of one
 * parameterized suite. Diagnostics are compared as whole texts, so wording, order and the absence
 * of extra messages are all part of the expected behaviour.
 */
#include "lecture.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture_run.h"
#include "utf16.h"

namespace {

// Results of one load, held by value so that a test can inspect them after the loader and the
// output capture are gone. `lignes` runs parallel to `instructions`: entry i gives the positions
// of the words of instruction i.
struct Charge {
  bool complet;
  TableDirectives directives;
  std::vector<Instruction> instructions;
  std::int32_t ORG;
  std::string sortie;
  std::string erreur;
  std::vector<LignesInstruction> lignes;
};

// Loads one source with a fresh loader and a fresh capture, so no state passes from one call to
// the next. The load has to come first, since the origin, the positions and the captured texts are
// only meaningful after it. A test passes `tailleTampon` to move the places where the buffer is
// refilled; the others keep the default.
Charge charger(const std::string& source, std::size_t tailleTampon = LecteurMots::TAILLE_TAMPON) {
  Charge charge;
  CaptureRun run;
  Lecture lecteur(run.contexte, tailleTampon);
  charge.complet = lecteur.charger(sourceTexte(source), charge.directives, charge.instructions);
  charge.ORG = lecteur.retourneORG();
  charge.lignes = lecteur.retourneLignes();
  charge.sortie = run.sortie();
  charge.erreur = run.erreur();
  return charge;
}

TEST(Lecture, ExempleCommente) {
  const Charge charge =
      charger("DIRECTIVES\nX VAR 10\nY VAR 11\nMAIN ORG 100\nPROG\nLDA X\nSTA Y\nDUMP Y\nSTOP 0\n");
  // The ASSERT forms leave the test on failure, which keeps the indexing below from running on
  // tables that are too short. The EXPECT forms let the remaining checks go on.
  ASSERT_TRUE(charge.complet);
  EXPECT_EQ(charge.ORG, 100);
  // The ORG line ends the section without becoming an entry: three directive lines are read and
  // two are stored, X and Y.
  ASSERT_EQ(charge.directives.taille(), 2u);
  EXPECT_EQ(charge.directives[1].retourneNom(), "Y");
  // The address is compared as text: the number word of a directive is kept as written, not
  // converted.
  EXPECT_EQ(charge.directives[1].retourneAdresse(), "11");
  // Five entries for four instruction lines, because the header word PROG that follows a
  // DIRECTIVES section is stored as entry 0. Having no operand, it carries a single space instead
  // of an empty string.
  ASSERT_EQ(charge.instructions.size(), 5u);
  EXPECT_EQ(charge.instructions[0].retournenom(), "PROG");
  EXPECT_EQ(charge.instructions[0].retournearg(), " ");
  EXPECT_EQ(charge.instructions[4].retournenom(), "STOP");
  EXPECT_EQ(charge.instructions[4].retournearg(), "0");
  // The first word is echoed on its own line, and the end of the directive section adds an empty
  // line. A source without such a section gives only the first of the two, as the tests starting
  // with A show.
  EXPECT_EQ(charge.sortie, "DIRECTIVES\n\n");
  EXPECT_EQ(charge.erreur, "");
}

TEST(Lecture, OrigineLueCommeUnNombreDecimal) {
  // The origin takes the leading digits and ignores the rest, and a word with no digits gives 0. A
  // number that is too large keeps its low 32 bits: 10^29 - 1 modulo 2^32 is 2684354559, which as
  // a signed value is 2684354559 - 4294967296 = -1610612737.
  const struct {
    const char* mot;
    std::int32_t ORG;
  } cas[] = {{"100", 100},
             {"-5", -5},
             {"12abc", 12},
             {"abc", 0},
             {"99999999999999999999999999999", -1610612737}};
  for (const auto& c : cas) {
    // The whole source stands on one line: words are separated by blanks of either kind, and a
    // line break is not needed to end a directive or an instruction.
    const Charge charge = charger(std::string("DIRECTIVES M ORG ") + c.mot + " PROG STOP 0");
    EXPECT_TRUE(charge.complet) << c.mot;
    EXPECT_EQ(charge.ORG, c.ORG) << c.mot;
  }
}

TEST(Lecture, MotsApresLeStopJamaisLus) {
  // The trailing words would be an incomplete line if they were read.
  const Charge charge = charger("A SET #1 STOP 0 LDA");
  ASSERT_TRUE(charge.complet);
  // The first word A is only echoed and makes no entry here, unlike PROG after a directive
  // section. The entries are therefore SET #1 and STOP 0, and LDA adds nothing.
  ASSERT_EQ(charge.instructions.size(), 2u);
  EXPECT_EQ(charge.instructions[1].retournenom(), "STOP");
}

TEST(Lecture, StopDernierMotGardeLeTamponDOperande) {
  // A read that finds no word leaves its buffer as it was: the STOP entry
  // keeps the operand read before it, which nothing uses. The origin is read
  // into the same buffer; the header word is not.
  const struct {
    // Each source ends on the word STOP itself, so the read of its operand finds nothing.
    // `operande` is the last word that went through the operand buffer, or the empty string when
    // there was none, as in the last row.
    const char* source;
    const char* operande;
  } cas[] = {{"DIRECTIVES M ORG 7 PROG SET #1 STOP", "#1"},
             {"DIRECTIVES M ORG 7 PROG STOP", "7"},
             {"A SET #1 LDA X STOP", "X"},
             {"A STOP", ""}};
  for (const auto& c : cas) {
    const Charge charge = charger(c.source);
    // A final STOP without an operand still completes the load, whereas another mnemonic in that
    // place is an error, as the row OperandeManquant of the truncated sources shows.
    ASSERT_TRUE(charge.complet) << c.source;
    ASSERT_FALSE(charge.instructions.empty());
    EXPECT_EQ(charge.instructions.back().retournenom(), "STOP") << c.source;
    EXPECT_EQ(charge.instructions.back().retournearg(), c.operande) << c.source;
    EXPECT_EQ(charge.lignes.back().argument, 0u) << c.source;
    EXPECT_EQ(charge.erreur, "") << c.source;
  }
}

TEST(Lecture, MotsAChevalSurDeuxLecturesDuFlux) {
  // The source is read 64 KiB at a time: a word may start before the end of
  // a block and end in the next, or be longer than a block, and a mnemonic
  // may end a block whose next one holds its operand.
  const std::size_t bloc = 1 << 16;
  // Three blocks and five bytes long, so wherever the operand starts it covers at least two whole
  // blocks and must be put together from several reads.
  const std::string long_(3 * bloc + 5, 'x');
  // `debut` is the offset of the S of SET, the first block holding offsets 0 to bloc - 1. At bloc
  // - 5 the cut falls inside #1, at bloc - 4 just before it, at bloc - 3 right after SET, at bloc
  // - 2 and bloc - 1 inside SET. The last two values put the whole mnemonic in the next block.
  for (const std::size_t debut :
       {bloc - 5, bloc - 4, bloc - 3, bloc - 2, bloc - 1, bloc, bloc + 1}) {
    std::string source = "A";
    // Fills offsets 1 to debut - 1 with blanks, so that the next word appended lands exactly at
    // offset `debut`. A line break at each multiple of 100 makes the line count depend on blanks
    // spread over the whole block.
    for (std::size_t i = 1; i < debut; ++i) {
      source += i % 100 == 0 ? '\n' : ' ';
    }
    // One line plus the number of line breaks among offsets 1 to debut - 1. For debut = 65531 that
    // is 1 + 65530 / 100 = 656, with integer division.
    const std::size_t ligne = 1 + (debut - 1) / 100;
    source += "SET #1\nLDA " + long_ + "\nSTOP 0";
    const Charge charge = charger(source);
    ASSERT_TRUE(charge.complet) << debut;
    ASSERT_EQ(charge.instructions.size(), 3u) << debut;
    EXPECT_EQ(charge.instructions[0].retournenom(), "SET") << debut;
    EXPECT_EQ(charge.instructions[0].retournearg(), "#1") << debut;
    EXPECT_EQ(charge.instructions[1].retournearg(), long_) << debut;
    // The last operand has no blank after it, so the end of the source must end the word just as a
    // blank would.
    EXPECT_EQ(charge.instructions[2].retournearg(), "0") << debut;
    // Line counting has to survive the refills: SET is on the line computed above, and the operand
    // of LDA and the mnemonic STOP follow one and two lines further on.
    EXPECT_EQ(charge.lignes[0].nom, ligne) << debut;
    EXPECT_EQ(charge.lignes[1].argument, ligne + 1) << debut;
    EXPECT_EQ(charge.lignes[2].nom, ligne + 2) << debut;
  }
}

// With a small buffer, the refills fall everywhere: in the mnemonic, in the
// blanks around it, and in an operand longer than the buffer.
TEST(Lecture, MotsAChevalSurChaqueRemplissageDUnPetitTampon) {
  // A size of 1 leaves no two characters of a word in the same buffer, 2 and 3 cut LDA at varying
  // places, and 7 can hold a mnemonic with its blanks.
  for (const std::size_t taille :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
    // Longer than three buffers for each size, for example 23 characters with a buffer of 7.
    const std::string long_(3 * taille + 2, 'x');
    // LDA starts at offset decalage + 2, so the loop moves it over 2 * taille + 2 consecutive
    // offsets. That is more than two full buffer lengths, which brings the start of the word to
    // each position in the buffer.
    for (std::size_t decalage = 0; decalage <= 2 * taille + 1; ++decalage) {
      const std::string source = "A" + std::string(decalage + 1, ' ') + "LDA " + long_ + "\nSTOP 0";
      const Charge charge = charger(source, taille);
      // The size and the shift are printed with each failure, since the same checks run for many
      // pairs and the pair is needed to reproduce one.
      ASSERT_TRUE(charge.complet) << taille << "/" << decalage;
      ASSERT_EQ(charge.instructions.size(), 2u) << taille << "/" << decalage;
      EXPECT_EQ(charge.instructions[0].retournenom(), "LDA") << taille << "/" << decalage;
      EXPECT_EQ(charge.instructions[0].retournearg(), long_) << taille << "/" << decalage;
      EXPECT_EQ(charge.instructions[1].retournenom(), "STOP") << taille << "/" << decalage;
      EXPECT_EQ(charge.instructions[1].retournearg(), "0") << taille << "/" << decalage;
      // Columns count from 1. The A and the decalage + 1 blanks take columns 1 to decalage + 2, so
      // LDA starts at decalage + 3; with decalage = 0 the line is "A LDA ..." and the column is 3.
      EXPECT_EQ(charge.lignes[0].placeNom(), (Place{1, decalage + 3})) << taille << "/" << decalage;
      EXPECT_EQ(charge.lignes[1].placeArgument(), (Place{2, 6})) << taille << "/" << decalage;
      EXPECT_EQ(charge.sortie, "A\n");
    }
  }
}

TEST(Lecture, MotsGardesOctetPourOctet) {
  // The length is given explicitly because the literal contains a null byte: built from the bare
  // pointer, the string would stop there and lose the z.
  const std::string bizarre("\x01\xff\xc3\xa9#\0z", 7);
  const Charge charge = charger("A " + bizarre + " " + bizarre + " STOP");
  ASSERT_TRUE(charge.complet);
  ASSERT_EQ(charge.instructions.size(), 2u);
  // Both sides are compared over their full length, so the null byte neither separates words nor
  // ends one, and bytes that are not valid UTF-8 come through unchanged.
  EXPECT_EQ(charge.instructions[0].retournenom(), bizarre);
  EXPECT_EQ(charge.instructions[0].retournearg(), bizarre);
  EXPECT_EQ(charge.sortie, "A\n");
}

TEST(Lecture, CommentaireDansLesDirectives) {
  const struct {
    const char* ligne;
    // The line, the column and the text of the one warning, after "New.asm:".
    const char* avertissement;
  } cas[] = {
      {"; the counter",
       "2:1: warning: ; does not start a comment: the language has no comments, so the machine "
       "reads ; as a symbol, the as its directive word and counter as its number"},
      {"X // 10",
       "2:3: warning: // does not start a comment: the language has no comments, so the machine "
       "reads X as "
       "a symbol, // as its directive word and 10 as its number"},
      // The number's own warning would only repeat it.
      {"X VAR ;x",
       "2:7: warning: ;x does not start a comment: the language has no comments, so the machine "
       "reads X as "
       "a symbol, VAR as its directive word and ;x as its number"},
      {"# # #",
       "2:1: warning: # does not start a comment: the language has no comments, so the machine "
       "reads # as a symbol, # as its directive word and # as its number"},
      {"X VAR #5", "2:7: warning: X VAR #5: #5 is not a number; the machine reads it as 0"},
      {"X VAR 10", nullptr},
  };
  for (const auto& c : cas) {
    // The line under test stands between the section's first word and the ORG line, hence the
    // positions starting with 2 in the expected texts. The column is that of the word blamed: 7
    // for the third word of "X VAR ;x".
    const Charge charge =
        charger(std::string("DIRECTIVES\n") + c.ligne + "\nMAIN ORG 100\nPROG\nSTOP 0\n");
    EXPECT_TRUE(charge.complet) << c.ligne;
    // A line that looks like a comment is still stored as a directive: the warning changes nothing
    // in what is loaded.
    ASSERT_EQ(charge.directives.taille(), 1u) << c.ligne;
    // A null `avertissement` means that nothing at all may be written. Otherwise the one warning
    // must be the complete error output, so a second one about the same line would fail the test.
    const std::string attendu =
        c.avertissement == nullptr ? "" : std::string("New.asm:") + c.avertissement + "\n";
    EXPECT_EQ(charge.erreur, attendu) << c.ligne;
  }
}

TEST(Lecture, ProgManquantDansUneSourceComplete) {
  // LDA X read as the header and the start of the next line, DUMP's
  // missing operand setting the words right again.
  const Charge charge = charger("DIRECTIVES\nX VAR 1\nM ORG 0\nLDA X\nDUMP\nSTOP 0\n");
  // LDA becomes the header, X pairs with DUMP, and STOP 0 falls back into step, so the end is
  // found even though the words were shifted.
  ASSERT_TRUE(charge.complet);
  // X takes DUMP from the following line, which in other sources brings a warning about a missing
  // operand. Here only the cause is reported.
  EXPECT_EQ(charge.erreur,
            "New.asm:4:1: warning: PROG is missing before LDA: the machine takes LDA "
            "as the header word, so the words after it pair up one place off\n");
}

// A first word that looks like a comment, or that was meant as DIRECTIVES,
// is said, and nothing after it: the student's directive lines are read as
// instruction lines, and each entry's step is silent in a run too.
TEST(Lecture, LePremierMotEnCauseTaitLaSuite) {
  const struct {
    const char* source;
    // The one warning, after "New.asm:1:1: warning: "; none for a first word
    // that is no cause.
    const char* avertissement;
  } cas[] = {
      {"# exercice 3\nDIRECTIVES\nX VAR 17\nMAIN ORG 100\nPROG\nLDA X\nSTOP 0\n",
       "# does not start a comment: the language has no comments, so # is the first word, not "
       "DIRECTIVES; the source has no DIRECTIVES section and its words are read as instruction "
       "lines"},
      {";exercice\nDIRECTIVES\nX VAR 17\nMAIN ORG 100\nPROG\nLDA X\nSTOP 0\n",
       ";exercice does not start a comment: the language has no comments, so ;exercice is the "
       "first word, not DIRECTIVES; the source has no DIRECTIVES section and its words are read "
       "as instruction lines"},
      {"directives\nx var 1\nMAIN org 3\nstop 0\nSTOP 0\n",
       "directives is not DIRECTIVES (keywords are upper case), so the source has no DIRECTIVES "
       "section and its words are read as instruction lines"},
      {"DIRECTIVE\nX VAR 17\nMAIN ORG 100\nLDA X\nSTOP 0\n",
       "DIRECTIVE is not DIRECTIVES, so the source has no DIRECTIVES section and its words are "
       "read as instruction lines"},
      // Any other first word is only echoed, and the steps say what they
      // would.
      {"PROGRAMME\nSET 42\nLDA\nX STOP 0\n", nullptr},
  };
  for (const auto& c : cas) {
    const Charge charge = charger(c.source);
    // The sources are built so that the words pair up again before the last line. In the third
    // one, the lower-case stop is read as an ordinary mnemonic and only the upper-case STOP ends
    // the load.
    ASSERT_TRUE(charge.complet) << c.source;
    // Without this check, the loop over the entries at the end would pass on an empty list.
    ASSERT_FALSE(charge.lignes.empty()) << c.source;
    // The expected text in this branch belongs to the one row without a cause, PROGRAMME. Another
    // row with a null `avertissement` would need the same warning or a text of its own.
    if (c.avertissement == nullptr) {
      EXPECT_EQ(charge.erreur,
                "New.asm:3:1: warning: LDA on line 3 takes its operand from line 4 (X); "
                "is an operand missing?\n");
    } else {
      // Comparing the complete output also proves the silence: the misread directive lines must
      // not add their own warnings after the first one.
      EXPECT_EQ(charge.erreur, std::string("New.asm:1:1: warning: ") + c.avertissement + "\n");
    }
    for (const LignesInstruction& lignes : charge.lignes) {
      // `muette` is set on all the entries or on none, depending on whether the first word was
      // blamed. It carries the silence beyond the load, as the load itself has no further output
      // to show it.
      EXPECT_EQ(lignes.muette, c.avertissement != nullptr) << c.source << ", line " << lignes.nom;
    }
  }
}

// The entries whose mnemonic stands on a line whose first word looks like
// a comment, wherever the line begins.
TEST(Lecture, LesEntreesDesLignesQuiCommencentCommeUnCommentaire) {
  // The fifth line has five words and gives three entries: "# somme", "de 17" and "et 25". All
  // three are marked, because the flag depends on the first word of the line and not on the
  // entry's own mnemonic.
  const Charge charge = charger(
      "DIRECTIVES\nX VAR 1\nM ORG 0\nPROG\n  # somme de 17 et 25\nLDA X ; load\n-- x\nSTA X\n"
      "STOP 0\n");
  ASSERT_TRUE(charge.complet);
  const struct {
    const char* nom;
    // False for the entry ";" although it looks like a comment, because its line begins with LDA.
    // The indentation before # does not matter.
    bool ligneCommentaire;
  } attendues[] = {{"PROG", false}, {"#", true},  {"de", true},   {"et", true},   {"LDA", false},
                   {";", false},    {"--", true}, {"STA", false}, {"STOP", false}};
  // The sizes must agree before the loop, which indexes the instructions and the positions with
  // the same i as the expected table.
  ASSERT_EQ(charge.instructions.size(), std::size(attendues));
  for (std::size_t i = 0; i < std::size(attendues); ++i) {
    EXPECT_EQ(charge.instructions[i].retournenom(), attendues[i].nom);
    EXPECT_EQ(charge.lignes[i].ligneCommentaire, attendues[i].ligneCommentaire) << attendues[i].nom;
  }
}

// One source whose load must fail, with the exact output expected. `nom` also becomes the suffix
// of the test name, so it must be unique in the suite and made of letters, digits or underscores.
struct CasTronque {
  const char* nom;
  std::string source;
  // The echo shows how far the reading got: empty when there is no word, one line when it ended
  // inside the directive section, and an extra empty line once the ORG line was complete.
  std::string sortie;
  // The line, the column (when the diagnostic has one), severity and text
  // of the diagnostic, after "New.asm:".
  std::string erreur;
  // The warning lines written before it, whole.
  std::string avertissements = "";
};

// GoogleTest finds this function through the type of its argument and uses it to show the
// parameter. Printing only the name keeps long sources out of the test listings and failure
// messages.
void PrintTo(const CasTronque& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class SourceTronquee : public testing::TestWithParam<CasTronque> {};

TEST_P(SourceTronquee, DiagnosticAvecLaLigne) {
  const CasTronque& cas = GetParam();
  const Charge charge = charger(cas.source);
  EXPECT_FALSE(charge.complet);
  EXPECT_EQ(charge.sortie, cas.sortie);
  // The fatal diagnostic comes last, after the warnings, and ends the output. The prefix
  // "New.asm:" is added here, whereas `avertissements` must contain its own prefixes and line
  // breaks.
  EXPECT_EQ(charge.erreur, cas.avertissements + "New.asm:" + cas.erreur + "\n");
}

const std::string enTete = "DIRECTIVES\nX VAR 10\nMAIN ORG 100\n";

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceTronquee,
    testing::Values(
        CasTronque{"Vide", "", "", "1: error: the source holds no word"},
        CasTronque{"BlancsSeuls", " \t\r\n \n", "", "2: error: the source holds no word"},
        CasTronque{"BlancsSansFinDeLigne", "\n\n  ", "", "3: error: the source holds no word"},
        CasTronque{"DirectivesSeules", "DIRECTIVES\n", "DIRECTIVES\n",
                   "1:1: error: ended inside the DIRECTIVES section, before the ORG line that ends "
                   "it (such as "
                   "MAIN ORG 100)"},
        CasTronque{"DirectiveSansNombre", "DIRECTIVES\nX VAR\n\n", "DIRECTIVES\n",
                   "2:3: error: ended inside the DIRECTIVES section, before the ORG line that ends "
                   "it (such as "
                   "MAIN ORG 100)"},
        CasTronque{"SansLigneOrg", "DIRECTIVES\nX VAR 10\nY VAR 11\n", "DIRECTIVES\n",
                   "3:7: error: ended inside the DIRECTIVES section, before the ORG line that ends "
                   "it (such as "
                   "MAIN ORG 100)"},
        CasTronque{"OrgSansOrigine", "DIRECTIVES\nMAIN ORG\n", "DIRECTIVES\n",
                   "2:6: error: ended on the ORG line, before the origin"},
        CasTronque{"SansEnTete", enTete, "DIRECTIVES\n\n",
                   "3:10: error: ended after the ORG line, before the program header"},
        CasTronque{"SansStop", enTete + "PROG\nLDA X\n\n\n", "DIRECTIVES\n\n",
                   "5:5: error: ended before the STOP instruction; add a line STOP 0 at the "
                   "end of the source"},
        CasTronque{"OperandeManquant", enTete + "PROG\nSET #1\nLDA", "DIRECTIVES\n\n",
                   "6:1: error: LDA has no operand"},
        CasTronque{"SansDirectives", "SET #1\nADD", "SET\n",
                   "2:1: error: ended before the STOP instruction; add a line STOP 0 at the "
                   "end of the source",
                   "New.asm:1:5: warning: #1 on line 1 takes its operand "
                   "from line 2 (ADD); is an operand missing?\n"},
        CasTronque{"StopMinusculeNeTerminePas", "A stop 0", "A\n",
                   "1:3: error: stop is not STOP (mnemonics are upper case), so the source "
                   "ended before its STOP instruction"},
        CasTronque{"StopAUneLettrePres", "A STO 0\nADD 1\n", "A\n",
                   "1:3: error: STO is not STOP, so the source ended before its STOP "
                   "instruction"},
        CasTronque{"StopAuxLettresEchangees", "A SOTP 0\nADD 1\n", "A\n",
                   "1:3: error: SOTP is not STOP, so the source ended before its STOP "
                   "instruction"},
        CasTronque{"StopPrisCommeOperande", enTete + "PROG\nLDA X\nDUMP\nSTOP 0\n",
                   "DIRECTIVES\n\n",
                   "6:1: error: DUMP took STOP, on line 7, as its operand, so the source ended "
                   "before its STOP instruction"},
        CasTronque{"StopPrisCommeOperandeSurLaMemeLigne", "A LDA STOP\n", "A\n",
                   "1:3: error: LDA took STOP as its operand, so the source ended before its "
                   "STOP instruction"},
        // The first line out of place is said; the rest only
        // follows from it.
        CasTronque{"DecalageEnChaine", enTete + "PROG\nLDA\nSTA X\nDUMP X\nSTOP 0\n",
                   "DIRECTIVES\n\n",
                   "7:6: error: X took STOP, on line 8, as its operand, so the source ended "
                   "before its STOP instruction",
                   "New.asm:5:1: warning: LDA on line 5 takes its operand "
                   "from line 6 (STA); is an operand missing?\n"},
        CasTronque{"DirectiveSansSonNombre", "DIRECTIVES\nX VAR\nY VAR 1\nM ORG 0\n",
                   "DIRECTIVES\n",
                   "4:7: error: ended inside the DIRECTIVES section, before the ORG line that ends "
                   "it (such as "
                   "MAIN ORG 100)",
                   "New.asm:2:1: warning: directive line X VAR Y starts on "
                   "line 2 and ends on line 3; is a word missing?\n"},
        CasTronque{"OrgAUneLettrePres", "DIRECTIVES\nX VAR 1\nMAIN ORGG 100\nPROG\nLDA X\nSTOP 0\n",
                   "DIRECTIVES\n",
                   "6:6: error: ended inside the DIRECTIVES section, before the ORG line that ends "
                   "it (such as "
                   "MAIN ORG 100)",
                   "New.asm:3:6: warning: ORGG is not ORG, so this line does "
                   "not end the DIRECTIVES section\n"},
        CasTronque{"OrgAuxLettresEchangees", "DIRECTIVES\nX VAR 1\nMAIN OGR 100\nPROG\n",
                   "DIRECTIVES\n",
                   "4:1: error: ended inside the DIRECTIVES section, before the ORG line that ends "
                   "it (such as MAIN ORG 100)",
                   "New.asm:3:6: warning: OGR is not ORG, so this line does "
                   "not end the DIRECTIVES section\n"},
        CasTronque{"OrgEnMinuscules", "DIRECTIVES\nX VAR 1\nM org 0\nPROG\n", "DIRECTIVES\n",
                   "4:1: error: ended inside the DIRECTIVES section, before the ORG line that ends "
                   "it (such as "
                   "MAIN ORG 100)",
                   "New.asm:3:3: warning: org is not ORG (keywords are upper "
                   "case), so this line does not end the DIRECTIVES section\n"},
        // A word that starts like a comment is read as a mnemonic.
        CasTronque{"CommentairePrendLeStop", "A SET #1 ;\nSTOP 0\n", "A\n",
                   "1:10: error: ; is not an instruction: the language has no comments, so the "
                   "machine reads ; as a mnemonic and STOP, on line 2, as its operand, and the "
                   "source ended before its STOP instruction"},
        CasTronque{"CommentairePrendLeStopSurSaLigne", "A SET #1 // STOP 0\n", "A\n",
                   "1:10: error: // is not an instruction: the language has no comments, so the "
                   "machine reads // as a mnemonic and STOP, on line 1, as its operand, and the "
                   "source ended before its STOP instruction"},
        CasTronque{"CommentaireDecale", enTete + "PROG\nDUMP X ; show X\nSTOP 0\n",
                   "DIRECTIVES\n\n",
                   "5:8: error: ; is not an instruction: the language has no comments, so the "
                   "machine reads ; as a mnemonic and show as its operand, the words after them "
                   "are shifted by one, and X took STOP, on line 6, as its operand, so the source "
                   "ended before its STOP instruction"},
        CasTronque{"CommentaireSeulSurSaLigneDecale", enTete + "PROG\n#\nLDA X\nSTOP 0\n",
                   "DIRECTIVES\n\n",
                   "5:1: error: # is not an instruction: the language has no comments, so the "
                   "machine reads # as a mnemonic and LDA as its operand, the words after them "
                   "are shifted by one, and X took STOP, on line 7, as its operand, so the source "
                   "ended before its STOP instruction"},
        CasTronque{"EnTeteCommentaireDecale",
                   "DIRECTIVES\nX VAR 10\nMAIN ORG 100 ; the start\nPROG\nLDA X\nSTOP 0\n",
                   "DIRECTIVES\n\n",
                   "3:14: error: the header word is ;, not PROG: the language has no comments, so "
                   "the words after it are shifted by one, and X took STOP, on line 6, as its "
                   "operand, so the source ended before its STOP instruction"},
        // A comment whose words pair up shifts nothing: the mistake is
        // elsewhere, and the comment's own step comes before it.
        CasTronque{"CommentaireSansDecalage", enTete + "PROG\nLDA X ; load\nDUMP\nSTOP 0\n",
                   "DIRECTIVES\n\n",
                   "6:1: error: DUMP took STOP, on line 7, as its operand, so the source ended "
                   "before its STOP instruction",
                   "New.asm:5:7: warning: ; is not an instruction: the language has no "
                   "comments, so the machine reads ; as a mnemonic and load as its operand; this "
                   "step does nothing\n"},
        // PROG left out: the first instruction is the header, every word
        // after it one place off, and only what comes before it holds.
        CasTronque{
            "ProgManquantStopPris", "DIRECTIVES\nX VAR 10\nMAIN ORG 100\nLDA X\nSTA X\nSTOP 0\n",
            "DIRECTIVES\n\n",
            "4:1: error: PROG is missing before LDA: the machine took LDA as the header word, "
            "so the words after it pair up one place off and X took STOP, on line 6, as "
            "its operand; the source ended before its STOP instruction"},
        CasTronque{
            "ProgManquantSansStop", "DIRECTIVES\nX VAR five\nMAIN ORG 100\nLDA X\nSTA X\n",
            "DIRECTIVES\n\n",
            "4:1: error: PROG is missing before LDA: the machine took LDA as the header word, "
            "so the words after it pair up one place off and the source ended before its "
            "STOP instruction",
            "New.asm:2:7: warning: X VAR five: five is not a number; the machine "
            "reads it as 0\n"},
        // The ORG line left out: the section runs on into the program.
        CasTronque{"OrgManquantAvantProg",
                   "DIRECTIVES\nX VAR five\nX VAR 2\nPROG\nLDA X\nSTA X\nSTOP 0\n", "DIRECTIVES\n",
                   "4:1: error: no ORG line ends the DIRECTIVES section before PROG, so the source "
                   "ended inside it; an ORG line such as MAIN ORG 100 ends the section and gives "
                   "the origin",
                   "New.asm:2:7: warning: X VAR five: five is not a number; the machine "
                   "reads it as 0\nNew.asm:3:1: warning: X is defined twice, on lines 2 "
                   "and 3: LDA and DUMP read the one on line 3, and STA stores into the words of "
                   "both\n"},
        CasTronque{"OrgManquantLesLignesApresNeComptentPas",
                   "DIRECTIVES\nX VAR 1\nPROG\nLDA X\nX VAR five\n", "DIRECTIVES\n",
                   "3:1: error: no ORG line ends the DIRECTIVES section before PROG, so the source "
                   "ended inside it; an ORG line such as MAIN ORG 100 ends the section and gives "
                   "the origin"},
        CasTronque{"OrgManquantDansLaLigneInachevee", "DIRECTIVES\nX VAR 1\nY PROG\n",
                   "DIRECTIVES\n",
                   "3:3: error: no ORG line ends the DIRECTIVES section before PROG, so the source "
                   "ended inside it; an ORG line such as MAIN ORG 100 ends the section and gives "
                   "the origin"},
        // A comment-like word that shifted the ORG line is said at its
        // place, instead of a missing ORG line; what comes before it holds.
        CasTronque{"CommentaireDecaleLaLigneOrg",
                   "DIRECTIVES\nX VAR five\n# valeur\nD ORG 100\nPROG\nLDA X\nSTOP 0\n",
                   "DIRECTIVES\n",
                   "3:1: error: # does not start a comment: the language has no comments, so the "
                   "machine reads # valeur D as a directive line and the words after it are "
                   "shifted: ORG, on line 4, is not read as the directive word of an ORG line, "
                   "and the source ended inside the DIRECTIVES section",
                   "New.asm:2:7: warning: X VAR five: five is not a number; the machine "
                   "reads it as 0\n"},
        // A line out of place before the comment is the first mistake.
        CasTronque{"CommentaireApresUneLigneDecalee", "DIRECTIVES\nX VAR\n; a b\nD ORG 100\nPROG\n",
                   "DIRECTIVES\n",
                   "5:1: error: no ORG line ends the DIRECTIVES section before PROG, so the source "
                   "ended inside it; an ORG line such as MAIN ORG 100 ends the section and gives "
                   "the origin",
                   "New.asm:2:1: warning: directive line X VAR ; starts on line 2 and "
                   "ends on line 3; is a word missing?\n"},
        // A first word named as the cause leaves out what follows it.
        CasTronque{"PremierMotCommentaire",
                   "# exercice\nDIRECTIVES\nX VAR 1\nM ORG 0\nPROG\nSTOP 0\n", "#\n",
                   "5:1: error: PROG took STOP, on line 6, as its operand, so the source ended "
                   "before its STOP instruction",
                   "New.asm:1:1: warning: # does not start a comment: the language has "
                   "no comments, so # is the first word, not DIRECTIVES; the source has no "
                   "DIRECTIVES section and its words are read as instruction lines\n"},
        // The words of a line that starts like a comment name no STOP.
        CasTronque{
            "StopDUneLigneCommentee", "A\nSET #1\n# we stop here\n", "A\n",
            "3:11: error: ended before the STOP instruction; add a line STOP 0 at the end of "
            "the source",
            "New.asm:3:1: warning: # is not an instruction: the language has no "
            "comments, so the machine reads # as a mnemonic and we as its operand; this "
            "step does nothing\nNew.asm:3:6: warning: stop is not an "
            "instruction; this step does nothing\n"},
        // The warnings of one line in the order of their columns: the step
        // of SET before the line out of place after it.
        CasTronque{"LesAvertissementsDansLOrdreDesColonnes", "A\nSET 42 LDA\nX\nDUMP\nSTOP 0\n",
                   "A\n",
                   "4:1: error: DUMP took STOP, on line 5, as its operand, so the source ended "
                   "before its STOP instruction",
                   "New.asm:2:5: warning: SET 42 loads 2: the first character is "
                   "dropped; write SET #42\nNew.asm:2:8: warning: LDA on line 2 takes "
                   "its operand from line 3 (X); is an operand missing?\n"},
        CasTronque{"UnCommentaireAvantSaLigneDecalee", "DIRECTIVES\nX //\n10 Y VAR 1\nM ORG 0\n",
                   "DIRECTIVES\n\n",
                   "4:7: error: ended after the ORG line, before the program header",
                   "New.asm:2:1: warning: directive line X // 10 starts on line 2 and "
                   "ends on line 3; is a word missing?\nNew.asm:2:3: warning: // does "
                   "not start a comment: the language has no comments, so the machine reads X as "
                   "a symbol, // as its directive word and 10 as its number\n"},
        // The steps before the place where the words start to shift say
        // what they would say in a run; those after it do not.
        CasTronque{"EtapesAvantLeDecalage", enTete + "PROG\nlda X\nLDA Y\nSET 5\nDUMP\nSTOP 0\n",
                   "DIRECTIVES\n\n",
                   "8:1: error: DUMP took STOP, on line 9, as its operand, so the source ended "
                   "before its STOP instruction",
                   "New.asm:5:1: warning: lda is not an instruction (mnemonics are "
                   "upper case: LDA)\nNew.asm:6:5: warning: LDA Y: no directive defines "
                   "Y, so D0 is unchanged\nNew.asm:7:5: warning: SET 5 loads 0: the "
                   "first character is dropped; write SET #5\n"},
        CasTronque{"RienDesEtapesDecalees", enTete + "PROG\nlda X\nLDA\nDump X\nSTOP 0\n",
                   "DIRECTIVES\n\n",
                   "7:6: error: X took STOP, on line 8, as its operand, so the source ended before "
                   "its STOP instruction",
                   "New.asm:5:1: warning: lda is not an instruction (mnemonics are "
                   "upper case: LDA)\nNew.asm:6:1: warning: LDA on line 6 takes its "
                   "operand from line 7 (Dump); is an operand missing?\n"},
        // One word per line: the shift shows where an operand is a
        // mnemonic that no directive defines.
        CasTronque{"MnemoniqueEnOperande",
                   "DIRECTIVES\nX VAR 1\nSTA VAR 2\nM ORG "
                   "0\nPROG\nlda\nX\nLDA\nSTA\nDUMP\nADD\nX\nSTOP\n0\n",
                   "DIRECTIVES\n\n",
                   "12:1: error: X took STOP, on line 13, as its operand, so the source ended "
                   "before its STOP instruction",
                   "New.asm:6:1: warning: lda is not an instruction (mnemonics are "
                   "upper case: LDA)\n"},
        CasTronque{"EnTeteAutreAvantLaFin", "DIRECTIVES\nX VAR 1\nM ORG 0\nDEBUT\nLDA X\n",
                   "DIRECTIVES\n\n",
                   "5:5: error: ended before the STOP instruction; add a line STOP 0 at the "
                   "end of the source",
                   "New.asm:4:1: warning: the header word is DEBUT, not PROG; this step "
                   "does nothing\n"},
        CasTronque{"MnemoniqueIllisible", "A\n\x01\xff\\", "A\n",
                   "2:1: error: \\x01\\xff\\x5c has no operand"},
        CasTronque{"MnemoniqueTresLong", "A " + std::string(100, 'M'), "A\n",
                   "1:3: error: " + std::string(40, 'M') + "... has no operand"}),
    [](const testing::TestParamInfo<CasTronque>& info) { return info.param.nom; });

// A read cut short by a stop request ends the reading without a word,
// wherever it falls: the stop is all there is to say.
TEST(Lecture, UneLectureInterrompueParUnArretNeDitRien) {
  // `lu` is what the stream delivers before the interruption, and `sortie` the echo already
  // written by then. The rows stop before the first word, within a directive line, on the ORG
  // line, before the header, before an operand and within UTF-16 text.
  const struct {
    std::string lu;
    std::string sortie;
  } cas[] = {{"", ""},
             {"DIRECTIVES\nX VAR", "DIRECTIVES\n"},
             {"DIRECTIVES\nMAIN ORG", "DIRECTIVES\n"},
             {"DIRECTIVES\nMAIN ORG 0\n", "DIRECTIVES\n\n"},
             {"DIRECTIVES\nMAIN ORG 0\nPROG\nLDA", "DIRECTIVES\n\n"},
             {"A STOP", "A\n"},
             {"\xFF\xFE" + std::string("A\0 \0S\0", 6), "A\n"}};
  for (const auto& c : cas) {
    std::size_t donnes = 0;
    // Stands in for a stream: it hands out the next bytes of `lu`, at most n at a time, and once
    // they are used up returns 0 with `erreur` set to EINTR. That code is the only difference from
    // an ordinary end of source. The captures are by reference, so `donnes` keeps its value
    // between calls.
    const LectureOctets interrompue = [&](char* octets, std::size_t n, int& erreur) {
      // `donnes` grows only by what was copied and so never passes the size of `lu`, which keeps
      // this unsigned subtraction from wrapping around.
      const std::size_t pris = std::min(n, c.lu.size() - donnes);
      c.lu.copy(octets, pris, donnes);
      donnes += pris;
      if (pris == 0) {
        erreur = EINTR;
      }
      return pris;
    };
    CaptureRun run;
    // With a buffer of 3, the longer rows need several successful reads before the interrupted
    // one, so the failure arrives in the middle of the work and not on the first call.
    Lecture lecteur(run.contexte, 3);
    TableDirectives directives;
    std::vector<Instruction> instructions;
    // "A STOP" is a complete load when the source really ends there, but not here: after an
    // interruption the missing operand cannot be taken as absent.
    EXPECT_FALSE(lecteur.charger(interrompue, directives, instructions))
        << testing::PrintToString(c.lu);
    // What was echoed before the interruption stays. PrintToString makes the control and null
    // bytes of the UTF-16 row visible in a failure message.
    EXPECT_EQ(run.sortie(), c.sortie) << testing::PrintToString(c.lu);
    // Neither an early-end error nor the notice about UTF-16, which the last row would otherwise
    // bring, may be written.
    EXPECT_EQ(run.erreur(), "") << testing::PrintToString(c.lu);
  }
}

// The encoding is said before the warnings about the lines, whose numbers
// are those of the text, and a flaw of the UTF-16 is the diagnostic, on its
// line, after the warnings of the steps read before it, whatever the buffer.
TEST(Lecture, LeCodageEstDitAvantLesAvertissementsDesLignes) {
  const std::string avisLE =
      "simulateur: warning: New.asm: the source is UTF-16 LE; it is read as the UTF-8 text it "
      "stands for\n";
  const std::string decale =
      "New.asm:2:1: warning: LDA on line 2 takes its operand from line 3 (X); is an "
      "operand missing?\n";
  // A buffer of 1 is smaller than a two-byte UTF-16 code unit, so units are split between reads,
  // while 4 holds two of them. The messages and their order must not depend on this.
  for (const std::size_t taille : {std::size_t{1}, std::size_t{4}, LecteurMots::TAILLE_TAMPON}) {
    const Charge complet = charger(utf16("A\r\nLDA\r\nX STOP 0\r\n", true), taille);
    EXPECT_TRUE(complet.complet);
    EXPECT_EQ(complet.sortie, "A\n");
    EXPECT_EQ(complet.erreur, avisLE + decale) << "buffer of " << taille;

    const Charge impair = charger(utf16("A\nLDA X\n\nSTOP", false) + "\x30", taille);
    EXPECT_FALSE(impair.complet);
    EXPECT_EQ(impair.erreur,
              "simulateur: warning: New.asm: the source is UTF-16 BE; it is read as the UTF-8 "
              "text it stands for\nNew.asm:2:5: warning: LDA X: no directive defines "
              "X, so D0 is unchanged\nNew.asm:4:5: error: invalid UTF-16 BE: the source "
              "ends with an odd byte, half of a code unit\n")
        << "buffer of " << taille;

    // The notice about the encoding is due even when the text holds no word, and it comes before
    // the error.
    const Charge vide = charger(utf16("\r\n", true), taille);
    EXPECT_FALSE(vide.complet);
    EXPECT_EQ(vide.erreur, avisLE + "New.asm:1: error: the source holds no word\n");
  }
}

// A UTF-8 mark is no part of the first word: a DIRECTIVES section after it
// is one, and nothing is said of it.
TEST(Lecture, LaMarqueUtf8NeFaitPasPartieDuPremierMot) {
  // The mark and the word are two literals on purpose: a hexadecimal escape takes all the hex
  // digits that follow, so a D directly after \xBF would be read as part of the escape.
  const Charge charge = charger(
      "\xEF\xBB\xBF"
      "DIRECTIVES\r\nX VAR 1\r\nM ORG 0\r\nPROG\r\nSTOP 0");
  ASSERT_TRUE(charge.complet);
  // One stored directive shows that the first word was recognised as DIRECTIVES. Had the mark
  // stuck to it, the section would have been read as instruction lines.
  EXPECT_EQ(charge.directives.taille(), 1u);
  EXPECT_EQ(charge.sortie, "DIRECTIVES\n\n");
  EXPECT_EQ(charge.erreur, "");
  EXPECT_EQ(charge.lignes[0].placeNom(), (Place{4, 1}));
}

}  // namespace

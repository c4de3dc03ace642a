#include "avertissements.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagnostics_vus.h"

namespace {

// Each row gives a text, a width in bits and the fault expected in it. The bounds are tried on
// both sides, as 32767 and 32768 in 16 bits. A sign needs a digit after it, so - is not a number,
// while 1- is a number with text after it. Two faults are reported together: 99999abc has a tail
// and is also too wide, where 12abc has the tail alone.
TEST(DefautNombre, SelonCeQueLaMachineLit) {
  const struct {
    const char* texte;
    int bits;
    const char* defaut;
  } cas[] = {
      {"0", 16, ""},
      {"-32768", 16, ""},
      {"32767", 16, ""},
      {"+5", 16, ""},
      {"007", 16, ""},
      {"32768", 16, "32768 does not fit in 16 bits"},
      {"-32769", 16, "-32769 does not fit in 16 bits"},
      {"99999", 16, "99999 does not fit in 16 bits"},
      {"2147483647", 32, ""},
      {"-2147483648", 32, ""},
      {"2147483648", 32, "2147483648 does not fit in 32 bits"},
      {"-2147483649", 32, "-2147483649 does not fit in 32 bits"},
      // Far past 2^32: the digits must not wrap back into range.
      {"4294967296", 32, "4294967296 does not fit in 32 bits"},
      {"18446744073709551616", 16, "18446744073709551616 does not fit in 16 bits"},
      {"five", 16, "five is not a number"},
      {"-", 16, "- is not a number"},
      {"+-5", 16, "+-5 is not a number"},
      {"#5", 16, "#5 is not a number"},
      {"12abc", 16, "12abc has text after its digits"},
      {"1-", 32, "1- has text after its digits"},
      {"99999abc", 16, "99999abc has text after its digits, and 99999 does not fit in 16 bits"},
      {"", 16, "the number is missing"},
  };
  for (const auto& c : cas) {
    // The place has no bearing on the number; it must come back unchanged in the warning.
    const std::optional<Diagnostic> avis = avisNombre({4, 9}, "C", c.texte, c.bits);
    const std::string defaut = c.defaut;
    if (defaut.empty()) {
      EXPECT_FALSE(avis) << c.texte << " at " << c.bits;
    } else {
      // ASSERT leaves the test here when there is no warning, because the lines below dereference
      // avis.
      ASSERT_TRUE(avis) << c.texte << " at " << c.bits;
      const std::string debut = "C: " + defaut + "; the machine reads it as ";
      // The comparison stops before the value that the machine reads; the AvisNombre test checks
      // that part.
      EXPECT_EQ(texteMessage(*avis).substr(0, debut.size()), debut);
      EXPECT_EQ(avis->place, (Place{4, 9}));
      EXPECT_EQ(avis->gravite, Gravite::AVERTISSEMENT);
    }
    // The quick test that spares the text agrees with it.
    EXPECT_EQ(nombreSain(c.texte, c.bits), defaut.empty()) << c.texte << " at " << c.bits;
  }
}

TEST(AvisNombre, DitCeQueLaMachineLit) {
  // No warning becomes an empty text, so one comparison serves both outcomes.
  const auto texte = [](const std::string& contexte, const std::string& nombre, int bits) {
    const std::optional<Diagnostic> avis = avisNombre({1, 1}, contexte, nombre, bits);
    return avis ? texteMessage(*avis) : std::string();
  };
  // A number that is too wide keeps its low 16 bits, read as signed: 99999 - 2 * 65536 = -31073.
  EXPECT_EQ(texte("B VAR 99999", "99999", 16),
            "B VAR 99999: 99999 does not fit in 16 bits; the machine reads it as -31073");
  // The same rule in 32 bits: 4294967297 - 4294967296 = 1.
  EXPECT_EQ(texte("M ORG 4294967297", "4294967297", 32),
            "M ORG 4294967297: 4294967297 does not fit in 32 bits; the machine reads it as 1");
  EXPECT_EQ(texte("ADD 12abc", "12abc", 16),
            "ADD 12abc: 12abc has text after its digits; the machine reads it as 12");
  // The tail is dropped before the digits are cut to 16 bits, so the value is that of 99999 alone.
  EXPECT_EQ(texte("ADD 99999abc", "99999abc", 16),
            "ADD 99999abc: 99999abc has text after its digits, and 99999 does not fit in 16 bits; "
            "the machine reads it as -31073");
  // A missing number still has a value for the machine, 0, and the message names it.
  EXPECT_EQ(texte("SET #", "", 16), "SET #: the number is missing; the machine reads it as 0");
  EXPECT_EQ(texte("ADD -7", "-7", 16), "");
}

// A directive table as a source would give it, one directive per line from
// line 2.
class Etape : public testing::Test {
 protected:
  Etape() {
    const char* const lignes[][3] = {{"TOTAL", "VAR", "10"},  {"Compte", "VAR", "20"},
                                     {"compte", "VAR", "21"}, {"LOIN", "VAR", "1000"},
                                     {"LOIN", "VAR", "-1"},   {"LOIN", "VAR", "5"},
                                     {"TOTALE", "VAR", "30"}};
    std::size_t ligne = 2;
    for (const auto& mots : lignes) {
      directives.ajouter(Directive(mots[0], mots[1], mots[2]),
                         {{ligne, 1}, {ligne, 8}, {ligne, 12}});
      ++ligne;
    }
  }

  // The entry's mnemonic stands on line 20, column 3, its operand on line
  // 21, column 5; `ligneCommentaire` and `muette` as the reader sets them.
  std::vector<Diagnostic> etape(const std::string& nom, const std::string& argument,
                                bool enTete = false, bool ligneCommentaire = false,
                                bool muette = false) {
    const Mnemonique mnemonique = reconnaitre(nom);
    LignesInstruction lignes = LignesInstruction::depuis({20, 3}, {21, 5}, enTete);
    // Both flags are set after depuis(), which receives just the two places and the header flag.
    lignes.ligneCommentaire = ligneCommentaire;
    lignes.muette = muette;
    // The symbol is looked up only when parSymbole() accepts the mnemonic; otherwise null is
    // passed and the operand is never searched for in the table.
    return avertissementsEtape(Instruction(nom, argument), mnemonique, lignes, directives,
                               parSymbole(mnemonique) ? directives.symbole(argument) : nullptr);
  }

  // GoogleTest builds a new fixture object for each test, so a change made to the table in one
  // test would not reach the next.
  TableDirectives directives;
};

// symbolesVoisins returns indices into the directive table, in table order, and matches that
// differ by case alone shut out those a letter away. TOTL lacks one letter of TOTAL, and TOTLA
// swaps two neighbouring letters; each counts as one step. TOTALE is two steps from TOTL and is
// not listed.
TEST_F(Etape, SymbolesVoisinsDAbordParLaCasseEnsuiteParUneLettre) {
  const struct {
    const char* nom;
    std::vector<std::size_t> voisins;
  } cas[] = {
      {"total", {0}},
      {"TOTL", {0}},
      {"TOTLA", {0}},
      // Both differ from COMPTE by case only, and are a letter from COMPTES.
      {"COMPTE", {1, 2}},
      {"comptes", {1, 2}},
      // TOTAL comes first and is a letter away, but TOTALE differs only by case.
      {"totale", {6}},
      // Both a letter away: TOTAL by one letter added, TOTALE by one changed.
      {"TOTALS", {0, 6}},
      // A symbol of three directives is named once, at the first.
      {"LOIM", {3}},
      {"AUTRE", {}},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(symbolesVoisins(c.nom, directives), c.voisins) << c.nom;
  }
  // Without directives there is nothing to suggest, even for a name that the fixture's own table
  // holds.
  EXPECT_TRUE(symbolesVoisins("TOTAL", TableDirectives()).empty());
}

// One step and the warnings it should give. The last two members have defaults, so a row names
// them only when it needs them, and a row that sets muette must also spell out ligneCommentaire.
struct CasEtape {
  const char* nom;
  // For STOP its content does not matter: 0 and anything both expect silence.
  const char* argument;
  // In the header position a word other than PROG gets a single warning, which depends on what the
  // word would do there: SET and LDA run with a blank operand, STOP ends the program at once, and
  // DEBUT does nothing. The reverse is covered too, with PROG used as an ordinary step.
  bool enTete;
  std::vector<Vu> attendus;
  // The mnemonic stands on a line that starts like a comment.
  bool ligneCommentaire = false;
  // The entry only follows from a cause named while reading.
  bool muette = false;
};

TEST_F(Etape, AvertissementsDUneEtape) {
  // The rows for operands follow what each instruction reads. SET drops the first character
  // whatever it is, so 42 loads 2, $42 loads 42, and #65535 becomes 65535 - 65536 = -1. ADD reads
  // its operand whole, so the # of #5 makes it add 0. STA LOIN is warned about for addresses 1000
  // and -1, in table order, but not for 5; LDA LOIN expects no warning here for the same
  // directives.
  const CasEtape cas[] = {
      // Correct steps say nothing.
      {"SET", "#12", false, {}},
      {"SET", "#-32768", false, {}},
      {"ADD", "-4", false, {}},
      {"LDA", "TOTAL", false, {}},
      {"DUMP", "compte", false, {}},
      {"STA", "TOTAL", false, {}},
      {"STOP", "0", false, {}},
      {"STOP", "anything", false, {}},
      {"PROG", " ", true, {}},
      // Mnemonics: the near ones are named, every one at the least distance, in
      // the order of the list.
      {"NOP", "4", false, {{20, "NOP is not an instruction; this step does nothing"}}},
      {"ADDD",
       "4",
       false,
       {{20, "ADDD is not an instruction, so this step does nothing; did you mean ADD?"}}},
      {"LAD",
       "X",
       false,
       {{20, "LAD is not an instruction, so this step does nothing; did you mean LDA?"}}},
      {"lad",
       "X",
       false,
       {{20, "lad is not an instruction, so this step does nothing; did you mean LDA?"}}},
      {"STAA",
       "X",
       false,
       {{20, "STAA is not an instruction, so this step does nothing; did you mean STA?"}}},
      {"DUMB",
       "X",
       false,
       {{20, "DUMB is not an instruction, so this step does nothing; did you mean DUMP?"}}},
      {"STP",
       "X",
       false,
       {{20, "STP is not an instruction, so this step does nothing; did you mean STA or STOP?"}}},
      {"SAT",
       "X",
       false,
       {{20, "SAT is not an instruction, so this step does nothing; did you mean SET or STA?"}}},
      // Words that start like comments are read as mnemonics.
      {";",
       "load",
       false,
       {{20,
         "; is not an instruction: the language has no comments, so the machine reads ; as a "
         "mnemonic and load as its operand; this step does nothing"}}},
      {";;x",
       "y",
       false,
       {{20,
         ";;x is not an instruction: the language has no comments, so the machine reads ;;x as "
         "a mnemonic and y as its operand; this step does nothing"}}},
      {"//",
       "TOTAL",
       false,
       {{20,
         "// is not an instruction: the language has no comments, so the machine reads // as a "
         "mnemonic and TOTAL as its operand; this step does nothing"}}},
      {"#",
       "#",
       false,
       {{20,
         "# is not an instruction: the language has no comments, so the machine reads # as a "
         "mnemonic and # as its operand; this step does nothing"}}},
      {"#x",
       "y",
       false,
       {{20,
         "#x is not an instruction: the language has no comments, so the machine reads #x as "
         "a mnemonic and y as its operand; this step does nothing"}}},
      {"/*",
       "x",
       false,
       {{20,
         "/* is not an instruction: the language has no comments, so the machine reads /* as "
         "a mnemonic and x as its operand; this step does nothing"}}},
      {"--",
       "x",
       false,
       {{20,
         "-- is not an instruction: the language has no comments, so the machine reads -- as "
         "a mnemonic and x as its operand; this step does nothing"}}},
      {"%x",
       "y",
       false,
       {{20,
         "%x is not an instruction: the language has no comments, so the machine reads %x as "
         "a mnemonic and y as its operand; this step does nothing"}}},
      {"#5", "x", false, {{20, "#5 is not an instruction; this step does nothing"}}},
      {"/", "x", false, {{20, "/ is not an instruction; this step does nothing"}}},
      // The words of a line that starts like a comment were never meant as
      // mnemonics: none is suggested, and no jump is explained.
      {"et", "25", false, {{20, "et is not an instruction; this step does nothing"}}, true},
      {"sta", "X", false, {{20, "sta is not an instruction; this step does nothing"}}, true},
      {"JMP", "3", false, {{20, "JMP is not an instruction; this step does nothing"}}, true},
      {"//",
       "x",
       false,
       {{20,
         "// is not an instruction: the language has no comments, so the machine reads // as a "
         "mnemonic and x as its operand; this step does nothing"}},
       true},
      // The same word elsewhere.
      {"et",
       "25",
       false,
       {{20, "et is not an instruction, so this step does nothing; did you mean SET?"}}},
      // The jumps and tests of other machines, in any case.
      {"JMP",
       "3",
       false,
       {{20,
         "JMP is not an instruction: this machine has no jumps or tests, and every step runs "
         "once, in order; this step does nothing"}}},
      {"bne",
       "X",
       false,
       {{20,
         "bne is not an instruction: this machine has no jumps or tests, and every step runs "
         "once, in order; this step does nothing"}}},
      {"B",
       "7",
       false,
       {{20,
         "B is not an instruction: this machine has no jumps or tests, and every step runs "
         "once, in order; this step does nothing"}}},
      {"CMP",
       "4",
       false,
       {{20,
         "CMP is not an instruction: this machine has no jumps or tests, and every step runs "
         "once, in order; this step does nothing"}}},
      {"SkipCond",
       "400",
       false,
       {{20,
         "SkipCond is not an instruction: this machine has no jumps or tests, and every step "
         "runs once, in order; this step does nothing"}}},
      // RET is a letter from SET, but a return all the same.
      {"RET",
       "0",
       false,
       {{20,
         "RET is not an instruction: this machine has no jumps or tests, and every step runs "
         "once, in order; this step does nothing"}}},
      // Near a jump is no jump.
      {"JMPS", "3", false, {{20, "JMPS is not an instruction; this step does nothing"}}},
      // A silent entry says nothing, whatever it holds.
      {"LAD", "X", false, {}, false, true},
      {"SET", "42", false, {}, false, true},
      {"DEBUT", " ", true, {}, false, true},
      {"set", "#3", false, {{20, "set is not an instruction (mnemonics are upper case: SET)"}}},
      {"Stop", "0", false, {{20, "Stop is not an instruction (mnemonics are upper case: STOP)"}}},
      {"PROG",
       "x",
       false,
       {{20, "PROG is the header word, not an instruction; this step does nothing"}}},
      // The header: one warning, whatever it would run.
      {"DEBUT", " ", true, {{20, "the header word is DEBUT, not PROG; this step does nothing"}}},
      {"//",
       " ",
       true,
       {{20,
         "the header word is //, not PROG: the language has no comments, so the machine reads "
         "// as the header word; this step does nothing"}}},
      {"prog",
       " ",
       true,
       {{20,
         "the header word is prog, not PROG (keywords are upper case); this step does "
         "nothing"}}},
      {"SET",
       " ",
       true,
       {{20,
         "the header word is SET, not PROG, so this step runs SET with a blank operand; is "
         "PROG missing?"}}},
      {"LDA",
       " ",
       true,
       {{20,
         "the header word is LDA, not PROG, so this step runs LDA with a blank operand; is "
         "PROG missing?"}}},
      {"STOP",
       " ",
       true,
       {{20, "the header word is STOP, not PROG, so the program ends at its header"}}},
      // SET.
      {"SET", "42", false, {{21, "SET 42 loads 2: the first character is dropped; write SET #42"}}},
      {"SET",
       "$42",
       false,
       {{21, "SET $42 loads 42: the first character is dropped; write SET #42"}}},
      {"SET",
       "x",
       false,
       {{21,
         "SET x loads 0: the first character is dropped; write # and a number, as in SET "
         "#42"}}},
      {"SET", "#five", false, {{21, "SET #five: five is not a number; the machine reads it as 0"}}},
      {"SET", "#", false, {{21, "SET #: the number is missing; the machine reads it as 0"}}},
      {"SET",
       "#65535",
       false,
       {{21, "SET #65535: 65535 does not fit in 16 bits; the machine reads it as -1"}}},
      // ADD.
      {"ADD", "#5", false, {{21, "ADD #5 adds 0: ADD takes a bare number; write ADD 5"}}},
      {"ADD", "#x", false, {{21, "ADD #x: #x is not a number; the machine reads it as 0"}}},
      {"ADD",
       "5x",
       false,
       {{21, "ADD 5x: 5x has text after its digits; the machine reads it as 5"}}},
      {"ADD",
       "65537",
       false,
       {{21, "ADD 65537: 65537 does not fit in 16 bits; the machine reads it as 1"}}},
      // Symbols.
      {"STA",
       "TOTL",
       false,
       {{21,
         "STA TOTL: no directive defines TOTL, so nothing is stored; did you mean TOTAL, on "
         "line 2?"}}},
      {"LDA",
       "total",
       false,
       {{21,
         "LDA total: no directive defines total, so D0 is unchanged; did you mean TOTAL, on "
         "line 2?"}}},
      {"STA",
       "TOTALS",
       false,
       {{21,
         "STA TOTALS: no directive defines TOTALS, so nothing is stored; did you mean TOTAL, on "
         "line 2, or TOTALE, on line 8?"}}},
      {"LDA",
       "COMPTE",
       false,
       {{21,
         "LDA COMPTE: no directive defines COMPTE, so D0 is unchanged; did you mean Compte, on "
         "line 3, or compte, on line 4?"}}},
      {"DUMP",
       "AUTRE",
       false,
       {{21, "DUMP AUTRE: no directive defines AUTRE, so D0 is unchanged"}}},
      // Every directive of the symbol outside memory, in table order.
      {"STA",
       "LOIN",
       false,
       {{21, "STA LOIN: address 1000 is outside memory (0 to 999); nothing stored"},
        {21, "STA LOIN: address -1 is outside memory (0 to 999); nothing stored"}}},
      {"LDA", "LOIN", false, {}},
      // Words are quoted safely.
      {"A\x01", "x", false, {{20, "A\\x01 is not an instruction; this step does nothing"}}},
  };
  for (const CasEtape& c : cas) {
    const std::vector<Diagnostic> avertissements =
        etape(c.nom, c.argument, c.enTete, c.ligneCommentaire, c.muette);
    // Whole lists are compared, so a missing, extra or misplaced warning fails the row. The flags
    // go into the failure message because some rows share their words, such as the two for et, and
    // differ in a flag alone.
    EXPECT_EQ(vus(avertissements), c.attendus)
        << c.nom << " " << c.argument << (c.enTete ? " (header)" : "")
        << (c.ligneCommentaire ? " (comment line)" : "") << (c.muette ? " (silent)" : "");
    for (const Diagnostic& avertissement : avertissements) {
      EXPECT_EQ(avertissement.gravite, Gravite::AVERTISSEMENT);
      EXPECT_EQ(avertissement.place.colonne, avertissement.place.ligne == 20 ? 3u : 5u)
          << "the word of line " << avertissement.place.ligne;
    }
  }
}

TEST(EtapeSymbole, TroisVoisinsNommesDansLOrdreDeLeursLignes) {
  TableDirectives directives;
  std::size_t ligne = 2;
  for (const char* nom : {"NB2", "AUTRE", "NB1", "NB3"}) {
    directives.ajouter(Directive(nom, "VAR", "1"), {{ligne, 1}, {ligne, 5}, {ligne, 9}});
    ++ligne;
  }
  EXPECT_EQ(vus(avertissementsEtape(Instruction("DUMP", "NB"), Mnemonique::DUMP,
                                    LignesInstruction::depuis({9, 1}, {9, 6}, false), directives,
                                    nullptr)),
            (std::vector<Vu>{{9,
                              "DUMP NB: no directive defines NB, so D0 is unchanged; did you mean "
                              "NB2, on line 2, NB1, on line 4, or NB3, on line 5?"}}));
}

}  // namespace

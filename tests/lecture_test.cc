/*
 * Checks how a source text becomes directives, an origin, instructions and their line numbers, and
 * which diagnostic is given when the text stops too soon. The first tests exercise the containers
 * alone: Directive, TableDirectives and LignesInstruction. The others go through charger(), which
 * runs one Lecture over a string and gathers its results and both output streams in a Charge. The
 * parameterized suite at the end holds the truncated sources, each with its expected output and
 * error text.
 */
#include "lecture.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"

namespace {

// The words are kept as written: the case of Var and the leading zeros of 0012 survive, and an odd
// symbol name is accepted.
TEST(Directive, RendLesMotsDansLOrdreDeLaSource) {
  const Directive directive("#x!", "Var", "0012");
  EXPECT_EQ(directive.retourneNom(), "#x!");
  EXPECT_EQ(directive.retourneInstruction(), "Var");
  EXPECT_EQ(directive.retourneAdresse(), "0012");
}

// The copy adds a second value to a symbol it shares with the original as well as a new symbol, so
// neither the list of values nor the index of names may be shared between the two tables.
TEST(TableDirectives, UneCopieNeVoitPasCeQuOnAjouteALOriginal) {
  TableDirectives originale;
  originale.ajouter(Directive("X", "VAR", "10"));
  TableDirectives copie = originale;
  copie.ajouter(Directive("X", "VAR", "20"));
  copie.ajouter(Directive("Y", "VAR", "30"));
  ASSERT_EQ(originale.taille(), 1u);
  ASSERT_NE(originale.valeurs("X"), nullptr);
  EXPECT_EQ(*originale.valeurs("X"), std::vector<std::int16_t>{10});
  EXPECT_EQ(originale.valeurs("Y"), nullptr);
  EXPECT_EQ(*copie.valeurs("X"), (std::vector<std::int16_t>{10, 20}));
}

// Numbers keep their low 16 bits, read as signed: 65536 becomes 0 and 32768 becomes -32768. A word
// without digits counts as 0. Symbols match exactly, so a and A are distinct and a trailing space
// makes a name unknown.
TEST(TableDirectives, ValeursEnSeizeBitsParSymboleExact) {
  TableDirectives table;
  table.ajouter(Directive("a", "VAR", "65536"));
  table.ajouter(Directive("A", "VAR", "32768"));
  table.ajouter(Directive("B", "VAR", "abc"));
  EXPECT_EQ(*table.valeurs("a"), std::vector<std::int16_t>{0});
  EXPECT_EQ(*table.valeurs("A"), std::vector<std::int16_t>{-32768});
  EXPECT_EQ(*table.valeurs("B"), std::vector<std::int16_t>{0});
  EXPECT_EQ(table.valeurs("A "), nullptr);
}

// Enough symbols to make the table grow several times; a lookup that kept stale positions or
// pointers would fail here.
TEST(TableDirectives, RetrouveChaqueSymboleApresQueLaTableAGrandi) {
  TableDirectives table;
  for (int i = 0; i < 300; ++i) {
    table.ajouter(Directive("S" + std::to_string(i), "VAR", std::to_string(i)));
  }
  table.ajouter(Directive("S7", "VAR", "9"));
  for (int i = 0; i < 300; ++i) {
    const std::vector<std::int16_t>* valeurs = table.valeurs("S" + std::to_string(i));
    ASSERT_NE(valeurs, nullptr) << i;
    // front() is the first value given, so S7 still yields 7 here although 9 was added after it.
    EXPECT_EQ(valeurs->front(), i);
  }
  EXPECT_EQ(*table.valeurs("S7"), (std::vector<std::int16_t>{7, 9}));
  EXPECT_EQ(table.valeurs("S300"), nullptr);
  EXPECT_EQ(table.valeurs(""), nullptr);
  EXPECT_EQ(TableDirectives().valeurs("S1"), nullptr);
}

// dernierMot is the last value that is a valid memory address, 0 to 999, and -1 when there is
// none. With 5, 1000, -1 it stays at 5 while horsMemoire records that some value fell outside. The
// test applies to the 16-bit value: 65536 has already become 0, so it counts as inside.
TEST(TableDirectives, DernierMotDeMemoireEtAdressesHorsMemoire) {
  const struct {
    std::vector<const char*> nombres;
    std::int32_t dernierMot;
    bool horsMemoire;
  } cas[] = {
      {{"5"}, 5, false},  {{"0", "999"}, 999, false}, {{"5", "1000", "-1"}, 5, true},
      {{"-1"}, -1, true}, {{"65536"}, 0, false},
  };
  for (const auto& c : cas) {
    TableDirectives table;
    // Another symbol comes first, so that a result taken from the wrong entry would show up as 3.
    table.ajouter(Directive("AUTRE", "VAR", "3"));
    for (const char* nombre : c.nombres) {
      table.ajouter(Directive("X", "VAR", nombre));
    }
    const Symbole* symbole = table.symbole("X");
    ASSERT_NE(symbole, nullptr);
    EXPECT_EQ(symbole->nom, "X");
    EXPECT_EQ(symbole->dernierMot, c.dernierMot) << c.nombres.back();
    EXPECT_EQ(symbole->horsMemoire, c.horsMemoire) << c.nombres.back();
  }
}

TEST(LignesInstruction, UneLigneAuDelaDeTrenteDeuxBitsResteLaDerniere) {
  const std::size_t plus = std::numeric_limits<std::size_t>::max();
  const struct {
    std::size_t ligne;
    std::uint32_t gardee;
  } cas[] = {
      {0, 0}, {1, 1}, {4294967294u, 4294967294u}, {4294967295u, 4294967295u}, {plus, 4294967295u}};
  for (const auto& c : cas) {
    EXPECT_EQ(LignesInstruction::compacter(c.ligne), c.gardee) << c.ligne;
  }
  if (plus > 4294967295u) {
    EXPECT_EQ(LignesInstruction::compacter(std::size_t{4294967295u} + 1), 4294967295u);
  }
}

// Everything one load produces, kept after the reader and the captures are gone.
struct Charge {
  bool complet;
  TableDirectives directives;
  std::vector<Instruction> instructions;
  std::int32_t ORG;
  std::string sortie;
  std::string erreur;
  std::vector<LignesInstruction> lignes;
};

Charge charger(const std::string& source) {
  Charge charge;
  // Both captures must be in place before the reader runs, and their contents are taken before
  // they are destroyed at the end of the function.
  Capture sortie;
  Capture erreur(Flux::ERREUR);
  Lecture lecteur;
  charge.complet = lecteur.charger(sourceTexte(source), charge.directives, charge.instructions);
  charge.ORG = lecteur.retourneORG();
  charge.lignes = lecteur.retourneLignes();
  charge.sortie = sortie.contenu();
  charge.erreur = erreur.contenu();
  return charge;
}

// The ORG line sets the origin and is not counted among the directives. After it, the header PROG
// becomes the first instruction, with a single space as its operand, which makes five entries for
// four written instructions.
TEST(Lecture, ExempleCommente) {
  const Charge charge =
      charger("DIRECTIVES\nX VAR 10\nY VAR 11\nMAIN ORG 100\nPROG\nLDA X\nSTA Y\nDUMP Y\nSTOP 0\n");
  ASSERT_TRUE(charge.complet);
  EXPECT_EQ(charge.ORG, 100);
  ASSERT_EQ(charge.directives.taille(), 2u);
  EXPECT_EQ(charge.directives[1].retourneNom(), "Y");
  EXPECT_EQ(charge.directives[1].retourneAdresse(), "11");
  ASSERT_EQ(charge.instructions.size(), 5u);
  EXPECT_EQ(charge.instructions[0].retournenom(), "PROG");
  EXPECT_EQ(charge.instructions[0].retournearg(), " ");
  EXPECT_EQ(charge.instructions[4].retournenom(), "STOP");
  EXPECT_EQ(charge.instructions[4].retournearg(), "0");
  EXPECT_EQ(charge.sortie, "DIRECTIVES\n\n");
  EXPECT_EQ(charge.erreur, "");
}

// Reading stops at the first character that is not a digit, and a word with no leading number
// gives 0. An oversized number keeps its low 32 bits: the last word is 10^29 - 1, and 10^29 leaves
// 5 * 2^29 = 2684354560 modulo 2^32, so the result is 2684354559, which is -1610612737 as a signed
// value.
TEST(Lecture, OrigineLueCommeUnNombreDecimal) {
  const struct {
    const char* mot;
    std::int32_t ORG;
  } cas[] = {{"100", 100},
             {"-5", -5},
             {"12abc", 12},
             {"abc", 0},
             {"99999999999999999999999999999", -1610612737}};
  for (const auto& c : cas) {
    // The whole source is on one line: words are separated by blanks of any kind, and line ends
    // matter only for diagnostics.
    const Charge charge = charger(std::string("DIRECTIVES M ORG ") + c.mot + " PROG STOP 0");
    EXPECT_TRUE(charge.complet) << c.mot;
    EXPECT_EQ(charge.ORG, c.ORG) << c.mot;
  }
}

// With no DIRECTIVES word, the first word is taken as a header and is not stored, so A does not
// count among the two instructions.
TEST(Lecture, MotsApresLeStopJamaisLus) {
  // The trailing words would be an incomplete line if they were read.
  const Charge charge = charger("A SET #1 STOP 0 LDA");
  ASSERT_TRUE(charge.complet);
  ASSERT_EQ(charge.instructions.size(), 2u);
  EXPECT_EQ(charge.instructions[1].retournenom(), "STOP");
}

TEST(Lecture, StopDernierMotGardeLeTamponDOperande) {
  // A read that finds no word leaves its buffer as it was: the STOP entry
  // keeps the operand read before it, which nothing uses. The origin is read
  // into the same buffer; the header word is not.
  const struct {
    const char* source;
    const char* operande;
  } cas[] = {{"DIRECTIVES M ORG 7 PROG SET #1 STOP", "#1"},
             {"DIRECTIVES M ORG 7 PROG STOP", "7"},
             {"A SET #1 LDA X STOP", "X"},
             {"A STOP", ""}};
  for (const auto& c : cas) {
    const Charge charge = charger(c.source);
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
  // Longer than three blocks, so this operand has to be assembled from several reads whatever its
  // starting offset.
  const std::string long_(3 * bloc + 5, 'x');
  // debut is the offset of the S of SET. At bloc - 5 the operand #1 is split, at bloc - 4 it opens
  // the next block, at bloc - 3 SET ends its block exactly, and at bloc - 2 and bloc - 1 the
  // mnemonic itself is split.
  for (const std::size_t debut :
       {bloc - 5, bloc - 4, bloc - 3, bloc - 2, bloc - 1, bloc, bloc + 1}) {
    std::string source = "A";
    // Pads with blanks up to offset debut, with a line end at every hundredth offset so that line
    // counting is exercised too.
    for (std::size_t i = 1; i < debut; ++i) {
      source += i % 100 == 0 ? '\n' : ' ';
    }
    const std::size_t ligne = 1 + (debut - 1) / 100;
    source += "SET #1\nLDA " + long_ + "\nSTOP 0";
    const Charge charge = charger(source);
    ASSERT_TRUE(charge.complet) << debut;
    ASSERT_EQ(charge.instructions.size(), 3u) << debut;
    EXPECT_EQ(charge.instructions[0].retournenom(), "SET") << debut;
    EXPECT_EQ(charge.instructions[0].retournearg(), "#1") << debut;
    EXPECT_EQ(charge.instructions[1].retournearg(), long_) << debut;
    EXPECT_EQ(charge.instructions[2].retournearg(), "0") << debut;
    EXPECT_EQ(charge.lignes[0].nom, ligne) << debut;
    EXPECT_EQ(charge.lignes[1].argument, ligne + 1) << debut;
    EXPECT_EQ(charge.lignes[2].nom, ligne + 2) << debut;
  }
}

TEST(Lecture, MotsGardesOctetPourOctet) {
  // The length is passed explicitly because the text contains a zero byte, where a plain C string
  // would stop. Only blanks separate words, so that byte must stay inside the word.
  const std::string bizarre("\x01\xff\xc3\xa9#\0z", 7);
  const Charge charge = charger("A " + bizarre + " " + bizarre + " STOP");
  ASSERT_TRUE(charge.complet);
  ASSERT_EQ(charge.instructions.size(), 2u);
  EXPECT_EQ(charge.instructions[0].retournenom(), bizarre);
  EXPECT_EQ(charge.instructions[0].retournearg(), bizarre);
  EXPECT_EQ(charge.sortie, "A\n");
}

// One source that ends too early and what the reader must say about it. nom also becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores.
struct CasTronque {
  const char* nom;
  std::string source;
  std::string sortie;
  // The line and text of the diagnostic, after "New.asm:".
  std::string erreur;
  // The warning lines written before it, whole.
  std::string avertissements = "";
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter, giving
// the short name instead of a dump of the structure.
void PrintTo(const CasTronque& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class SourceTronquee : public testing::TestWithParam<CasTronque> {};

TEST_P(SourceTronquee, DiagnosticAvecLaLigne) {
  const CasTronque& cas = GetParam();
  const Charge charge = charger(cas.source);
  EXPECT_FALSE(charge.complet);
  EXPECT_EQ(charge.sortie, cas.sortie);
  // The whole error stream is compared, so a warning beyond those listed fails the case too.
  EXPECT_EQ(charge.erreur, cas.avertissements + "simulateur: New.asm:" + cas.erreur + "\n");
}

const std::string enTete = "DIRECTIVES\nX VAR 10\nMAIN ORG 100\n";

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceTronquee,
    testing::Values(
        CasTronque{"Vide", "", "", "1: the source holds no word"},
        CasTronque{"BlancsSeuls", " \t\r\n \n", "", "2: the source holds no word"},
        CasTronque{"BlancsSansFinDeLigne", "\n\n  ", "", "3: the source holds no word"},
        CasTronque{"DirectivesSeules", "DIRECTIVES\n", "DIRECTIVES\n",
                   "1: ended inside the DIRECTIVES section, before the ORG line"},
        CasTronque{"DirectiveSansNombre", "DIRECTIVES\nX VAR\n\n", "DIRECTIVES\n",
                   "2: ended inside the DIRECTIVES section, before the ORG line"},
        CasTronque{"SansLigneOrg", "DIRECTIVES\nX VAR 10\nY VAR 11\n", "DIRECTIVES\n",
                   "3: ended inside the DIRECTIVES section, before the ORG line"},
        CasTronque{"OrgSansOrigine", "DIRECTIVES\nMAIN ORG\n", "DIRECTIVES\n",
                   "2: ended on the ORG line, before the origin"},
        CasTronque{"SansEnTete", enTete, "DIRECTIVES\n\n",
                   "3: ended after the ORG line, before the program header"},
        CasTronque{"SansStop", enTete + "PROG\nLDA X\n\n\n", "DIRECTIVES\n\n",
                   "5: ended before the STOP instruction"},
        CasTronque{"OperandeManquant", enTete + "PROG\nSET #1\nLDA", "DIRECTIVES\n\n",
                   "6: LDA has no operand"},
        CasTronque{"SansDirectives", "SET #1\nADD", "SET\n", "2: ended before the STOP instruction",
                   "simulateur: New.asm:1: warning: #1 on line 1 takes its operand "
                   "from line 2 (ADD); is an operand missing?\n"},
        CasTronque{"StopMinusculeNeTerminePas", "A stop 0", "A\n",
                   "1: stop is not STOP (mnemonics are upper case), so the source "
                   "ended before its STOP instruction"},
        CasTronque{"StopAUneLettrePres", "A STO 0\nADD 1\n", "A\n",
                   "1: STO is not STOP, so the source ended before its STOP "
                   "instruction"},
        CasTronque{"StopPrisCommeOperande", enTete + "PROG\nLDA X\nDUMP\nSTOP 0\n",
                   "DIRECTIVES\n\n",
                   "6: DUMP took STOP, on line 7, as its operand, so the source ended "
                   "before its STOP instruction"},
        CasTronque{"StopPrisCommeOperandeSurLaMemeLigne", "A LDA STOP\n", "A\n",
                   "1: LDA took STOP as its operand, so the source ended before its "
                   "STOP instruction"},
        // The first line out of place is said; the rest only
        // follows from it.
        CasTronque{"DecalageEnChaine", enTete + "PROG\nLDA\nSTA X\nDUMP X\nSTOP 0\n",
                   "DIRECTIVES\n\n",
                   "7: X took STOP, on line 8, as its operand, so the source ended "
                   "before its STOP instruction",
                   "simulateur: New.asm:5: warning: LDA on line 5 takes its operand "
                   "from line 6 (STA); is an operand missing?\n"},
        CasTronque{"DirectiveSansSonNombre", "DIRECTIVES\nX VAR\nY VAR 1\nM ORG 0\n",
                   "DIRECTIVES\n", "4: ended inside the DIRECTIVES section, before the ORG line",
                   "simulateur: New.asm:2: warning: directive line X VAR Y starts on "
                   "line 2 and ends on line 3; is a word missing?\n"},
        CasTronque{"OrgAUneLettrePres", "DIRECTIVES\nX VAR 1\nMAIN ORGG 100\nPROG\nLDA X\nSTOP 0\n",
                   "DIRECTIVES\n", "6: ended inside the DIRECTIVES section, before the ORG line",
                   "simulateur: New.asm:3: warning: ORGG is not ORG, so this line does "
                   "not end the DIRECTIVES section\n"},
        CasTronque{"OrgEnMinuscules", "DIRECTIVES\nX VAR 1\nM org 0\nPROG\n", "DIRECTIVES\n",
                   "4: ended inside the DIRECTIVES section, before the ORG line",
                   "simulateur: New.asm:3: warning: org is not ORG (keywords are upper "
                   "case), so this line does not end the DIRECTIVES section\n"},
        CasTronque{"MnemoniqueIllisible", "A\n\x01\xff\\", "A\n",
                   "2: \\x01\\xff\\x5c has no operand"},
        CasTronque{"MnemoniqueTresLong", "A " + std::string(100, 'M'), "A\n",
                   "1: " + std::string(40, 'M') + "... has no operand"}),
    [](const testing::TestParamInfo<CasTronque>& info) { return info.param.nom; });

}  // namespace

/*
 * Drives the interpreter one instruction at a time and checks the memory it returns, the trace it
 * writes to a captured stream and the operand left in IR. Each instruction takes a memory and
 * gives back the changed one, so a test chains calls by passing each result to the next. The
 * symbol tests share one table of directives, and the last of them compares register lines
 * computed apart with those the trace printed.
 */
#include "interpreteur.h"

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "capture.h"

namespace {

// One operand and what is made of it: convertisseurStringInt drops the first character whatever it
// is, convertisseurIntStringToInt reads from the start, and SET keeps the low 16 bits of the first
// result.
struct CasSet {
  const char* operande;
  std::int32_t convertiSansPremier;
  std::int32_t convertiEntier;
  std::int16_t D0;
};

// Without its # an operand loses a digit: "12" gives 2. Read whole, "#12" gives 0, since # starts
// no number. The long operand wraps modulo 2^32 to -834729262, whose low 16 bits are 2770.
const CasSet casSet[] = {
    {"#12", 12, 0, 12},
    {"#-7", -7, 0, -7},
    {"12", 2, 12, 2},
    {"#", 0, 0, 0},
    {"", 0, 0, 0},
    {"#+5", 5, 0, 5},
    {"#12abc", 12, 0, 12},
    {"#32768", 32768, 0, -32768},
    {"#65535", 65535, 0, -1},
    {"#65536", 65536, 0, 0},
    {"#-32769", -32769, 0, 32767},
    {"32768", 2768, 32768, 2768},
    {"#1234567890123456789012345678901234567890", -834729262, 0, 2770},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CasSet;
// failures then show the operand.
void PrintTo(const CasSet& cas, std::ostream* flux) {
  *flux << '"' << cas.operande << '"';
}

class ConversionEtSet : public testing::TestWithParam<CasSet> {};

TEST_P(ConversionEtSet, ValeurEtTrace) {
  const CasSet& cas = GetParam();
  CaptureSorties sortie;
  Interpreteur interpreteur(sortie.sortie);
  EXPECT_EQ(interpreteur.convertisseurStringInt(cas.operande), cas.convertiSansPremier);
  EXPECT_EQ(interpreteur.convertisseurIntStringToInt(cas.operande), cas.convertiEntier);

  const Memoire avant;
  // SET must leave avant at 0 and return the change in a new memory; IR keeps the operand alone,
  // without the mnemonic.
  const Memoire apres = interpreteur.SET(avant, cas.operande);
  const std::string op = cas.operande;
  EXPECT_EQ(sortie.contenu(), "Lecture Memoire\nMBR <- SET " + op + "\nIR <-  SET " + op +
                                  "\nD0 <-" + std::to_string(cas.D0) + "\n");
  EXPECT_EQ(apres.D0, cas.D0);
  EXPECT_EQ(avant.D0, 0);
  EXPECT_EQ(interpreteur.retourneIR(), op);
}

INSTANTIATE_TEST_SUITE_P(Operandes, ConversionEtSet, testing::ValuesIn(casSet));

TEST(Add, EnveloppeAuxDeuxBoutsSansRienEcrire) {
  // ADD reads its operand from the first character, so "#5" adds 0 and 12 stays 12. The sum keeps
  // 16 bits: 2147483647 has low bits worth -1, so 100 becomes 99.
  const struct {
    std::int16_t D0;
    const char* operande;
    std::int16_t resultat;
  } cas[] = {
      {12, "5", 17},   {12, "#5", 12},   {32767, "1", -32768},    {-32768, "-1", 32767},
      {0, "65537", 1}, {0, "-65536", 0}, {100, "2147483647", 99}, {-1, "99999999999999999999", -2}};
  for (const auto& c : cas) {
    CaptureSorties sortie;
    Interpreteur interpreteur(sortie.sortie);
    Memoire memoire;
    memoire.D0 = c.D0;
    const Memoire apres = interpreteur.ADD(memoire, c.operande);
    EXPECT_EQ(apres.D0, c.resultat) << c.D0 << " + " << c.operande;
    EXPECT_EQ(sortie.contenu(), "");
    EXPECT_EQ(memoire.D0, c.D0);
  }
}

TEST(Add, LaisseIrDuSetPrecedent) {
  CaptureSorties sortie;
  Interpreteur interpreteur(sortie.sortie);
  Memoire memoire = interpreteur.SET(Memoire(), "#3");
  memoire = interpreteur.ADD(memoire, "4");
  EXPECT_EQ(memoire.D0, 7);
  EXPECT_EQ(interpreteur.retourneIR(), "#3");
}

class Symboles : public testing::Test {
 protected:
  Symboles() {
    // X and x differ only in case, D stands twice, and the other values lie around the last word,
    // 999, or beyond 16 bits. LOIN is 65536 * 1000 + 999, so its low 16 bits give 999.
    directives.ajouter(Directive("X", "VAR", "100"));
    directives.ajouter(Directive("D", "VAR", "10"));
    directives.ajouter(Directive("x", "VAR", "5"));
    directives.ajouter(Directive("D", "VAR", "20"));
    directives.ajouter(Directive("GRAND", "VAR", "32768"));
    directives.ajouter(Directive("ZERO", "VAR", "65536"));
    directives.ajouter(Directive("DERNIER", "VAR", "999"));
    directives.ajouter(Directive("HORS", "VAR", "1000"));
    directives.ajouter(Directive("NEGATIF", "VAR", "-1"));
    directives.ajouter(Directive("LOIN", "VAR", "65536999"));
  }

  // Runs one STA with D0 = 7; returns the memory, checks the caller's copy.
  Memoire sta(const std::string& operande) {
    Memoire avant;
    avant.D0 = 7;
    const Memoire apres = interpreteur.STA(avant, operande, directives);
    EXPECT_EQ(avant.memoire, Memoire().memoire) << "the caller's memory changed";
    return apres;
  }

  TableDirectives directives;
  // The run whose standard output the interpreter writes to.
  CaptureSorties run;
  // Its initializer uses run.sortie, and members are built in declaration order, so run must stay
  // declared above it.
  Interpreteur interpreteur{run.sortie};
};

TEST_F(Symboles, TraceDeStaPuisLdaPuisDump) {
  Memoire memoire = sta("X");
  EXPECT_EQ(memoire.memoire[100], 7);
  // LDA loads the value written in the directive, 100, not the 7 that STA has just put in word
  // 100; DUMP does the same.
  memoire = interpreteur.LDA(memoire, "X", directives);
  EXPECT_EQ(memoire.D0, 100);
  memoire = interpreteur.DUMP(memoire, "X", directives);
  EXPECT_EQ(memoire.D0, 100);
  EXPECT_EQ(run.contenu(),
            "Lecture Memoire\nMBR <- STA X\nIR <-  STA X\nEXECUTE : STA X\n-------\n"
            "IR<operand> : 100\nMAR <- 7\nMBR <- D0\n"
            "Lecture Memoire\nMBR <- LDA X\nIR <-  LDA X\n"
            "Lecture Memoire\nMBR <- DUMP X\nIR <-  DUMP X\nMBR -> 100\n");
  EXPECT_EQ(interpreteur.retourneIR(), "X");
}

TEST_F(Symboles, SymboleEnDoubleEcritLesDeuxMotsEtMontreLeDernier) {
  const Memoire memoire = sta("D");
  EXPECT_EQ(memoire.memoire[10], 7);
  EXPECT_EQ(memoire.memoire[20], 7);
  EXPECT_NE(run.contenu().find("IR<operand> : 20\n"), std::string::npos);
  EXPECT_EQ(interpreteur.LDA(Memoire(), "D", directives).D0, 20);
}

TEST_F(Symboles, NomsComparesALaCasseEtAuCaracterePres) {
  EXPECT_EQ(interpreteur.LDA(Memoire(), "x", directives).D0, 5);
  EXPECT_EQ(interpreteur.LDA(Memoire(), "X", directives).D0, 100);
  Memoire sept;
  sept.D0 = 7;
  // The trailing space makes this another name: LDA finds nothing and leaves D0 at 7 instead of
  // clearing it.
  EXPECT_EQ(interpreteur.LDA(sept, "X ", directives).D0, 7);
}

TEST_F(Symboles, SymboleInconnu) {
  Memoire memoire;
  memoire.D0 = -4;
  memoire = interpreteur.DUMP(memoire, "Q", directives);
  EXPECT_EQ(memoire.D0, -4);
  EXPECT_EQ(interpreteur.retourneIR(), "Q");
  memoire = sta("Q");
  // STA prints address 0 for an unknown name yet stores nothing: otherwise word 0 would hold 7.
  EXPECT_EQ(memoire.memoire, Memoire().memoire);
  EXPECT_EQ(run.contenu(),
            "Lecture Memoire\nMBR <- DUMP Q\nIR <-  DUMP Q\nMBR -> -4\n"
            "Lecture Memoire\nMBR <- STA Q\nIR <-  STA Q\nEXECUTE : STA Q\n-------\n"
            "IR<operand> : 0\nMAR <- 7\nMBR <- D0\n");
}

TEST_F(Symboles, ValeursEnSeizeBits) {
  EXPECT_EQ(interpreteur.LDA(Memoire(), "GRAND", directives).D0, -32768);
  const Memoire memoire = interpreteur.DUMP(Memoire(), "GRAND", directives);
  EXPECT_NE(run.contenu().find("MBR -> -32768\n"), std::string::npos);
  EXPECT_EQ(memoire.D0, -32768);
  // D0 starts at 5 so that the 0 proves DUMP loaded 65536 cut to 16 bits; a fresh memory would
  // hold 0 anyway.
  Memoire apresSet = interpreteur.SET(Memoire(), "#5");
  EXPECT_EQ(interpreteur.DUMP(apresSet, "ZERO", directives).D0, 0);
}

TEST_F(Symboles, AdressesDeStaAuxBordsDeLaMemoire) {
  const struct {
    const char* symbole;
    int adresse;  // -1: no word may change
    const char* ligneAdresse;
  } cas[] = {
      {"DERNIER", 999, "IR<operand> : 999\n"}, {"ZERO", 0, "IR<operand> : 0\n"},
      {"HORS", -1, "IR<operand> : 1000\n"},    {"NEGATIF", -1, "IR<operand> : -1\n"},
      {"LOIN", 999, "IR<operand> : 999\n"},
  };
  for (const auto& c : cas) {
    // Each case's own output: what the run writes from here on.
    const std::size_t depart = run.contenu().size();
    const std::size_t departDiagnostics = run.diagnostics().size();
    const Memoire memoire = sta(c.symbole);
    // The whole memory is compared, so a write to a wrong word fails the case just as a missing
    // write does.
    Memoire attendue;
    if (c.adresse >= 0) {
      attendue.memoire[static_cast<std::size_t>(c.adresse)] = 7;
    }
    EXPECT_EQ(memoire.memoire, attendue.memoire) << c.symbole;
    EXPECT_NE(run.contenu().substr(depart).find(c.ligneAdresse), std::string::npos) << c.symbole;
    // The warning about an address outside memory is the cycle's, after the
    // step's lines.
    EXPECT_EQ(run.diagnostics().size(), departDiagnostics) << c.symbole;
  }
}

// The registers' lines that a page shows beside the terminal are the last
// ones that the step printed.
TEST_F(Symboles, LignesDesRegistresCommeLaTraceLesMontre) {
  const struct {
    Mnemonique mnemonique;
    const char* argument;
  } cas[] = {{Mnemonique::SET, "#12"}, {Mnemonique::ADD, "3"},   {Mnemonique::LDA, "X"},
             {Mnemonique::STA, "D"},   {Mnemonique::DUMP, "X"},  {Mnemonique::DUMP, "Q"},
             {Mnemonique::STOP, "0"},  {Mnemonique::AUTRE, "1"}, {Mnemonique::PROG, " "}};
  for (const auto& c : cas) {
    for (const bool fetch : {true, false}) {
      // Each case's own output: what the run writes from here on.
      const std::size_t depart = run.contenu().size();
      Memoire memoire;
      memoire.D0 = -6;
      if (fetch) {
        run.sortie << "\n\nphase FETCH\nPC : 41\nMAR <- 41\n";
      }
      switch (c.mnemonique) {
        case Mnemonique::SET:
          memoire = interpreteur.SET(memoire, c.argument);
          break;
        case Mnemonique::ADD:
          memoire = interpreteur.ADD(memoire, c.argument);
          break;
        case Mnemonique::LDA:
          memoire = interpreteur.LDA(memoire, c.argument, directives);
          break;
        case Mnemonique::STA:
          memoire = interpreteur.STA(memoire, c.argument, directives);
          break;
        case Mnemonique::DUMP:
          memoire = interpreteur.DUMP(memoire, c.argument, directives);
          break;
        // These print no register line, and neither does ADD, so the expected MAR is the fetch's,
        // or empty without a fetch.
        case Mnemonique::STOP:
        case Mnemonique::PROG:
        case Mnemonique::AUTRE:
          break;
      }
      std::string derniereMAR;
      std::string derniereMBR;
      const std::string trace = run.contenu().substr(depart);
      for (std::size_t debut = 0; debut < trace.size();) {
        const std::size_t fin = trace.find('\n', debut);
        const std::string ligne = trace.substr(debut, fin - debut);
        // Testing only the prefix accepts both "MBR <-" and "MBR ->"; each match replaces the one
        // before, so the last line printed remains.
        if (ligne.rfind("MAR", 0) == 0) {
          derniereMAR = ligne;
        } else if (ligne.rfind("MBR", 0) == 0) {
          derniereMBR = ligne;
        }
        debut = fin + 1;
      }
      // Neither value can come from a trace, so lignesRegistres must overwrite both, with an empty
      // text where no line was printed.
      std::string MAR = "avant";
      std::string MBR = "avant";
      // D0 is taken after the step, as DUMP shows it: 100 for X, but still -6 for the unknown Q.
      Interpreteur::lignesRegistres(c.mnemonique, c.argument, memoire.D0, fetch ? "41" : "", MAR,
                                    MBR);
      EXPECT_EQ(MAR, derniereMAR) << c.argument << (fetch ? " after a fetch" : "");
      EXPECT_EQ(MBR, derniereMBR) << c.argument << (fetch ? " after a fetch" : "");
    }
  }
}

}  // namespace

#include "avertissements_source.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "diagnostics_vus.h"
#include "interpreteur.h"

namespace {

// An instruction table as the reader makes it: the header on line 5, then
// entries whose mnemonic and operand stand on the lines given.
struct Programme {
  std::vector<Instruction> instructions;
  std::vector<LignesInstruction> lignes;

  Programme(const char* enTete, std::size_t ligneEnTete) {
    instructions.emplace_back(enTete, " ");
    lignes.push_back(LignesInstruction::depuis({ligneEnTete, 1}, {}, true));
  }
  Programme& entree(const char* nom, std::size_t ligne, const char* argument,
                    std::size_t ligneArgument) {
    instructions.emplace_back(nom, argument);
    lignes.push_back(LignesInstruction::depuis({ligne, 1}, {ligneArgument, 5}, false));
    return *this;
  }
};

struct CasProg {
  const char* nom;
  Programme programme;
  bool manque;
  std::optional<std::size_t> stop;
};

TEST(ProgManque, SelonLEnTeteEtLeDecalage) {
  const CasProg cas[] = {
      // LDA X on line 5, read as the header and the start of the next line.
      {"operande sur la ligne de l'en-tete",
       Programme("LDA", 5).entree("X", 5, "STA", 6).entree("Y", 6, "DUMP", 7), true, std::nullopt},
      {"STOP pris comme operande",
       Programme("LDA", 5).entree("X", 5, "STA", 6).entree("Y", 6, "STOP", 7), true, 2},
      // One word per line: only the STOP shows the shift.
      {"un mot par ligne", Programme("LDA", 5).entree("X", 6, "STOP", 7), true, 1},
      {"en-tete en minuscules", Programme("lda", 5).entree("X", 5, "STOP", 6), true, 1},
      {"STOP en minuscules en en-tete", Programme("stop", 5).entree("0", 5, "STOP", 6), true, 1},
      // SET alone on its line, the lines after it whole: nothing is shifted.
      {"instruction seule sur sa ligne",
       Programme("SET", 3).entree("ADD", 4, "4", 4).entree("STOP", 5, "0", 5), false, std::nullopt},
      // Everything on one line: no line of the format spans lines.
      {"une seule ligne", Programme("SET", 1).entree("ADD", 1, "4", 1), false, std::nullopt},
      {"PROG", Programme("PROG", 5).entree("X", 5, "STOP", 6), false, std::nullopt},
      {"autre mot d'en-tete", Programme("DEBUT", 5).entree("X", 5, "STOP", 6), false, std::nullopt},
      {"PROG en minuscules", Programme("prog", 5).entree("X", 5, "STOP", 6), false, std::nullopt},
      // The STOP that a STOP last word keeps from the entry before is no
      // operand of the source's.
      {"STOP dernier mot", Programme("LDA", 5).entree("STOP", 6, "STOP", 0), false, std::nullopt},
  };
  for (const CasProg& c : cas) {
    const std::optional<ProgManquant> manque =
        progManque(c.programme.instructions, c.programme.lignes);
    ASSERT_EQ(manque.has_value(), c.manque) << c.nom;
    if (manque) {
      EXPECT_EQ(manque->enTete, 0u) << c.nom;
      EXPECT_EQ(manque->stop, c.stop) << c.nom;
    }
  }
}

TEST(ProgManque, LEnTeteApresDesEntreesSansLignes) {
  // Entries the table held before the source was read have no lines.
  Programme programme("LDA", 5);
  programme.entree("X", 5, "STOP", 6);
  programme.instructions.insert(programme.instructions.begin(), Instruction("SET", "#1"));
  programme.lignes.insert(programme.lignes.begin(), LignesInstruction{});
  const std::optional<ProgManquant> manque = progManque(programme.instructions, programme.lignes);
  ASSERT_TRUE(manque);
  EXPECT_EQ(manque->enTete, 1u);
  EXPECT_EQ(manque->stop, 2u);
}

// Directive lines, one per line from line 2.
TableDirectives table(const std::vector<std::vector<const char*>>& lignes) {
  TableDirectives directives;
  std::size_t ligne = 2;
  for (const auto& mots : lignes) {
    directives.ajouter(Directive(mots[0], mots[1], mots[2]), {{ligne, 1}, {ligne, 4}, {ligne, 8}});
    ++ligne;
  }
  return directives;
}

TEST(OrgAbsent, LePremierMotDuProgramme) {
  const struct {
    const char* nom;
    TableDirectives directives;
    std::vector<MotPlace> reste;
    // The line and column of the word named, its text, and the line of
    // the directive line that holds it; no line for none.
    std::size_t ligne;
    std::size_t colonne;
    const char* mot;
    std::size_t ligneDebut;
  } cas[] = {
      {"PROG en premier mot",
       table({{"X", "VAR", "1"}, {"PROG", "LDA", "X"}}),
       {},
       3,
       1,
       "PROG",
       3},
      {"PROG en troisieme mot", table({{"X", "VAR", "PROG"}}), {}, 2, 8, "PROG", 2},
      {"sans PROG, une instruction",
       table({{"X", "VAR", "1"}, {"Y", "LDA", "X"}}),
       {},
       3,
       4,
       "LDA",
       3},
      {"dans la ligne inachevee",
       table({{"X", "VAR", "1"}}),
       {{"A", {3, 1}}, {"PROG", {4, 1}}},
       4,
       1,
       "PROG",
       3},
      // Keywords in another case, and ORG, are directive words like others.
      {"aucun mot cle",
       table({{"X", "var", "1"}, {"prog", "ORG", "lda"}}),
       {{"Y", {4, 1}}},
       0,
       0,
       "",
       0},
  };
  for (const auto& c : cas) {
    const std::optional<DebutProgramme> debut = orgAbsent(c.directives, c.reste);
    ASSERT_EQ(debut.has_value(), c.ligne != 0) << c.nom;
    if (debut) {
      EXPECT_EQ(debut->diagnostic.message, Message::ORG_MANQUANT) << c.nom;
      EXPECT_EQ(debut->diagnostic.gravite, Gravite::ERREUR) << c.nom;
      EXPECT_EQ(debut->diagnostic.place, (Place{c.ligne, c.colonne})) << c.nom;
      EXPECT_EQ(debut->diagnostic.arguments, std::vector<std::string>{c.mot}) << c.nom;
      EXPECT_EQ(debut->ligne.ligne, c.ligneDebut) << c.nom;
    }
  }
}

TEST(AvisRedefinitions, ChaqueSymboleUneFoisALaSecondeDefinition) {
  const TableDirectives directives = table({{"X", "VAR", "10"},
                                            {"Y", "VAR", "20"},
                                            {"x", "VAR", "30"},
                                            {"Y", "VAR", "21"},
                                            {"X", "VAR", "11"},
                                            {"Y", "VAR", "22"},
                                            {"Z", "VAR", "40"}});
  EXPECT_EQ(vus(avisRedefinitions(directives, directives.taille())),
            (std::vector<Vu>{{5,
                              "Y is defined 3 times, on lines 3, 5 and 7: LDA and DUMP read the "
                              "last, on line 7, and STA stores into the words of all 3"},
                             {6,
                              "X is defined twice, on lines 2 and 6: LDA and DUMP read the one "
                              "on line 6, and STA stores into the words of both"}}));
  // Only the first directives count: those after were never meant as such.
  EXPECT_EQ(vus(avisRedefinitions(directives, 4)),
            (std::vector<Vu>{{5,
                              "Y is defined twice, on lines 3 and 5: LDA and DUMP read the one "
                              "on line 5, and STA stores into the words of both"}}));
  EXPECT_TRUE(avisRedefinitions(directives, 3).empty());
  EXPECT_TRUE(avisRedefinitions(table({{"A", "VAR", "1"}, {"a", "VAR", "1"}}), 2).empty());
}

TEST(AvisRedefinitions, LesLignesAuDelaDeQuatre) {
  const struct {
    std::size_t nombre;
    const char* lignes;
  } cas[] = {{4, "2, 3, 4 and 5"}, {5, "2, 3, 4, ... and 6"}, {9, "2, 3, 4, ... and 10"}};
  for (const auto& c : cas) {
    std::vector<std::vector<const char*>> lignes(c.nombre, {"S", "VAR", "1"});
    const std::vector<Diagnostic> avis = avisRedefinitions(table(lignes), c.nombre);
    ASSERT_EQ(avis.size(), 1u) << c.nombre;
    ASSERT_EQ(avis[0].arguments.size(), 4u);
    EXPECT_EQ(avis[0].arguments[1], std::to_string(c.nombre));
    // The list is an argument of its own, joined as the message is written.
    const std::string texte = texteMessage(avis[0]);
    EXPECT_NE(texte.find(std::string(" times, on lines ") + c.lignes + ": "), std::string::npos)
        << texte;
  }
}

// The line that the warning says LDA and DUMP read is the one whose value
// the machine loads, and STA stores into the word of every one.
TEST(AvisRedefinitions, NommeLaDefinitionQueLaMachineLit) {
  const TableDirectives directives =
      table({{"X", "VAR", "10"}, {"Y", "VAR", "20"}, {"X", "VAR", "11"}, {"X", "VAR", "12"}});
  const std::vector<Diagnostic> avis = avisRedefinitions(directives, directives.taille());
  ASSERT_EQ(avis.size(), 1u);
  const std::string ligneLue = avis[0].arguments[3];
  std::size_t lue = 0;
  while (std::to_string(directives.lignes(lue).nom.ligne) != ligneLue) {
    ++lue;
  }
  CaptureSorties capture;
  Interpreteur interpreteur(capture.sortie);
  Memoire memoire = interpreteur.LDA(Memoire(), "X", directives);
  EXPECT_EQ(memoire.D0, std::stoi(directives[lue].retourneAdresse()));
  memoire = interpreteur.DUMP(std::move(memoire), "Y", directives);
  memoire.D0 = 7;
  memoire = interpreteur.STA(std::move(memoire), "X", directives);
  for (const int mot : {10, 11, 12}) {
    EXPECT_EQ(memoire.memoire[static_cast<std::size_t>(mot)], 7) << mot;
  }
}

}  // namespace

#include "diagnostic.h"

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(Diagnostic, LaLigneSelonLaGraviteEtLeLieu) {
  const struct {
    Diagnostic diagnostic;
    const char* ligne;
  } cas[] = {
      {diagnostic(Message::MNEMONIQUE_CASSE, {7, 3}, {"set", "SET"}),
       "New.asm:7:3: warning: set is not an instruction (mnemonics are upper case: SET)"},
      {diagnostic(Message::OPERANDE_MANQUANT, {6, 1}, {"LDA"}),
       "New.asm:6:1: error: LDA has no operand"},
      {diagnostic(Message::SOURCE_ILLISIBLE, {}, {"No such file or directory"}),
       "simulateur: error: New.asm: No such file or directory"},
      {diagnostic(Message::OPTION_INCONNUE, {}, {"--foo"}),
       "simulateur: error: unknown option --foo"},
      {diagnostic(Message::SORTIE_EN_ECHEC, {}, {"No space left on device"}),
       "simulateur: error: standard output: No space left on device"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(ligneDiagnostic(c.diagnostic, NomSource(), Traduction()), c.ligne);
  }
}

TEST(Diagnostic, LesArgumentsRemplissentLeTexteEtRienDAutre) {
  // A {0} inside an argument is that argument's text, not a placeholder.
  EXPECT_EQ(texteMessage(diagnostic(Message::SET_SANS_NOMBRE, {2, 1}, {"SET {1}", "0"})),
            "SET {1} loads 0: the first character is dropped; write # and a number, as in SET #42");
  EXPECT_EQ(texteMessage(
                diagnostic(Message::OPERANDE_SUR_LIGNE_SUIVANTE, {1, 1}, {"LDA", "1", "2", "STA"})),
            "LDA on line 1 takes its operand from line 2 (STA); is an operand missing?");
  EXPECT_EQ(diagnostic(Message::SOURCE_VIDE, {1, 0}).gravite, Gravite::ERREUR);
  EXPECT_EQ(diagnostic(Message::ORG_VOISIN, {1, 0}, {"ORGG"}).gravite, Gravite::AVERTISSEMENT);
}

// Graders match the identifiers: each names one message, in one form.
TEST(Diagnostic, UnIdentifiantStableParMessage) {
  std::set<std::string> vus;
  for (int m = 0; m <= static_cast<int>(Message::MEMOIRE_EPUISEE); ++m) {
    const DefinitionMessage& definition = definitionMessage(static_cast<Message>(m));
    const std::string id = definition.identifiant;
    EXPECT_TRUE(vus.insert(id).second) << id << " names two messages";
    EXPECT_FALSE(id.empty());
    for (const char c : id) {
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << id;
    }
  }
}

// A source named on the command line names the diagnostics about it, as
// given, and no other.
TEST(Diagnostic, LeNomDeLaSourceDonnee) {
  const struct {
    std::string nom;
    Diagnostic diagnostic;
    std::string ligne;
  } cas[] = {
      {"classe/ana/prog.asm", diagnostic(Message::MNEMONIQUE_INCONNU, {6, 1}, {"LAD"}),
       "classe/ana/prog.asm:6:1: warning: LAD is not an instruction; this step does nothing"},
      {"x/y.asm", diagnostic(Message::SOURCE_ILLISIBLE, {}, {"No such file or directory"}),
       "simulateur: error: x/y.asm: No such file or directory"},
      {"cl\xc3\xa9ment\\p.asm", diagnostic(Message::SOURCE_VIDE, {1, 0}),
       "cl\xc3\xa9ment\\p.asm:1: error: the source holds no word"},
      {"a.asm", diagnostic(Message::OPTION_INCONNUE, {}, {"--foo"}),
       "simulateur: error: unknown option --foo"},
  };
  for (const auto& c : cas) {
    const NomSource source(c.nom);
    EXPECT_EQ(source.nom, c.nom);
    EXPECT_EQ(ligneDiagnostic(c.diagnostic, source, Traduction()), c.ligne);
  }
  EXPECT_EQ(ligneDiagnostic(diagnostic(Message::SOURCE_VIDE, {1, 0}), NomSource(), Traduction()),
            "New.asm:1: error: the source holds no word");
}

TEST(Diagnostic, LeNomDUnFichierGardeSonUtf8) {
  const struct {
    std::string nom;
    std::string attendu;
  } cas[] = {
      {"classe\\ana\\prog.asm", "classe\\ana\\prog.asm"},
      {"\xc3\xa9l\xc3\xa8ve/\xe2\x82\xac\xf0\x9f\x98\x80.asm",
       "\xc3\xa9l\xc3\xa8ve/\xe2\x82\xac\xf0\x9f\x98\x80.asm"},
      {std::string(60, 'n'), std::string(60, 'n')},
      // Bytes that are no UTF-8 text, and controls, are escaped.
      {"a\x1b[2J\x7f", "a\\x1b[2J\\x7f"},
      {"\xe9t\xc3", "\\xe9t\\xc3"},
      {"\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(echapperNom(c.nom), c.attendu) << c.nom;
  }
}

struct CasEchappement {
  const char* nom;
  std::string mot;
  std::string attendu;
};

void PrintTo(const CasEchappement& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class Echapper : public testing::TestWithParam<CasEchappement> {};

TEST_P(Echapper, RendLeMotSurPourUneLigne) {
  EXPECT_EQ(echapper(GetParam().mot), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Mots, Echapper,
    testing::Values(CasEchappement{"ordinaire", "LDA", "LDA"}, CasEchappement{"vide", "", ""},
                    CasEchappement{"controles", std::string("a\x1b[2J\0b", 7), "a\\x1b[2J\\x00b"},
                    CasEchappement{"barreOblique", "a\\b", "a\\x5cb"},
                    CasEchappement{"horsAscii", "\xc3\xa9\x7f", "\\xc3\\xa9\\x7f"},
                    CasEchappement{"quaranteOctets", std::string(40, 'x'), std::string(40, 'x')},
                    CasEchappement{"tropLong", std::string(41, 'x'), std::string(40, 'x') + "..."}),
    [](const testing::TestParamInfo<CasEchappement>& info) { return std::string(info.param.nom); });

}  // namespace

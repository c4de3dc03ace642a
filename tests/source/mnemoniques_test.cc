/*
 * Checks the translation between words and mnemonics in both directions, and which mnemonics name
 * a symbol. Matches are exact and case-sensitive. The last two tests walk listeMnemoniques itself,
 * so a new entry is tested too.
 */
#include "mnemoniques.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Mnemoniques, ChaqueMotDeLaListeEtRienDAutre) {
  const struct {
    const char* mot;
    Mnemonique mnemonique;
  } cas[] = {
      {"SET", Mnemonique::SET},     {"ADD", Mnemonique::ADD},          {"LDA", Mnemonique::LDA},
      {"STA", Mnemonique::STA},     {"DUMP", Mnemonique::DUMP},        {"STOP", Mnemonique::STOP},
      {"PROG", Mnemonique::PROG},   {"set", Mnemonique::AUTRE},        {"Stop", Mnemonique::AUTRE},
      {"SETX", Mnemonique::AUTRE},  {"SE", Mnemonique::AUTRE},         {"", Mnemonique::AUTRE},
      {"STOP ", Mnemonique::AUTRE}, {"DIRECTIVES", Mnemonique::AUTRE}, {"ORG", Mnemonique::AUTRE},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(reconnaitre(c.mot), c.mnemonique) << '"' << c.mot << '"';
  }
  // The explicit length keeps the NUL as a fourth byte; a comparison that stopped there would take
  // this word for SET.
  EXPECT_EQ(reconnaitre(std::string("SET\0", 4)), Mnemonique::AUTRE);
}

TEST(Mnemoniques, LeNomDeChacunLeReconnait) {
  for (const MotReconnu& mot : listeMnemoniques) {
    EXPECT_EQ(nomMnemonique(mot.mnemonique), mot.nom);
    EXPECT_EQ(reconnaitre(mot.nom), mot.mnemonique);
  }
  EXPECT_EQ(nomMnemonique(Mnemonique::PROG), "PROG");
  EXPECT_EQ(nomMnemonique(Mnemonique::AUTRE), "");
}

TEST(Mnemoniques, SeulsLdaStaEtDumpNommentUnSymbole) {
  for (const MotReconnu& mot : listeMnemoniques) {
    // The names expected to give true are spelled out here, so a new mnemonic that names a symbol
    // must join this condition.
    EXPECT_EQ(parSymbole(mot.mnemonique), mot.nom == "LDA" || mot.nom == "STA" || mot.nom == "DUMP")
        << mot.nom;
  }
  EXPECT_FALSE(parSymbole(Mnemonique::PROG));
  EXPECT_FALSE(parSymbole(Mnemonique::AUTRE));
}

}  // namespace

#include "langue.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The program as built has a catalogue of French only.
bool francaisSeul(std::string_view code) {
  return code == "fr";
}

TEST(Langue, DesVariablesDeLaLocale) {
  const struct {
    VariablesLocale variables;
    const char* langue;
  } cas[] = {
      // Nothing set, or C and its variants: English.
      {{}, ""},
      {{"", "", "C", ""}, ""},
      {{"", "", "C.UTF-8", ""}, ""},
      {{"", "", "POSIX", ""}, ""},
      {{"", "", "en_US.UTF-8", ""}, ""},
      {{"", "", "de_DE.UTF-8", ""}, ""},
      // The locale's own language, whatever its territory, codeset or
      // modifier.
      {{"", "", "fr", ""}, "fr"},
      {{"", "", "fr_FR.UTF-8", ""}, "fr"},
      {{"", "", "fr_BE", ""}, "fr"},
      {{"", "", "fr_FR@euro", ""}, "fr"},
      {{"", "", "fr_CA.utf8", ""}, "fr"},
      // LC_ALL, then LC_MESSAGES, then LANG: the first set and not empty.
      {{"C", "", "fr_FR.UTF-8", ""}, ""},
      {{"fr_FR.UTF-8", "C", "C", ""}, "fr"},
      {{"", "C", "fr_FR.UTF-8", ""}, ""},
      {{"", "fr_FR.UTF-8", "en_US.UTF-8", ""}, "fr"},
      {{"en_GB.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8", ""}, ""},
      // LANGUAGE, in its order of preference, past the languages without a
      // catalogue; English first wins as the program's own.
      {{"", "", "en_US.UTF-8", "fr"}, "fr"},
      {{"", "", "de_DE.UTF-8", "de:fr"}, "fr"},
      {{"", "", "de_DE.UTF-8", "de_AT:fr_FR"}, "fr"},
      {{"", "", "fr_FR.UTF-8", "en:fr"}, ""},
      {{"", "", "fr_FR.UTF-8", "en_GB"}, ""},
      {{"", "", "fr_FR.UTF-8", "de:it"}, "fr"},
      {{"", "", "fr_FR.UTF-8", "::"}, "fr"},
      // Not read at all under C or POSIX, or without a locale.
      {{"", "", "C", "fr"}, ""},
      {{"", "", "C.UTF-8", "fr"}, ""},
      {{"POSIX", "", "fr_FR.UTF-8", "fr"}, ""},
      {{"", "", "", "fr"}, ""},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(langueDesVariables(c.variables, francaisSeul), c.langue)
        << "LC_ALL=" << c.variables.lcAll << " LC_MESSAGES=" << c.variables.lcMessages
        << " LANG=" << c.variables.lang << " LANGUAGE=" << c.variables.language;
  }
}

TEST(Langue, AffichageDesVariablesDeLaLocale) {
  const struct {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    Affichage attendu;
  } cas[] = {
      // Nothing set, C and POSIX: ASCII alone.
      {"", "", "", Affichage::ASCII},
      {"", "", "C", Affichage::ASCII},
      {"", "", "POSIX", Affichage::ASCII},
      // A codeset UTF-8, however spelt, with a modifier after it.
      {"", "", "C.UTF-8", Affichage::UTF8},
      {"", "", "C.utf8", Affichage::UTF8},
      {"", "", "fr_FR.UTF-8", Affichage::UTF8},
      {"", "", "en_US.utf8", Affichage::UTF8},
      {"", "", "de_DE.Utf-8@euro", Affichage::UTF8},
      {"", "UTF-8", "", Affichage::UTF8},
      // Other codesets, or none named.
      {"", "", "fr_FR", Affichage::ASCII},
      {"", "", "fr_FR.ISO-8859-1", Affichage::ASCII},
      {"", "", "fr_FR@euro", Affichage::ASCII},
      {"", "", "ja_JP.eucJP", Affichage::ASCII},
      {"", "", "en_US.UTF-16", Affichage::ASCII},
      {"", "", "xx.UTF-8x", Affichage::ASCII},
      {"", "", "UTF-8.fr", Affichage::ASCII},
      // LC_ALL, then LC_CTYPE, then LANG: the first set and not empty.
      {"C", "", "fr_FR.UTF-8", Affichage::ASCII},
      {"C", "C.UTF-8", "C.UTF-8", Affichage::ASCII},
      {"C.UTF-8", "C", "C", Affichage::UTF8},
      {"", "C", "fr_FR.UTF-8", Affichage::ASCII},
      {"", "fr_FR.UTF-8", "C", Affichage::UTF8},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(affichageDesVariables(c.lcAll, c.lcCtype, c.lang), c.attendu)
        << "LC_ALL=" << c.lcAll << " LC_CTYPE=" << c.lcCtype << " LANG=" << c.lang;
  }
}

TEST(Langue, CodeDUnNomDeLocaleOuDUneBalise) {
  const struct {
    const char* nom;
    const char* code;
  } cas[] = {
      {"fr_FR.UTF-8", "fr"}, {"fr-CA", "fr"}, {"FR", "fr"},
      {"fr@euro", "fr"},     {"de_DE", "de"}, {"C", ""},
      {"C.UTF-8", ""},       {"POSIX", ""},   {"", ""},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(codeLangue(c.nom), c.code) << c.nom;
  }
}

}  // namespace

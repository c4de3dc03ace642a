/*
 * Checks how arbitrary bytes become a quoted JSON string: quotes, backslashes and control
 * characters are escaped, valid UTF-8 passes unchanged, and invalid bytes turn into U+FFFD.
 * chaineJson returns the string, while ajouterChaineJson appends it to existing text.
 */
#include "texte_json.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct CasJson {
  const char* nom;
  // A std::string rather than a C string, so that a case can hold a zero byte; such cases give
  // their length explicitly.
  std::string octets;
  std::string attendu;
};

void PrintTo(const CasJson& cas, std::ostream* flux) {
  *flux << cas.nom;
}

const std::string fffd = "\xEF\xBF\xBD";

class ChaineJson : public testing::TestWithParam<CasJson> {};

TEST_P(ChaineJson, EchappeEtRemplace) {
  EXPECT_EQ(chaineJson(GetParam().octets), GetParam().attendu);
}

// A truncated but possible start counts once: E2 82 at the end gives one U+FFFD. A start that no
// valid sequence has is replaced byte by byte: 80 cannot follow E0, so E0 80 AF gives three. DEL,
// 0x7F, is left unescaped.
INSTANTIATE_TEST_SUITE_P(
    Cas, ChaineJson,
    testing::Values(
        CasJson{"vide", "", "\"\""}, CasJson{"ascii", "STA Y ~", "\"STA Y ~\""},
        CasJson{"guillemet_et_barre", "a\"b\\c/", "\"a\\\"b\\\\c/\""},
        CasJson{"controles", std::string("\b\f\n\r\t\x01\x1f\x7f", 8),
                "\"\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\""},
        CasJson{"nul", std::string("a\0b", 3), "\"a\\u0000b\""},
        CasJson{"deux_octets", "\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},
        CasJson{"trois_octets", "\xE2\x82\xAC \xEF\xBF\xBF", "\"\xE2\x82\xAC \xEF\xBF\xBF\""},
        CasJson{"quatre_octets", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
                "\"\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\""},
        CasJson{"suite_isolee", "a\x80z", "\"a" + fffd + "z\""},
        CasJson{"octets_jamais_valides", "\xC0\xC1\xF5\xFF",
                "\"" + fffd + fffd + fffd + fffd + "\""},
        CasJson{"sequence_coupee_en_fin", "a\xE2\x82", "\"a" + fffd + "\""},
        CasJson{"sequence_coupee_par_ascii", "\xE2\x82z", "\"" + fffd + "z\""},
        CasJson{"sequence_coupee_par_une_tete", "\xE2\xC3\xA9", "\"" + fffd + "\xC3\xA9\""},
        CasJson{"trop_longue_deux", "\xC0\xAF", "\"" + fffd + fffd + "\""},
        CasJson{"trop_longue_trois", "\xE0\x80\xAF", "\"" + fffd + fffd + fffd + "\""},
        CasJson{"trop_longue_quatre", "\xF0\x80\x80\xAF", "\"" + fffd + fffd + fffd + fffd + "\""},
        CasJson{"surrogat", "\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\""},
        CasJson{"derniere_avant_surrogat", "\xED\x9F\xBF", "\"\xED\x9F\xBF\""},
        CasJson{"au_dela_de_10ffff", "\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""},
        CasJson{"controle_apres_octet_invalide", "\xFF\n", "\"" + fffd + "\\n\""}),
    [](const testing::TestParamInfo<CasJson>& info) { return std::string(info.param.nom); });

TEST(ChaineJson, AjouteALaSuite) {
  // The text already there must survive untouched; the quotes around Y come from the call.
  std::string texte = "{\"IR\": ";
  ajouterChaineJson(texte, "Y");
  EXPECT_EQ(texte, "{\"IR\": \"Y\"");
}

}  // namespace

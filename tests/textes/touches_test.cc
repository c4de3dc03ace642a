/*
 * Checks how many bytes the first key press takes at the head of terminal input, be it a plain
 * byte, an escape sequence or a UTF-8 character. The cases pair complete sequences with their
 * cut-off beginnings, and add trailing bytes that must not be counted.
 */
#include "touches.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

struct CasTouche {
  const char* nom;
  std::string octets;
  // Zero means that no whole key is there yet: the input is empty or stops inside a sequence.
  std::size_t longueur;
};

void PrintTo(const CasTouche& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class LongueurTouche : public testing::TestWithParam<CasTouche> {};

TEST_P(LongueurTouche, PremiereTouche) {
  const CasTouche& cas = GetParam();
  EXPECT_EQ(
      longueurTouche(reinterpret_cast<const unsigned char*>(cas.octets.data()), cas.octets.size()),
      cas.longueur);
}

// Incomplete and broken input differ: E2 82 alone gives 0, but E2 82 followed by 'z' gives 1,
// since no later byte can complete it. Likewise ESC [ gives 0, and ESC [ followed by 0x01 gives 2,
// leaving the control byte for the next key.
INSTANTIATE_TEST_SUITE_P(
    Touches, LongueurTouche,
    testing::Values(
        CasTouche{"rien", "", 0}, CasTouche{"lettre", "a", 1},
        CasTouche{"lettreSuivieDUneAutre", "ab", 1}, CasTouche{"controle", "\x03", 1},
        CasTouche{"flecheCsi", "\x1b[A", 3}, CasTouche{"flecheSuivieDUneLettre", "\x1b[Ab", 3},
        CasTouche{"flecheAvecModificateur", "\x1b[1;5C", 6},
        CasTouche{"toucheFonctionTilde", "\x1b[15~", 5},
        CasTouche{"toucheFonctionSs3", "\x1bOP", 3},
        CasTouche{"toucheFonctionConsoleLinux", "\x1b[[A", 4}, CasTouche{"alt", "\x1bx", 2},
        CasTouche{"altEchap", "\x1b\x1b", 2}, CasTouche{"echapSeul", "\x1b", 0},
        CasTouche{"csiIncomplet", "\x1b[", 0}, CasTouche{"csiParametresIncomplets", "\x1b[1;5", 0},
        CasTouche{"ss3Incomplet", "\x1bO", 0}, CasTouche{"consoleLinuxIncomplet", "\x1b[[", 0},
        CasTouche{"csiCoupeParUnControle", "\x1b[\x01", 2},
        CasTouche{"utf8DeuxOctets", "\xc3\xa9", 2}, CasTouche{"utf8TroisOctets", "\xe2\x82\xac", 3},
        CasTouche{"utf8QuatreOctets", "\xf0\x9f\x98\x80", 4},
        CasTouche{"utf8SuiviDUneLettre", "\xc3\xa9z", 2}, CasTouche{"utf8Incomplet", "\xe2\x82", 0},
        CasTouche{"utf8Interrompu", "\xe2\x82z", 1}, CasTouche{"continuationSeule", "\x80", 1},
        CasTouche{"premierOctetInterdit", "\xc0\x80", 1}, CasTouche{"octetFF", "\xff", 1}),
    [](const testing::TestParamInfo<CasTouche>& info) { return std::string(info.param.nom); });

}  // namespace

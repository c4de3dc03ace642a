/*
 * Checks how an expectation written TARGET=VALUE is read, compared with the machine and reported.
 * A first table drives the parser alone, on accepted texts and on usage errors. The fixture then
 * builds a small machine and its directives, and sends parsed expectations through symbol lookup
 * and verification to the diagnostic line, the JSON and the exit status. Messages are compared as
 * whole lines, so rewording one means changing the tables here.
 */
#include "attentes.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagnostic.h"
#include "traduction.h"

namespace {

// A default NomSource prints as New.asm and a default Traduction leaves the English text, so the
// tables can hold the exact line.
std::string ligne(const Diagnostic& d) {
  return ligneDiagnostic(d, NomSource(), Traduction(), Affichage::UTF8);
}

// A target made only of digits is an address, leading zeros included: 007 is word 7. A sign makes
// it a symbol, as in -5. The twenty-digit address must be refused as outside the memory, not
// wrapped into some valid word. Values span a signed 16-bit word, so -32768 passes and 32768 does
// not.
TEST(Attentes, LectureDeCibleEtValeur) {
  using G = Attente::Genre;
  const struct {
    const char* texte;
    // The target, its kind, its address and the value; or the usage error.
    std::optional<Attente> attente;
    // Empty exactly where attente is set. The message repeats the text as given, except that a
    // control byte is shown escaped: byte 1b comes out as the four characters \x1b.
    const char* erreur;
  } cas[] = {
      {"20=42", Attente{"20", G::ADRESSE, 20, 42}, ""},
      {"0=-32768", Attente{"0", G::ADRESSE, 0, -32768}, ""},
      {"999=+32767", Attente{"999", G::ADRESSE, 999, 32767}, ""},
      {"007=1", Attente{"007", G::ADRESSE, 7, 1}, ""},
      {"D0=-5", Attente{"D0", G::D0, 0, -5}, ""},
      // Only D0 itself is the register; any other word is a symbol.
      {"d0=1", Attente{"d0", G::SYMBOLE, 0, 1}, ""},
      {"RES=42", Attente{"RES", G::SYMBOLE, 0, 42}, ""},
      {"-5=1", Attente{"-5", G::SYMBOLE, 0, 1}, ""},
      // The value follows the last '=', so a symbol may hold one.
      {"A=B=3", Attente{"A=B", G::SYMBOLE, 0, 3}, ""},
      {"\xc3\xa9t\xc3\xa9=1", Attente{"\xc3\xa9t\xc3\xa9", G::SYMBOLE, 0, 1}, ""},
      {"1000=1", std::nullopt,
       "simulateur: error: --expect 1000=1: the address 1000 lies outside the memory (0 to 999)"},
      {"99999999999999999999=1", std::nullopt,
       "simulateur: error: --expect 99999999999999999999=1: the address 99999999999999999999 "
       "lies outside the memory (0 to 999)"},
      {"X=32768", std::nullopt,
       "simulateur: error: --expect X=32768: the value 32768 is not a number from -32768 to "
       "32767"},
      {"X=-32769", std::nullopt,
       "simulateur: error: --expect X=-32769: the value -32769 is not a number from -32768 to "
       "32767"},
      {"X=", std::nullopt,
       "simulateur: error: --expect X=: the value  is not a number from -32768 to 32767"},
      {"X=4a", std::nullopt,
       "simulateur: error: --expect X=4a: the value 4a is not a number from -32768 to 32767"},
      {"X=-", std::nullopt,
       "simulateur: error: --expect X=-: the value - is not a number from -32768 to 32767"},
      {"X", std::nullopt,
       "simulateur: error: --expect X: write TARGET=VALUE, where TARGET is a word's address (0 "
       "to 999), D0 or a symbol of the DIRECTIVES section"},
      {"=4", std::nullopt,
       "simulateur: error: --expect =4: write TARGET=VALUE, where TARGET is a word's address (0 "
       "to 999), D0 or a symbol of the DIRECTIVES section"},
      {"A B=4", std::nullopt,
       "simulateur: error: --expect A B=4: write TARGET=VALUE, where TARGET is a word's address "
       "(0 to 999), D0 or a symbol of the DIRECTIVES section"},
      {"A\x1b=4", std::nullopt,
       "simulateur: error: --expect A\\x1b=4: write TARGET=VALUE, where TARGET is a word's "
       "address (0 to 999), D0 or a symbol of the DIRECTIVES section"},
  };
  for (const auto& c : cas) {
    // Made anew for each row, so a diagnostic from one text cannot pass for that of the next.
    std::optional<Diagnostic> erreur;
    const std::optional<Attente> attente = lireAttente(c.texte, erreur);
    EXPECT_EQ(attente, c.attente) << c.texte;
    // A missing diagnostic counts as an empty line, so accepted rows also prove that no error was
    // set.
    EXPECT_EQ(erreur ? ligne(*erreur) : "", c.erreur) << c.texte;
  }
}

// A small machine: words 20 and 30 hold 42, 40 holds 7, D0 holds -1; the
// directives define RES (20), DEUX twice (20 and 30), MIXTE (2000 then 40),
// LOIN (1200) and NEG (-3).
class Verifications : public ::testing::Test {
 protected:
  Verifications() {
    memoire.memoire[20] = 42;
    memoire.memoire[30] = 42;
    memoire.memoire[40] = 7;
    memoire.D0 = -1;
    // Only the first entry spells std::pair: the list's element type is deduced from it and the
    // other braces convert to it. Order matters for the names defined twice, since words are
    // checked in the order of their definitions.
    for (const auto& [nom, valeur] : {std::pair{"RES", "20"},
                                      {"DEUX", "20"},
                                      {"DEUX", "30"},
                                      {"MIXTE", "2000"},
                                      {"MIXTE", "40"},
                                      {"LOIN", "1200"},
                                      {"NEG", "-3"}}) {
      directives.ajouter(Directive(nom, "VAR", valeur));
    }
  }

  // Takes one expectation through the whole chain. The text must be valid, because the parsed
  // result is dereferenced at once; texts that fail to parse belong in the table above.
  Verification une(const char* texte) {
    std::optional<Diagnostic> erreur;
    const std::vector<Attente> attentes{*lireAttente(texte, erreur)};
    return verifier(attentes, memoire, symbolesAttendus(attentes, directives)).at(0);
  }

  Memoire memoire;
  TableDirectives directives;
};

// A definition outside the memory is passed over as long as another one falls inside: MIXTE names
// 2000 and 40, so word 40 alone decides, and MIXTE=8 fails with 7. LOIN has only 1200, so no word
// is left to compare and the reason is outside-memory.
TEST_F(Verifications, ChaqueCibleEtSaRaison) {
  const struct {
    const char* attente;
    const char* raison;
    // Empty where no word could be read, which differs from a word that holds 0, as in the row
    // 0=0.
    std::optional<std::int16_t> obtenu;
    // The line on standard error; empty for a check that passed.
    const char* ligne;
  } cas[] = {
      {"20=42", "", 42, ""},
      {"20=41", "mismatch", 42, "simulateur: error: New.asm: word 20 holds 42, expected 41"},
      {"0=0", "", 0, ""},
      {"D0=-1", "", -1, ""},
      {"D0=1", "mismatch", -1, "simulateur: error: New.asm: D0 holds -1, expected 1"},
      {"RES=42", "", 42, ""},
      {"RES=0", "mismatch", 42, "simulateur: error: New.asm: word 20 (RES) holds 42, expected 0"},
      // Every word that STA stores into must hold the value.
      {"DEUX=42", "", 42, ""},
      {"MIXTE=7", "", 7, ""},
      {"MIXTE=8", "mismatch", 7, "simulateur: error: New.asm: word 40 (MIXTE) holds 7, expected 8"},
      {"NOPE=1", "undefined-symbol", std::nullopt,
       "simulateur: error: New.asm: no directive defines NOPE, so no word of it can hold 1 as "
       "expected"},
      // Symbols are told apart by case, as the machine tells them.
      {"res=42", "undefined-symbol", std::nullopt,
       "simulateur: error: New.asm: no directive defines res, so no word of it can hold 42 as "
       "expected"},
      {"LOIN=0", "outside-memory", std::nullopt,
       "simulateur: error: New.asm: LOIN names word 1200, outside the memory (0 to 999), so it "
       "cannot hold 0 as expected"},
      {"NEG=0", "outside-memory", std::nullopt,
       "simulateur: error: New.asm: NEG names word -3, outside the memory (0 to 999), so it "
       "cannot hold 0 as expected"},
  };
  for (const auto& c : cas) {
    const Verification v = une(c.attente);
    EXPECT_EQ(identifiantRaison(v.raison), c.raison) << c.attente;
    EXPECT_EQ(v.obtenu, c.obtenu) << c.attente;
    const std::optional<Diagnostic> d = diagnosticVerification(v);
    // A check that passed must give no diagnostic at all, which is compared here as an empty line.
    EXPECT_EQ(d ? ligne(*d) : "", c.ligne) << c.attente;
  }
}

TEST_F(Verifications, DeuxDefinitionsLePremierMotQuiDiffereEstDit) {
  // Word 20 still holds 42, so the first definition of DEUX agrees and the result must carry the
  // second one: word 30 and its 5.
  memoire.memoire[30] = 5;
  const Verification v = une("DEUX=42");
  EXPECT_EQ(v.raison, Raison::ECART);
  EXPECT_EQ(v.mot, 30);
  EXPECT_EQ(v.obtenu, 5);
}

TEST_F(Verifications, JsonEtStatut) {
  std::optional<Diagnostic> erreur;
  // One check that passes, one that differs and one with an unknown symbol, to cover a null
  // reason, a null value and a quote that the JSON must escape.
  const std::vector<Attente> attentes{*lireAttente("RES=42", erreur), *lireAttente("D0=3", erreur),
                                      *lireAttente("a\"b=1", erreur)};
  const auto faites = verifier(attentes, memoire, symbolesAttendus(attentes, directives));
  EXPECT_EQ(jsonVerifications(faites),
            "[{\"target\": \"RES\", \"expected\": 42, \"got\": 42, \"passed\": true, \"reason\": "
            "null}, {\"target\": \"D0\", \"expected\": 3, \"got\": -1, \"passed\": false, "
            "\"reason\": \"mismatch\"}, {\"target\": \"a\\\"b\", \"expected\": 1, \"got\": null, "
            "\"passed\": false, \"reason\": \"undefined-symbol\"}]");
  // A single failed check among the three is enough for status 3; with only the passing one, or
  // with none, the status is 0.
  EXPECT_EQ(statutVerifications(faites), 3);
  EXPECT_EQ(statutVerifications({faites[0]}), 0);
  EXPECT_EQ(statutVerifications({}), 0);
  // Checks of a run that never took place count as failed, hence status 3, but give no line on
  // standard error. The JSON tells them apart by the reason not-run.
  const auto nonFaites = verificationsNonExecutees(attentes);
  EXPECT_EQ(statutVerifications(nonFaites), 3);
  EXPECT_FALSE(diagnosticVerification(nonFaites[0]));
  EXPECT_EQ(jsonVerifications({nonFaites[1]}),
            "[{\"target\": \"D0\", \"expected\": 3, \"got\": null, \"passed\": false, \"reason\": "
            "\"not-run\"}]");
}

}  // namespace

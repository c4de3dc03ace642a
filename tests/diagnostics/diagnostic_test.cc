/*
 * Checks how a diagnostic becomes one printed line and how doubtful bytes in it are made visible.
 * A message, a position and text arguments go through diagnostic(); texteMessage() puts the
 * arguments into the message's text, and ligneDiagnostic() adds the source or program name, the
 * position and the severity. The tests escape arguments before they build the diagnostic, with
 * echapper() for words and echapperNom() for file names, and ligneDiagnostic() may escape more for
 * an ASCII display. Nearly all cases are table rows that pair an input with its exact expected
 * text.
 */
#include "diagnostic.h"

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The position chooses the prefix. With {7, 3} the line opens with the source and the place,
// "New.asm:7:3: warning:"; with an empty {} it opens with "simulateur: error:", and the source's
// name shows only if the message is about the source, as for SOURCE_ILLISIBLE.
TEST(Diagnostic, LaLigneSelonLaGraviteEtLeLieu) {
  const struct {
    Diagnostic diagnostic;
    // The whole line as expected, without a newline at its end.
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
  // The default NomSource stands for New.asm and the default Traduction for English, so these rows
  // fix the plain output.
  for (const auto& c : cas) {
    EXPECT_EQ(ligneDiagnostic(c.diagnostic, NomSource(), Traduction(), Affichage::UTF8), c.ligne);
  }
}

// Placeholders must be filled in a single pass. With the arguments "SET {1}" and "0", filling {0}
// first and then scanning the result again would turn the text into "SET 0 loads 0" and lose what
// the student wrote.
TEST(Diagnostic, LesArgumentsRemplissentLeTexteEtRienDAutre) {
  // A {0} inside an argument is that argument's text, not a placeholder.
  EXPECT_EQ(texteMessage(diagnostic(Message::SET_SANS_NOMBRE, {2, 1}, {"SET {1}", "0"})),
            "SET {1} loads 0: the first character is dropped; write # and a number, as in SET #42");
  // Numbers are passed as text, like words: "1" and "2" are arguments here, in the same list as
  // LDA and STA.
  EXPECT_EQ(texteMessage(
                diagnostic(Message::OPERANDE_SUR_LIGNE_SUIVANTE, {1, 1}, {"LDA", "1", "2", "STA"})),
            "LDA on line 1 takes its operand from line 2 (STA); is an operand missing?");
  // The caller gives no severity: it follows from the message. Both calls use the position {1, 0},
  // yet one yields an error and the other a warning.
  EXPECT_EQ(diagnostic(Message::SOURCE_VIDE, {1, 0}).gravite, Gravite::ERREUR);
  EXPECT_EQ(diagnostic(Message::ORG_VOISIN, {1, 0}, {"ORGG"}).gravite, Gravite::AVERTISSEMENT);
}

// Graders match the identifiers: each names one message, in one form.
TEST(Diagnostic, UnIdentifiantStableParMessage) {
  // Holds the identifiers met so far; insert() gives false in its second member when one is
  // already there, which is how a duplicate is caught.
  std::set<std::string> vus;
  // The walk casts each integer back to a Message, so it needs the enumerators to run from 0
  // without gaps and MEMOIRE_EPUISEE to stay the last. A message placed after it would not be
  // checked here.
  for (int m = 0; m <= static_cast<int>(Message::MEMOIRE_EPUISEE); ++m) {
    const DefinitionMessage& definition = definitionMessage(static_cast<Message>(m));
    const std::string id = definition.identifiant;
    EXPECT_TRUE(vus.insert(id).second) << id << " names two messages";
    // The loop below accepts an empty identifier, having no character to refuse, so emptiness
    // needs its own check.
    EXPECT_FALSE(id.empty());
    for (const char c : id) {
      // Plain ranges rather than isalnum(), whose answer depends on the locale: lower-case ASCII
      // letters, digits and the hyphen are allowed.
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << id;
    }
  }
}

// A source named on the command line names the diagnostics about it, as
// given, and no other.
TEST(Diagnostic, LeNomDeLaSourceDonnee) {
  // The rows cover a name in the prefix, a name inside the message, a name with a backslash and a
  // non-ASCII letter, and a message about an option, where the given name must not appear.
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
    // The name is kept byte for byte, with no change of separators.
    EXPECT_EQ(source.nom, c.nom);
    EXPECT_EQ(ligneDiagnostic(c.diagnostic, source, Traduction(), Affichage::UTF8), c.ligne);
  }
  // Without a given name the line falls back on New.asm. A column of 0 means no column: the prefix
  // is "New.asm:1:" and not "New.asm:1:0:".
  EXPECT_EQ(ligneDiagnostic(diagnostic(Message::SOURCE_VIDE, {1, 0}), NomSource(), Traduction(),
                            Affichage::UTF8),
            "New.asm:1: error: the source holds no word");
}

// A name follows other rules than a word: it is not cut, so 60 letters come out whole, and a
// backslash stays single because it may separate folders. A separator cannot carry a combining
// mark, so the mark in "dossier/\xcc\x81.asm" is escaped just as it is at the start of a name.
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
      // Controls of C1, and what is invisible or moves the text around it.
      {"a\xc2\x9b"
       "2J.asm",
       "a\\xc2\\x9b2J.asm"},
      {"fichier\xe2\x80\xaemsa.exe", "fichier\\xe2\\x80\\xaemsa.exe"},
      {"a\xe2\x80\x8b"
       "b.asm",
       "a\\xe2\\x80\\x8bb.asm"},
      // A combining mark on the letter before it, or escaped with none.
      {"e\xcc\x81l\xc3\xa8ve.asm", "e\xcc\x81l\xc3\xa8ve.asm"},
      {"\xcc\x81.asm", "\\xcc\\x81.asm"},
      {"dossier/\xcc\x81.asm", "dossier/\\xcc\\x81.asm"},
      {"dossier\\\xcc\x81.asm", "dossier\\\\xcc\\x81.asm"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(echapperNom(c.nom), c.attendu) << c.nom;
  }
}

// One case for echapper(). The name becomes part of the test's name, so it must be unique and made
// of letters and digits that GoogleTest accepts.
struct CasEchappement {
  const char* nom;
  // A std::string and not a char pointer, since a word may hold a zero byte: the "controles" case
  // gives its length, 7, because building from the literal alone would stop at the zero.
  std::string mot;
  std::string attendu;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasEchappement. Without it, a parameter would be printed as the raw bytes of the object.
void PrintTo(const CasEchappement& cas, std::ostream* flux) {
  *flux << cas.nom;
}

// Needs no state of its own; it ties the parameter type to the test and to the list of cases
// below.
class Echapper : public testing::TestWithParam<CasEchappement> {};

// The limit is 40 bytes of the word, not of the result: 39 x and the three bytes of U+202E give 39
// x, one \xe2 and the dots, though that escape alone takes four characters. A shown letter is not
// split: 39 x and a two-byte letter make 41 bytes, so the letter goes and 39 x remain before the
// dots.
TEST_P(Echapper, RendLeMotSurPourUneLigne) {
  EXPECT_EQ(echapper(GetParam().mot), GetParam().attendu);
}

// A backslash in a word becomes \x5c, so that a typed "\x1b" can't pass for an escaped control.
// Some literals are split in two because a C++ hexadecimal escape takes in every hex digit after
// it: "\x9b" followed directly by B would be read as one larger number. The last argument names
// each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Mots, Echapper,
    testing::Values(CasEchappement{"ordinaire", "LDA", "LDA"}, CasEchappement{"vide", "", ""},
                    CasEchappement{"controles", std::string("a\x1b[2J\0b", 7), "a\\x1b[2J\\x00b"},
                    CasEchappement{"barreOblique", "a\\b", "a\\x5cb"},
                    CasEchappement{"quaranteOctets", std::string(40, 'x'), std::string(40, 'x')},
                    CasEchappement{"tropLong", std::string(41, 'x'), std::string(40, 'x') + "..."},
                    // Valid UTF-8 that a terminal shows: as it is.
                    CasEchappement{"lettres", "R\xc3\x89S", "R\xc3\x89S"},
                    CasEchappement{"lettreEtSuppression", "\xc3\xa9\x7f", "\xc3\xa9\\x7f"},
                    CasEchappement{"grec", "\xce\xa3\xce\xb1", "\xce\xa3\xce\xb1"},
                    CasEchappement{"largesEtEmoji", "\xe6\x95\xb0\xf0\x9f\x98\x80",
                                   "\xe6\x95\xb0\xf0\x9f\x98\x80"},
                    // Bytes that are no UTF-8.
                    CasEchappement{"teteSansSuite", "\xc3(", "\\xc3("},
                    CasEchappement{"jamaisValides", "\xff\xfe\xc0\xaf", "\\xff\\xfe\\xc0\\xaf"},
                    CasEchappement{"sequenceCoupee", "A\xe2\x82", "A\\xe2\\x82"},
                    CasEchappement{"surrogat", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
                    CasEchappement{"suiteIsolee", "\x80\xc3\xa9", "\\x80\xc3\xa9"},
                    // Controls C1, and what is invisible or moves the text.
                    CasEchappement{"csi",
                                   "A\xc2\x9b"
                                   "B",
                                   "A\\xc2\\x9bB"},
                    CasEchappement{"rlo",
                                   "A\xe2\x80\xae"
                                   "B",
                                   "A\\xe2\\x80\\xaeB"},
                    CasEchappement{"lri", "\xe2\x81\xa6X", "\\xe2\\x81\\xa6X"},
                    CasEchappement{"alm", "\xd8\x9cX", "\\xd8\\x9cX"},
                    CasEchappement{"espaceSansLargeur",
                                   "A\xe2\x80\x8b"
                                   "B",
                                   "A\\xe2\\x80\\x8bB"},
                    CasEchappement{"marqueDOrdre", "\xef\xbb\xbfX", "\\xef\\xbb\\xbfX"},
                    CasEchappement{"trait",
                                   "A\xc2\xad"
                                   "B",
                                   "A\\xc2\\xadB"},
                    CasEchappement{"espaceInsecable",
                                   "A\xc2\xa0"
                                   "B",
                                   "A\\xc2\\xa0B"},
                    // A combining mark shows on the character before it,
                    // and only on one that is shown.
                    CasEchappement{"marqueApresLettre", "e\xcc\x81", "e\xcc\x81"},
                    CasEchappement{"deuxMarques", "e\xcc\x81\xcc\xa7", "e\xcc\x81\xcc\xa7"},
                    CasEchappement{"marqueEnTete",
                                   "\xcc\x81"
                                   "e",
                                   "\\xcc\\x81"
                                   "e"},
                    CasEchappement{"marqueApresUnOctetEchappe", "\x01\xcc\x81", "\\x01\\xcc\\x81"},
                    CasEchappement{"marqueApresUneEspace", "a \xcc\x81", "a \\xcc\\x81"},
                    // The cut leaves a character out whole, or cuts the
                    // bytes shown as \xNN as before.
                    CasEchappement{"lettreAuQuarantiemeOctet", std::string(38, 'x') + "\xc3\xa9",
                                   std::string(38, 'x') + "\xc3\xa9"},
                    CasEchappement{"lettreCoupee", std::string(39, 'x') + "\xc3\xa9",
                                   std::string(39, 'x') + "..."},
                    CasEchappement{"lettreAvantLaCoupe", std::string(38, 'x') + "\xc3\xa9y",
                                   std::string(38, 'x') + "\xc3\xa9..."},
                    CasEchappement{"octetsCoupes", std::string(39, 'x') + "\xe2\x80\xae",
                                   std::string(39, 'x') + "\\xe2..."}),
    [](const testing::TestParamInfo<CasEchappement>& info) { return std::string(info.param.nom); });

// What a terminal of ASCII alone gets of a word: each byte beyond ASCII as
// \xNN, as before letters were shown.
TEST(Diagnostic, HorsAsciiChaqueOctetEchappe) {
  // This step comes after echapper(), so it must leave alone what that one wrote: the \x01 already
  // in the third row keeps its single backslash, and the 42 characters of 39 x and the dots are
  // not cut again.
  const struct {
    std::string texte;
    std::string attendu;
  } cas[] = {
      {"LDA", "LDA"},
      {"R\xc3\x89S", "R\\xc3\\x89S"},
      {"\xe6\x95\xb0\\x01", "\\xe6\\x95\\xb0\\x01"},
      {std::string(39, 'x') + "...", std::string(39, 'x') + "..."},
      {"", ""},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(echapperHorsAscii(c.texte), c.attendu) << c.texte;
  }
}

// The words of a message follow the terminal; the names of files, the
// source's among them, and the program's own texts keep their UTF-8.
TEST(Diagnostic, LaLigneSelonLAffichage) {
  // Each row is one diagnostic with its line for both displays. In "deuxSources" the two lines are
  // equal, since file names keep their letters, whereas the neighbour's name in "nomVoisin" is
  // treated as a word and escaped for ASCII.
  const struct {
    const char* nom;
    Diagnostic diagnostic;
    // The language applies when the line is made, even to a system error given as an argument:
    // "Permission denied" goes in and comes out in French.
    Traduction langue;
    const char* utf8;
    const char* ascii;
  } cas[] = {
      {"mot", diagnostic(Message::MNEMONIQUE_INCONNU, {6, 1}, {echapper("R\xc3\x89S")}),
       Traduction(),
       "cl\xc3\xa9.asm:6:1: warning: R\xc3\x89S is not an instruction; this step does nothing",
       "cl\xc3\xa9.asm:6:1: warning: R\\xc3\\x89S is not an instruction; this step does nothing"},
      {"motsDUnSymbole",
       diagnostic(Message::SYMBOLE_INDEFINI, {2, 5},
                  {"LDA " + echapper("\xc3\xa9"), echapper("\xc3\xa9")}),
       Traduction(),
       "cl\xc3\xa9.asm:2:5: warning: LDA \xc3\xa9: no directive defines \xc3\xa9, so D0 is "
       "unchanged",
       "cl\xc3\xa9.asm:2:5: warning: LDA \\xc3\\xa9: no directive defines \\xc3\\xa9, so D0 is "
       "unchanged"},
      {"option", diagnostic(Message::OPTION_INCONNUE, {}, {echapper("--\xc3\xa9tat")}),
       Traduction(), "simulateur: error: unknown option --\xc3\xa9tat",
       "simulateur: error: unknown option --\\xc3\\xa9tat"},
      {"nomVoisin",
       diagnostic(Message::SOURCE_ABSENTE_NOM_VOISIN, {},
                  {"No such file or directory", echapper("N\xc3\xa9w.asm")}),
       Traduction(),
       "simulateur: error: cl\xc3\xa9.asm: No such file or directory; the folder holds "
       "N\xc3\xa9w.asm: "
       "rename "
       "it New.asm",
       "simulateur: error: cl\xc3\xa9.asm: No such file or directory; the folder holds "
       "N\\xc3\\xa9w.asm: "
       "rename it New.asm"},
      {"deuxSources",
       diagnostic(Message::SOURCES_MULTIPLES, {},
                  {echapperNom("\xc3\xa9.asm"), echapperNom("b.asm")}),
       Traduction(), "simulateur: error: one source only: \xc3\xa9.asm and b.asm",
       "simulateur: error: one source only: \xc3\xa9.asm and b.asm"},
      {"etatEtSource",
       diagnostic(Message::ETAT_EST_SOURCE, {},
                  {echapperNom("\xc3\xa9.json"), echapperNom("\xc3\xa9.asm")}),
       Traduction(),
       "simulateur: error: --state \xc3\xa9.json is the source \xc3\xa9.asm: name another file for "
       "the state",
       "simulateur: error: --state \xc3\xa9.json is the source \xc3\xa9.asm: name another file for "
       "the state"},
      {"etatNonEcrit",
       diagnostic(Message::ETAT_NON_ECRIT, {}, {echapperNom("\xc3\xa9.json"), "Permission denied"}),
       Traduction("fr"),
       "simulateur: error: --state \xc3\xa9.json\xc2\xa0: Permission refus\xc3\xa9"
       "e",
       "simulateur: error: --state \xc3\xa9.json\xc2\xa0: Permission refus\xc3\xa9"
       "e"},
      // The program's translated text keeps its letters; the word does not.
      {"enFrancais", diagnostic(Message::OPERANDE_MANQUANT, {3, 1}, {echapper("\xc3\xa9")}),
       Traduction("fr"), "cl\xc3\xa9.asm:3:1: error: \xc3\xa9 n'a pas d'op\xc3\xa9rande",
       "cl\xc3\xa9.asm:3:1: error: \\xc3\\xa9 n'a pas d'op\xc3\xa9rande"},
  };
  // The name holds a non-ASCII letter on purpose: rows whose line shows it prove that it stays
  // intact in the ASCII display too.
  const NomSource source("cl\xc3\xa9.asm");
  for (const auto& c : cas) {
    // The same diagnostic is rendered twice, so it must hold the letters themselves; escaping them
    // earlier would spoil the UTF-8 line.
    EXPECT_EQ(ligneDiagnostic(c.diagnostic, source, c.langue, Affichage::UTF8), c.utf8) << c.nom;
    EXPECT_EQ(ligneDiagnostic(c.diagnostic, source, c.langue, Affichage::ASCII), c.ascii) << c.nom;
  }
  // The state file's message keeps the letters, as the page's record does.
  EXPECT_EQ(texteMessage(cas[0].diagnostic),
            "R\xc3\x89S is not an instruction; this step does nothing");
}

}  // namespace

/*
 * Checks the report on a class in its three formats. A LigneClasse holds the outcome of one
 * folder; ligneRapport writes it as a TSV or CSV row or a JSON object, with champTsv and champCsv
 * escaping the text fields. resumer counts over the rows, and finRapport writes such counts as the
 * closing summary. Expected texts are compared byte for byte, line ends included: a line feed for
 * TSV, a carriage return and line feed for CSV.
 */
#include "rapport_classe.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "resume_classe.h"

namespace {

// A row with only its folder and status; a test then fills in the other fields it needs.
LigneClasse ligne(std::string dossier, int statut) {
  LigneClasse l;
  l.dossier = std::move(dossier);
  l.statut = statut;
  return l;
}

// Awkward names as each format writes them in a field.
TEST(RapportClasse, ChampsDeNomsDifficiles) {
  // In TSV a lone "-" stands for an empty field, so a name that starts with a dash gets a
  // backslash. In CSV an apostrophe goes before a first character that a spreadsheet could take
  // for a formula, and before a leading apostrophe or tab. It is added before the quoting: ="a",b
  // becomes '="a",b and then "'=""a"",b".
  const struct {
    std::string nom;
    std::string tsv;
    std::string csv;
  } cas[] = {
      {"ana", "ana", "ana"},
      {"a\tb", "a\\tb", "a\tb"},
      {"a\nb", "a\\nb", "\"a\nb\""},
      {"a\r\nb", "a\\r\\nb", "\"a\r\nb\""},
      {"a\\b", "a\\\\b", "a\\b"},
      {"-", "\\-", "'-"},
      {"-x-", "\\-x-", "'-x-"},
      {"x-", "x-", "x-"},
      {"=1+1", "=1+1", "'=1+1"},
      {"+1", "+1", "'+1"},
      {"@SUM(A1)", "@SUM(A1)", "'@SUM(A1)"},
      {"'q", "'q", "''q"},
      {"\tx", "\\tx", "'\tx"},
      {"a,b", "a,b", "\"a,b\""},
      {"say \"hi\"", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"=\"a\",b", "=\"a\",b", "\"'=\"\"a\"\",b\""},
      {"\xc3\xa9l\xc3\xa8ve", "\xc3\xa9l\xc3\xa8ve", "\xc3\xa9l\xc3\xa8ve"},
      {"\xff", "\\xff", "\xff"},
      {"a\x01\x7f", "a\\x01\\x7f", "a\x01\x7f"},
      // A right-to-left override would turn the row around on a terminal.
      {"a\xe2\x80\xae", "a\\xe2\\x80\\xae", "a\xe2\x80\xae"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(champTsv(c.nom), c.tsv) << c.nom;
    EXPECT_EQ(champCsv(c.nom), c.csv) << c.nom;
    // The whole row keeps its nine fields and its one line.
    const std::string tsv = ligneRapport(ligne(c.nom, 0), FormatClasse::TSV, true);
    // Eight tabs separate nine fields; a tab from the name that was not escaped would make a
    // ninth.
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\t'), 8) << c.nom;
    // The first line feed must be the last byte, so none from the name may split the row.
    EXPECT_EQ(tsv.find('\n'), tsv.size() - 1) << c.nom;
    EXPECT_EQ(tsv.substr(0, tsv.find('\t')), c.tsv);
    const std::string csv = ligneRapport(ligne(c.nom, 0), FormatClasse::CSV, true);
    EXPECT_EQ(csv, c.csv + ",0,0,0,,,0,0,\r\n");
  }
}

TEST(RapportClasse, Rangees) {
  LigneClasse l = ligne("-b\tob", 3);
  l.D0 = -7;
  l.etapes = 12;
  // Out of order and with a repeat, because the row must list them sorted, each with its count.
  l.avertissements = {"undefined-symbol", "mnemonic-case", "undefined-symbol"};
  // The last target holds the list's own separator. The list escapes it first, giving a\;b\\c,
  // which CSV writes as it is; TSV then doubles each backslash again, giving a\\;b\\\\c.
  l.verifications = {{"RES", false}, {"20", true}, {"a;b\\c", false}};
  // Already a JSON object: the JSON row puts the folder and transcript before its first member,
  // inside the same braces.
  l.etat = "{\"source\": \"New.asm\", \"status\": 3}";
  l.transcription = "-b%09ob.txt";
  EXPECT_EQ(ligneRapport(l, FormatClasse::TSV, true),
            "\\-b\\tob\t3\t-7\t12\tmnemonic-case:1;undefined-symbol:2\t-\t1\t3\t"
            "RES;a\\\\;b\\\\\\\\c\n");
  EXPECT_EQ(ligneRapport(l, FormatClasse::CSV, true),
            "'-b\tob,3,-7,12,mnemonic-case:1;undefined-symbol:2,,1,3,RES;a\\;b\\\\c\r\n");
  // The last argument tells whether this is the first row: false puts a comma before the object,
  // true does not.
  EXPECT_EQ(ligneRapport(l, FormatClasse::JSON, false),
            ",\n{\"folder\": \"-b\\tob\", \"transcript\": \"-b%09ob.txt\", \"source\": "
            "\"New.asm\", \"status\": 3}");
  // An empty transcript name is written as null, and a byte that is not valid UTF-8 as the
  // replacement character, since JSON text must be valid Unicode.
  l.transcription.clear();
  l.dossier = "\xff";
  EXPECT_EQ(ligneRapport(l, FormatClasse::JSON, true),
            "\n{\"folder\": \"\xef\xbf\xbd\", \"transcript\": null, \"source\": \"New.asm\", "
            "\"status\": 3}");
  EXPECT_EQ(enTeteRapport(FormatClasse::TSV),
            "folder\tstatus\tD0\tsteps\twarnings\terror\tpassed\tchecks\tfailed\n");
}

TEST(ResumeClasse, Comptes) {
  std::vector<LigneClasse> lignes = {ligne("a", 0), ligne("b", 1), ligne("c", 1),
                                     ligne("d", 3), ligne("e", 3), ligne("f", 130)};
  // Unlike failed targets, warnings count each time they occur: two here and one in row "c" make
  // the 3 expected for mnemonic-case.
  lignes[0].avertissements = {"mnemonic-case", "mnemonic-case"};
  lignes[1].erreur = "source-missing";
  lignes[2].erreur = "end-before-stop";
  lignes[2].avertissements = {"mnemonic-case", "unknown-mnemonic"};
  // A target failed twice in one row counts once for it.
  lignes[3].verifications = {{"RES", false}, {"RES", false}, {"20", true}};
  lignes[4].verifications = {{"RES", false}, {"D0", false}};
  // The checks of a run that did not end fail, but not as status 3.
  lignes[1].verifications = {{"RES", false}};
  const ResumeClasse resume = resumer(lignes);
  EXPECT_EQ(resume.dossiers, 6u);
  EXPECT_EQ(resume.statuts, (std::map<int, std::size_t>{{0, 1}, {1, 2}, {3, 2}, {130, 1}}));
  EXPECT_EQ(resume.erreursStatut1,
            (std::map<std::string, std::size_t>{{"end-before-stop", 1}, {"source-missing", 1}}));
  // RES counts once for "d" and once for "e". Row "b" failed it too, but with status 1, and target
  // 20 passed, so neither adds anything.
  EXPECT_EQ(resume.echecsStatut3, (std::map<std::string, std::size_t>{{"D0", 1}, {"RES", 2}}));
  EXPECT_EQ(resume.avertissements,
            (std::map<std::string, std::size_t>{{"mnemonic-case", 3}, {"unknown-mnemonic", 1}}));
  // The two maps agree because the only rows with an error, "b" and "c", both have status 1.
  EXPECT_EQ(resume.erreurs, resume.erreursStatut1);
  // Statuses 0, 1 and 3 are always told, and the summary's keys escaped.
  EXPECT_EQ(finRapport({}, FormatClasse::TSV),
            "\nsummary\tkey\tcount\nfolders\t-\t0\nstatus\t0\t0\nstatus\t1\t0\nstatus\t3\t0\n");
  std::vector<LigneClasse> echec = {ligne("x", 3)};
  // As a summary key the target stands alone in its field, so its semicolon is not escaped as in a
  // row's list. The leading dash still gets its apostrophe in CSV, and JSON keeps the name
  // unchanged.
  echec[0].verifications = {{"-R;S", false}};
  EXPECT_EQ(finRapport(echec, FormatClasse::CSV),
            "\r\nsummary,key,count\r\nfolders,,1\r\nstatus,0,0\r\nstatus,1,0\r\nstatus,3,1\r\n"
            "status-3-failed,'-R;S,1\r\n");
  EXPECT_EQ(finRapport(echec, FormatClasse::JSON),
            "\n], \"summary\": {\"folders\": 1, \"status\": {\"0\": 0, \"1\": 0, \"3\": 1}, "
            "\"status_1_errors\": {}, \"status_3_failed\": {\"-R;S\": 1}, \"warnings\": {}, "
            "\"errors\": {}}}\n");
}

}  // namespace

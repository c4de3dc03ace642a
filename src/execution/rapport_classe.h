// The report of a graded class on standard output: a header, one row per
// student folder, then the summary (see resume_classe.h), in one of three
// formats (see docs/teachers.md#grading-a-class):
// - TSV: fields separated by tabs. In a field, a backslash, a tab, a line
//   feed and a carriage return are written \\, \t, \n and \r, every other
//   control, invisible character and byte that is not UTF-8 \xNN, and a
//   leading `-` \-, so that `-`, which stands for none, is never a name.
// - CSV (RFC 4180): a field holding a comma, a quote, a carriage return or a
//   line feed is quoted, its quotes doubled. A text field that starts with
//   `=`, `+`, `-`, `@`, a tab, a carriage return or `'` gets a leading `'`,
//   so that a spreadsheet runs no formula and the name can be told back.
//   Bytes are kept as they are; none stands for none.
// - JSON: one object {"rows": [...], "summary": {...}}, each row the run's
//   state object with "folder" and "transcript" first. Strings are those of
//   the state: bytes that are not UTF-8 become U+FFFD.
// Lists within a field (the warnings, the failed checks' targets) are
// separated by `;`; a target's own `\` and `;` are written `\\` and `\;`.
// Plain functions of the rows, which the caller owns.
#ifndef SIMULATEUR_RAPPORT_CLASSE_H
#define SIMULATEUR_RAPPORT_CLASSE_H

#include <string>
#include <string_view>
#include <vector>

#include "ligne_classe.h"
#include "options_classe.h"

// A text field as each format writes it (see above).
std::string champTsv(std::string_view texte);
std::string champCsv(std::string_view texte);

// The warnings of a row, each id once with its count, in the order of the
// ids' bytes: "mnemonic-case:2;undefined-symbol:1"; empty for none.
std::string listeAvertissements(const std::vector<std::string>& ids);

// The targets of the checks of `ligne` that failed, in their order,
// separated by `;`; empty for none.
std::string ciblesEchouees(const LigneClasse& ligne);

// The report's header, for `format`.
std::string enTeteRapport(FormatClasse format);

// One row of the report; `premiere` for the first one.
std::string ligneRapport(const LigneClasse& ligne, FormatClasse format, bool premiere);

// The summary of `lignes`, closing the report.
std::string finRapport(const std::vector<LigneClasse>& lignes, FormatClasse format);

#endif

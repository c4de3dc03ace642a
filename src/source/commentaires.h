// Words that start the way comments start in other languages, and what is
// said of them. The language has no comments: such a word is read as any
// other, as a mnemonic, a symbol or an operand, and the words after it on
// its line are read too. A word counts when it starts with #, ;, //, /*, --
// or %, but for # followed by a number, with or without a sign (#5, #-3),
// which is SET's operand.
#ifndef SIMULATEUR_COMMENTAIRES_H
#define SIMULATEUR_COMMENTAIRES_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"
#include "enregistrements.h"
#include "table_directives.h"

// True when `mot` starts like a comment.
bool estCommentaire(std::string_view mot);

// The warning about a directive line whose symbol, directive word or number
// starts like a comment, at the first such word; none otherwise.
std::optional<Diagnostic> avisCommentaireDirective(const std::string& symbole,
                                                   const std::string& mot,
                                                   const std::string& nombre,
                                                   const LignesDirective& places);

// The warning about a first word `mot`, at `place`, that starts like a
// comment: it is not DIRECTIVES, so the source has no directive section;
// none otherwise.
std::optional<Diagnostic> avisCommentairePremierMot(std::string_view mot, Place place);

// What says that a comment-like word shifted the words of a DIRECTIVES
// section that never found its ORG line: the word ORG stands in the table
// as a symbol or a number, or among `reste`, the words of the section's
// unfinished last line, and a directive line before it holds a comment-like
// word. The diagnostic is at the first such word of the last of those
// lines; none otherwise.
std::optional<Diagnostic> commentaireDecaleOrg(const TableDirectives& directives,
                                               const std::vector<MotPlace>& reste);

// What says that a comment-like word made the source end before its STOP
// instruction, when the entry `prise`, which took the word STOP as its
// operand, starts like a comment, or comes after an entry that does and
// whose source line ends inside an entry, so that the words after it are
// shifted by one (a header that starts like a comment shifts them whenever
// a later entry spans lines); none otherwise.
struct CommentaireEnCause {
  Diagnostic diagnostic;
  // The instruction-table entry whose operand on a later line it explains:
  // the first that the shift makes span lines.
  std::size_t entree = 0;
};

std::optional<CommentaireEnCause> commentaireAvantStop(const std::vector<Instruction>& instructions,
                                                       const std::vector<LignesInstruction>& lignes,
                                                       std::size_t prise);

#endif

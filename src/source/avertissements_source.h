// What is said of a source as a whole, once it has been read: a keyword
// misspelt, a line of the format that spans source lines where it should
// not, a symbol defined twice, a missing PROG, and, for a source that ended
// early, the mistake that explains it better than where reading stopped.
#ifndef SIMULATEUR_AVERTISSEMENTS_SOURCE_H
#define SIMULATEUR_AVERTISSEMENTS_SOURCE_H

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostic.h"
#include "enregistrements.h"
#include "table_directives.h"

// The warning about a first word `mot`, at `place`, that is not DIRECTIVES
// but looks like a comment or comes near DIRECTIVES; none otherwise. Such a
// word is the cause of what follows: the student's directive lines are read
// as instruction lines.
std::optional<Diagnostic> avisDirectives(std::string_view mot, Place place);

// Spots a line of the format (the three words of a directive line, the two
// of an instruction line) that spans source lines while it shares its first
// or its last source line with another: a word is then missing or extra
// there, and everything after it is shifted. One word per source line, or
// several lines of the format on one source line, is a layout and no mistake.
class Disposition {
 public:
  // The first word of a line of the format stands on `ligne`.
  void debut(std::size_t ligne) {
    if (attente) {
      conclure(ligne);
    }
    premiere = ligne;
    commenceEnCours = derniere == ligne;
  }

  // The line of the format begun last ends on `ligne`. `avis` is what to say
  // if it is out of place, made only for a line that spans source lines;
  // `entree` is its index in the instruction table.
  void fin(std::size_t ligne, std::optional<Diagnostic>&& avis, std::optional<std::size_t> entree) {
    derniere = ligne;
    if (premiere < ligne && avis) {
      attendre(std::move(*avis), entree);
    }
  }

  // Reading has ended: no word follows the last line of the format.
  void terminer() { conclure(0); }

  // The warnings found, and the instruction-table entry each is about
  // (none for a directive line).
  std::vector<Diagnostic> avertissements;
  std::vector<std::optional<std::size_t>> entrees;

 private:
  void conclure(std::size_t ligneSuivante);
  void attendre(Diagnostic avis, std::optional<std::size_t> entree);

  std::size_t premiere = 0;
  std::size_t derniere = 0;
  bool commenceEnCours = false;
  std::optional<Diagnostic> attente;
  std::optional<std::size_t> entreeAttente;
  bool commenceEnCoursAttente = false;
};

// A diagnostic that says why reading failed better than where it failed.
struct Explication {
  Diagnostic diagnostic;
  // The instruction-table entry it is about.
  std::size_t entree = 0;
};

// A better account of a source that ended before its STOP instruction, when
// one shows in the table: the last entry that took the word STOP as its
// operand (from a later line first), told through the comment-like word
// that made it take STOP where there is one, else the last mnemonic that
// comes near STOP, but for the words of a line that starts like a comment.
std::optional<Explication> stopManque(const std::vector<Instruction>& instructions,
                                      const std::vector<LignesInstruction>& lignes);

// The first directive word that comes near ORG, in a section that never
// found its ORG line.
std::optional<Diagnostic> orgManque(const TableDirectives& directives);

// Where the program begins in a section that never found its ORG line.
struct DebutProgramme {
  // The error that names the first word there.
  Diagnostic diagnostic;
  // The place of the first word of the directive line that holds it.
  Place ligne;
};

// The first word of the directive lines that is PROG or a mnemonic, exactly:
// the table's lines, then `reste`, the words of a line left unfinished. A
// section without its ORG line runs on into the program, whose first words
// are these.
std::optional<DebutProgramme> orgAbsent(const TableDirectives& directives,
                                        const std::vector<MotPlace>& reste);

// One warning per symbol that more than one of the first `nombre` directives
// of the table defines, at its second directive: the lines of all of them,
// the one whose value LDA and DUMP read, and that STA stores into the words
// of all.
std::vector<Diagnostic> avisRedefinitions(const TableDirectives& directives, std::size_t nombre);

// A program section whose header word is an instruction the student wrote,
// PROG left out before it.
struct ProgManquant {
  // The header entry.
  std::size_t enTete = 0;
  // The first entry after it that took STOP as its operand.
  std::optional<std::size_t> stop;
};

// PROG is missing when the header word is an instruction (SET, ADD, LDA,
// STA or DUMP, or a mnemonic in another case) and the words after it show
// the shift: the next word stands on the header's line and its line of the
// format ends on a later one (the header's own operand), or an entry after
// it took STOP as its operand (the STOP instruction, one place off).
std::optional<ProgManquant> progManque(const std::vector<Instruction>& instructions,
                                       const std::vector<LignesInstruction>& lignes);

#endif

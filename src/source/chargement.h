// The reading of one source into the directive table, the instruction table
// and the origin, word by word, as the format lays them out: the first word,
// the directive lines up to the ORG line, the header word, then instruction
// lines up to the first STOP mnemonic. It writes the echo line and the
// header's empty line as it goes, and the warnings about the source once it
// has been read, in the order of their places; a source that ends early gets
// one diagnostic, the one that explains it best, after the warnings that are
// not mere consequences of it. A first word named as the cause of what
// follows (see avisDirectives) leaves out, in any source, what is said after
// it, the warnings of the steps of a run included.
//
// The source's bytes are read through a Decodage (see codage.h): the words
// are those of the text they stand for, and what the encoding calls for is
// said with the warnings about the source. A read cut short by a stop
// request ends the reading without a word: the stop says it all.
//
// A Chargement works on the tables of its caller, which outlive it.
#ifndef SIMULATEUR_CHARGEMENT_H
#define SIMULATEUR_CHARGEMENT_H

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "avertissements_source.h"
#include "codage.h"
#include "diagnostic.h"
#include "enregistrements.h"
#include "lecteur_mots.h"
#include "sorties.h"
#include "table_directives.h"

class Chargement {
 public:
  // A line or a column past every other, for the places that stand nowhere.
  static constexpr std::size_t partout = std::numeric_limits<std::size_t>::max();

  // Reads `source`, `tailleTampon` bytes at a time, into the tables; the
  // places of the instruction-table entries it appends go to `lignes`, which
  // gets an empty entry for each entry that `instructions` already holds.
  // The echo line and the diagnostics go to `sorties`.
  Chargement(const LectureOctets& source, std::size_t tailleTampon, TableDirectives& directives,
             std::vector<Instruction>& instructions, std::vector<LignesInstruction>& lignes,
             std::int32_t& ORG, Sorties& sorties);
  Chargement(const Chargement&) = delete;
  Chargement& operator=(const Chargement&) = delete;

  // Reads the whole source. False when it ended or failed before its STOP
  // instruction, once that has been reported.
  bool charger();

 private:
  bool lireDirectives();
  bool lireOrigine(const std::string& nom, const std::string& mot, const LignesDirective& lignes);
  bool lireEnTete(bool& stop);
  bool lireInstruction(bool& stop);
  // Reads the next word as mots.lire does, and notes whether its line starts
  // like a comment.
  template <typename Mot>
  bool lire(Mot& mot);

  // Where the words start to shift, in a source that ended early or whose
  // first word is the cause of what follows: what is said from there on
  // only follows from a mistake. The warnings about the source are kept up
  // to `source`, that place included; the warnings of the steps are kept for
  // the entries whose mnemonic stands before `etapes`.
  struct Coupure {
    Place source;
    Place etapes;
    // Moves both back to `a` and `b` where they are earlier.
    void avant(Place a, Place b);
  };

  // Writes the warnings about the source, in the order of their lines, less
  // the one about the entry `remplacee`, which the diagnostic that follows
  // says better, and those after `coupure`; with `etapes`, the warnings that
  // the steps before it would give, too.
  void signalerSource(std::optional<std::size_t> remplacee, const Coupure& coupure, bool etapes);
  // The first line of the format out of place, after which every line is
  // shifted (what is said of it is kept: it names the word missing), and the
  // first entry whose operand is PROG or a mnemonic that no directive
  // defines, a word meant as the next line's.
  Coupure decalage();
  // Reports why reading stopped at the last word read, or the failed read,
  // and gives false.
  bool echec(Message raison, std::vector<std::string> arguments = {});
  // The warnings that still hold, then echec.
  bool echouer(Message raison, std::vector<std::string> arguments = {});
  // A section without its ORG line, `reste` the words of its unfinished
  // last line: a directive word near ORG may say why, or the program that
  // it ran on into, and what follows was never meant as directive lines.
  bool sansOrg(const std::vector<MotPlace>& reste);
  // A source that ended before its STOP instruction, explained by the table
  // where it can be: a missing PROG, then what stopManque finds.
  bool sansStop(Message raison, std::vector<std::string> arguments = {});

  // What the encoding of the source calls for saying, if anything.
  std::optional<Diagnostic> avisCodage() const;
  // The flaw of the UTF-16 that ended the text.
  Diagnostic defautCodage() const;
  // The reading was cut short by a stop request.
  bool interrompue() const { return mots.erreur() == EINTR; }

  Decodage decodage;
  // The text, as the words are read from it.
  LectureOctets texte;
  LecteurMots mots;
  TableDirectives& directives;
  std::vector<Instruction>& instructions;
  std::vector<LignesInstruction>& lignes;
  std::int32_t& ORG;
  Sorties& sorties;
  Disposition disposition;
  std::vector<Diagnostic> avertissements;
  // The ORG line's origin: a STOP that is the last word of a program with
  // no other operand keeps it as its own.
  std::string origine;
  // The table entry whose operand was read last, for a STOP that is the
  // last word; none yet when past the table's end.
  std::size_t dernierOperande;
  // Where what the student meant ends: at the first word when it is not
  // DIRECTIVES but was meant as it or looks like a comment, since the words
  // after it were not meant as the instruction lines they are read as.
  Place finVoulue = {partout, partout};
  // The line of the last word read, and whether its first word looks like a
  // comment.
  std::size_t ligneMot = 0;
  bool ligneCommentee = false;
};

#endif

// The program records and the source reader.
//
// A Directive holds one line of the DIRECTIVES section (symbol, directive
// word, number) and an Instruction one line of the program section (mnemonic,
// operand) or the header entry. Every field is a word exactly as read; nothing
// is converted or changed after construction. The directive table also keeps,
// per symbol, the 16-bit values its directives give, so that an instruction
// finds its symbol without scanning the whole table, and the source line of
// each directive's words, for the warnings. The lines of the instruction
// table's words are kept beside it in the same way.
//
// Lecture reads the source into its own copies of the tables, prints the
// listing, and hands the tables and the origin to the fetch-execute cycle.
// The tables live until the run has ended.
#ifndef SIMULATEUR_LECTURE_H
#define SIMULATEUR_LECTURE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Directive {
 public:
  Directive() = default;
  // Takes the words in their source order: symbol, directive word, number.
  Directive(std::string nomRegistre_temp, std::string nomDirective, std::string adresse_temp);

  // The symbol (word 1).
  const std::string& retourneNom() const { return nomRegistre; }
  // The number text (word 3).
  const std::string& retourneAdresse() const { return adresse; }
  // The directive word (word 2).
  const std::string& retourneInstruction() const { return instruction; }

 private:
  std::string nomRegistre;
  std::string adresse;
  std::string instruction;
};

class Instruction {
 public:
  Instruction() = default;
  // The words are copied once, straight into the record.
  Instruction(std::string_view nomTemp, std::string_view argumentTemp);

  // The mnemonic, or the header word.
  const std::string& retournenom() const { return nom; }
  // The operand; one space for the header entry.
  const std::string& retournearg() const { return argument; }

 private:
  std::string nom;
  std::string argument;
};

// The source lines of a directive line's three words; 0 where unknown.
struct LignesDirective {
  std::size_t nom = 0;
  std::size_t instruction = 0;
  std::size_t adresse = 0;
};

// The source lines of an instruction-table entry's words, kept in a table
// parallel to the instruction table. They are held in 32 bits, as the table
// has an entry per instruction: a line past 4294967295 is kept as 4294967295.
struct LignesInstruction {
  // `ligne` as the table keeps it.
  static std::uint32_t compacter(std::size_t ligne) {
    constexpr std::uint32_t plafond = 0xFFFFFFFFu;
    return ligne < plafond ? static_cast<std::uint32_t>(ligne) : plafond;
  }

  // The mnemonic, or the header word.
  std::uint32_t nom = 0;
  // The operand; 0 when the entry has none in the source (the header, or a
  // STOP that is the last word).
  std::uint32_t argument = 0;
  // The entry is the header that follows the ORG line.
  bool enTete = false;
};

// What the directives say of one symbol, gathered once when they are added,
// so that a step of the cycle looks its operand up once.
struct Symbole {
  std::string nom;
  // The 16-bit values of the directives with that symbol, in table order.
  std::vector<std::int16_t> valeurs;
  // The last of the values that names a memory word, or -1: the word that
  // STA stores into last.
  std::int32_t dernierMot = -1;
  // Some value names no memory word.
  bool horsMemoire = false;
};

// The directive table: Directive records in source order, appended at the end
// only, copied whole when copied.
class TableDirectives {
 public:
  // Appends `directive`, standing on `lignes`, and records the value it gives
  // its symbol.
  void ajouter(Directive directive, LignesDirective lignes = {});

  std::size_t taille() const { return directives.size(); }
  const Directive& operator[](std::size_t i) const { return directives[i]; }
  // Where the words of entry i stand in the source.
  const LignesDirective& lignes(std::size_t i) const { return lignesDirectives[i]; }
  std::vector<Directive>::const_iterator begin() const { return directives.begin(); }
  std::vector<Directive>::const_iterator end() const { return directives.end(); }

  // The 16-bit values of the directives whose symbol is exactly `nom`, in
  // table order; null when no directive has that symbol.
  const std::vector<std::int16_t>* valeurs(std::string_view nom) const;

  // The symbol that is exactly `nom`; null when no directive has it.
  const Symbole* symbole(std::string_view nom) const;

 private:
  // The slot of `nom` in `alveoles`: the one that holds it, or the empty
  // one where it would go.
  std::size_t alveole(std::string_view nom, std::size_t empreinte) const;

  std::vector<Directive> directives;
  std::vector<LignesDirective> lignesDirectives;
  // The distinct symbols, in the order they first appear.
  std::vector<Symbole> symboles;
  // Open addressing over `symboles`: a power of two of slots, at most half
  // of them used, each 0 or the index of a symbol plus one, with the
  // symbol's hash beside it so that most mismatches need no comparison.
  std::vector<std::size_t> alveoles;
  std::vector<std::size_t> empreintes;
};

// Where the reader takes the source's bytes from: puts up to `n` bytes at
// `octets` and gives how many, 0 at the end of the source. A failed read
// sets `erreur` to its errno value; the bytes it gives before are kept.
using LectureOctets = std::function<std::size_t(char* octets, std::size_t n, int& erreur)>;

// The bytes of `texte`, as a source.
LectureOctets sourceTexte(std::string texte);

class Lecture {
 public:
  Lecture() : ORG(0) {}

  // Reads "New.asm" from the current directory, lists it and runs it.
  // Returns the exit status: 0, or 1 when the source could not be read whole.
  int lire(TableDirectives constructeur, std::vector<Instruction> instructions);

  // As lire, with the source taken from `source`.
  int lireFlux(const LectureOctets& source, TableDirectives constructeur,
               std::vector<Instruction> instructions);

  // Reads the source into the tables and the origin, printing the echo line
  // and the header's empty line, then writes the warnings about the source as
  // a whole. On an early end or a read error, writes those warnings and one
  // diagnostic, and returns false.
  bool charger(const LectureOctets& source, TableDirectives& constructeur,
               std::vector<Instruction>& instructions);

  // The origin read from the ORG line; 0 without one.
  std::int32_t retourneORG() const { return ORG; }

  // The lines of the words of each entry that the last charger appended to
  // the instruction table, in table order; earlier entries have none.
  const std::vector<LignesInstruction>& retourneLignes() const { return lignesInstructions; }

 private:
  std::int32_t ORG;
  std::vector<LignesInstruction> lignesInstructions;
};

#endif

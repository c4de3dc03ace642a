// The program records that carry a source from the reader to the machine.
//
// A Directive holds one line of the DIRECTIVES section (symbol, directive
// word, number) and an Instruction one line of the program section
// (mnemonic, operand) or the header entry. Every field is a word exactly as
// read; nothing is converted or changed after construction. Beside them, the
// reader keeps where their words stand in the source, for the warnings.
#ifndef SIMULATEUR_ENREGISTREMENTS_H
#define SIMULATEUR_ENREGISTREMENTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "place.h"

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

// A word read and where it stands.
struct MotPlace {
  std::string_view mot;
  Place place;
};

// Where a directive line's three words stand; unknown places are 0.
struct LignesDirective {
  Place nom;
  Place instruction;
  Place adresse;
};

// Where an instruction-table entry's words stand, kept in a table parallel
// to the instruction table. As the table has an entry per instruction, lines
// are held in 32 bits and columns in 16: a line past 4294967295 is kept as
// 4294967295, and a column from 65535 on is kept as 65535, which gives a
// place with no column (unknown), so that no excerpt points at a word that
// is not there.
struct LignesInstruction {
  // `ligne` as the table keeps it.
  static std::uint32_t compacter(std::size_t ligne) {
    constexpr std::uint32_t plafond = 0xFFFFFFFFu;
    return ligne < plafond ? static_cast<std::uint32_t>(ligne) : plafond;
  }
  // `colonne` as the table keeps it.
  static std::uint16_t compacterColonne(std::size_t colonne) {
    constexpr std::uint16_t plafond = 0xFFFFu;
    return colonne < plafond ? static_cast<std::uint16_t>(colonne) : plafond;
  }

  // The entry that stands at `nom` and `argument`.
  static LignesInstruction depuis(const Place& nom, const Place& argument, bool enTete) {
    return {compacter(nom.ligne), compacter(argument.ligne), compacterColonne(nom.colonne),
            compacterColonne(argument.colonne), enTete};
  }

  Place placeNom() const { return {nom, colonneConnue(colonneNom)}; }
  Place placeArgument() const { return {argument, colonneConnue(colonneArgument)}; }

  // The line of the mnemonic, or of the header word.
  std::uint32_t nom = 0;
  // The line of the operand; 0 when the entry has none in the source (the
  // header, or a STOP that is the last word).
  std::uint32_t argument = 0;
  std::uint16_t colonneNom = 0;
  std::uint16_t colonneArgument = 0;
  // The entry is the header that follows the ORG line.
  bool enTete = false;
  // The mnemonic stands on a source line whose first word looks like a
  // comment (see commentaires.h): its words were not meant as instructions.
  bool ligneCommentaire = false;
  // What the entry's step would say only follows from a mistake named while
  // the source was read (a first word that is not DIRECTIVES but was meant
  // as it, or looks like a comment): the step gives no warnings.
  bool muette = false;

 private:
  static std::size_t colonneConnue(std::uint16_t colonne) {
    return colonne == 0xFFFFu ? 0 : colonne;
  }
};

#endif

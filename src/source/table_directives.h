// The directive table: Directive records in source order, appended at the
// end only, copied whole when copied. Beside the records it keeps, per
// symbol, the 16-bit values its directives give, so that an instruction
// finds its symbol without scanning the whole table, and where each
// directive's words stand in the source, for the warnings.
#ifndef SIMULATEUR_TABLE_DIRECTIVES_H
#define SIMULATEUR_TABLE_DIRECTIVES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "enregistrements.h"

// The words of the machine's memory (see Memoire), which a symbol's value
// names when it lies from 0 to motsMemoire - 1.
inline constexpr std::size_t motsMemoire = 1000;

// True when `adresse` names one of those words.
inline constexpr bool motDeMemoire(std::int32_t adresse) {
  return adresse >= 0 && static_cast<std::size_t>(adresse) < motsMemoire;
}

// What the directives say of one symbol, gathered once when they are added,
// so that a step of the cycle looks its operand up once.
struct Symbole {
  std::string nom;
  // The 16-bit values of the directives with that symbol, in table order.
  std::vector<std::int16_t> valeurs;
  // The indices in the table of those directives, beside their values.
  std::vector<std::size_t> definitions;
  // The last of the values that names a memory word, or -1: the word that
  // STA stores into last.
  std::int32_t dernierMot = -1;
  // Some value names no memory word.
  bool horsMemoire = false;

  // The value that LDA and DUMP load: the last directive's.
  std::int16_t valeurLue() const { return valeurs.back(); }
  // The index in the table of the directive that gives it.
  std::size_t definitionLue() const { return definitions.back(); }
};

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

  // The symbols that more than one directive defines, in the order of their
  // second directive.
  std::vector<const Symbole*> redefinis() const;

  // The fingerprint by which the table places `nom`: two names may share
  // one, and are then told apart by their bytes.
  static std::uint32_t empreinte(std::string_view nom);

 private:
  // The slot of `nom` in `alveoles`: the one that holds it, or the empty
  // one where it would go.
  std::size_t alveole(std::string_view nom, std::uint32_t empreinte) const;

  std::vector<Directive> directives;
  std::vector<LignesDirective> lignesDirectives;
  // The distinct symbols, in the order they first appear.
  std::vector<Symbole> symboles;
  // The indices in `symboles` of those defined more than once.
  std::vector<std::size_t> indicesRedefinis;
  // Open addressing over `symboles`: a power of two of slots, at most half
  // of them used, each 0 or the index of a symbol plus one, with the
  // symbol's fingerprint beside it so that most mismatches need no
  // comparison of names. 32 bits hold far more symbols than memory does.
  std::vector<std::uint32_t> alveoles;
  std::vector<std::uint32_t> empreintes;
};

#endif

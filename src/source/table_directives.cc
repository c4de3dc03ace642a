/*
 * Appends directives to a table and indexes their symbols by a hash of the name, with linear
 * probing. Adding a directive finds or creates its symbol, then records there the 16-bit value and
 * the table index; lookups go through the same probe. The index stores positions in `symboles`,
 * which stay good when that vector grows, whereas the Symbole pointers given to callers hold only
 * until the next ajouter.
 */
#include "table_directives.h"

#include <utility>

#include "conversion.h"

std::uint32_t TableDirectives::empreinte(std::string_view nom) {
  // FNV-1a over the bytes of a symbol, folded to 32 bits: symbols are a few
  // bytes long.
  std::uint64_t h = 14695981039346656037u;
  for (const char c : nom) {
    // Through unsigned char, a byte from 0x80 up hashes the same whether char is signed or not.
    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
  }
  return static_cast<std::uint32_t>((h ^ (h >> 32)) & 0xFFFFFFFFu);
}

// Needs a table that is not empty, with a free slot, or the loop would not end. The mask wraps the
// probe: with 16 slots, h = 31 starts at slot 15 and goes on at 0.
std::size_t TableDirectives::alveole(std::string_view nom, std::uint32_t h) const {
  const std::size_t masque = alveoles.size() - 1;
  for (std::size_t k = h & masque;; k = (k + 1) & masque) {
    const std::uint32_t occupant = alveoles[k];
    if (occupant == 0 || (empreintes[k] == h && symboles[occupant - 1].nom == nom)) {
      return k;
    }
  }
}

void TableDirectives::ajouter(Directive directive, LignesDirective lignes) {
  const std::int16_t valeur = versSigne16(convertirDecimal(directive.retourneAdresse()));
  // Done before the probe below, since growing moves the slots. With 8 symbols in 16 slots, 2 * 9
  // > 16 gives 32.
  if (2 * (symboles.size() + 1) > alveoles.size()) {
    // Twice as many slots, every symbol placed again.
    const std::size_t taille = alveoles.empty() ? 16 : 2 * alveoles.size();
    alveoles.assign(taille, 0);
    empreintes.assign(taille, 0);
    for (std::size_t i = 0; i < symboles.size(); ++i) {
      const std::uint32_t h = empreinte(symboles[i].nom);
      const std::size_t k = alveole(symboles[i].nom, h);
      alveoles[k] = static_cast<std::uint32_t>(i + 1);
      empreintes[k] = h;
    }
  }
  const std::string& nom = directive.retourneNom();
  const std::uint32_t h = empreinte(nom);
  const std::size_t k = alveole(nom, h);
  if (alveoles[k] == 0) {
    symboles.push_back(Symbole{nom, {}, {}, -1, false});
    alveoles[k] = static_cast<std::uint32_t>(symboles.size());
    empreintes[k] = h;
  }
  Symbole& symbole = symboles[alveoles[k] - 1];
  // Tested before the value is added: exactly one value means that this is the second directive,
  // so a third does not list the symbol again.
  if (symbole.valeurs.size() == 1) {
    indicesRedefinis.push_back(alveoles[k] - 1);
  }
  symbole.valeurs.push_back(valeur);
  symbole.definitions.push_back(directives.size());
  if (motDeMemoire(valeur)) {
    symbole.dernierMot = valeur;
  } else {
    symbole.horsMemoire = true;
  }
  // Moved last, since `nom` may refer into the directive.
  directives.push_back(std::move(directive));
  lignesDirectives.push_back(lignes);
}

const Symbole* TableDirectives::symbole(std::string_view nom) const {
  if (alveoles.empty()) {
    return nullptr;
  }
  const std::uint32_t occupant = alveoles[alveole(nom, empreinte(nom))];
  return occupant == 0 ? nullptr : &symboles[occupant - 1];
}

const std::vector<std::int16_t>* TableDirectives::valeurs(std::string_view nom) const {
  const Symbole* trouve = symbole(nom);
  return trouve == nullptr ? nullptr : &trouve->valeurs;
}

std::vector<const Symbole*> TableDirectives::redefinis() const {
  std::vector<const Symbole*> resultat;
  resultat.reserve(indicesRedefinis.size());
  for (const std::size_t i : indicesRedefinis) {
    resultat.push_back(&symboles[i]);
  }
  return resultat;
}

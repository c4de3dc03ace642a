/*
 * Looks up translations of English texts in the built-in catalogues, fills numbered markers in a
 * text, and counts its columns. A Traduction finds its catalogue once, at construction, and falls
 * back to the English text when it has no catalogue or no translation; the free function
 * traduction gives an empty view instead, so its caller can tell that nothing was found.
 */
#include "traduction.h"

#include <algorithm>

namespace {

const Catalogue* trouverCatalogue(std::string_view langue) {
  for (std::size_t i = 0; i < nombreCataloguesIntegres; ++i) {
    if (cataloguesIntegres[i].langue == langue) {
      return &cataloguesIntegres[i];
    }
  }
  return nullptr;
}

std::string_view chercher(const Catalogue& catalogue, std::string_view anglais) {
  const EntreeCatalogue* const fin = catalogue.entrees + catalogue.nombre;
  // The binary search needs the entries sorted by anglais in the order of string_view's operator<;
  // an entry out of place could be missed.
  const EntreeCatalogue* const entree = std::lower_bound(
      catalogue.entrees, fin, anglais,
      [](const EntreeCatalogue& e, std::string_view texte) { return e.anglais < texte; });
  if (entree == fin || entree->anglais != anglais) {
    return {};
  }
  return entree->traduit;
}

}  // namespace

bool catalogueExiste(std::string_view langue) {
  return !langue.empty() && trouverCatalogue(langue) != nullptr;
}

// An unknown language leaves the pointer null just as an empty one does, and the texts then stay
// in English.
Traduction::Traduction(std::string_view langue)
    : catalogue(langue.empty() ? nullptr : trouverCatalogue(langue)) {}

std::string_view Traduction::langue() const {
  return catalogue != nullptr ? catalogue->langue : std::string_view();
}

std::string_view Traduction::traduire(std::string_view anglais) const {
  if (catalogue == nullptr) {
    return anglais;
  }
  const std::string_view traduit = chercher(*catalogue, anglais);
  // An entry whose translation is empty is treated like a missing one.
  return traduit.empty() ? anglais : traduit;
}

const char* Traduction::traduire(const char* anglais) const {
  if (catalogue == nullptr) {
    return anglais;
  }
  // The generated entries end with a NUL byte of their own.
  const std::string_view traduit = chercher(*catalogue, anglais);
  return traduit.empty() ? anglais : traduit.data();
}

std::string_view traduction(std::string_view langue, std::string_view anglais) {
  const Catalogue* const catalogue = trouverCatalogue(langue);
  return catalogue != nullptr ? chercher(*catalogue, anglais) : std::string_view();
}

void ajouterTexte(std::string& resultat, std::string_view modele,
                  const std::vector<std::string>& arguments) {
  std::size_t fait = 0;
  // With "{1} < {0}" and the arguments a and b, the result is "b < a". A marker is one digit in
  // braces, so "{10}" stays as plain text, and a marker without an argument vanishes. Inserted
  // arguments are not searched for markers, since the search runs over modele alone.
  for (std::size_t i = modele.find('{'); i != std::string_view::npos; i = modele.find('{', i + 1)) {
    const bool marque = i + 2 < modele.size() && modele[i + 1] >= '0' && modele[i + 1] <= '9' &&
                        modele[i + 2] == '}';
    if (!marque) {
      continue;
    }
    resultat.append(modele, fait, i - fait);
    const std::size_t n = static_cast<std::size_t>(modele[i + 1] - '0');
    if (n < arguments.size()) {
      resultat += arguments[n];
    }
    fait = i + 3;
  }
  resultat.append(modele, fait, std::string_view::npos);
}

std::size_t colonnesTexte(std::string_view texte) {
  // Counts the bytes that are not UTF-8 continuation bytes, so a two-byte "é" takes one column; a
  // double-width character also counts as one.
  return static_cast<std::size_t>(std::count_if(texte.begin(), texte.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

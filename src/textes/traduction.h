// The program's own texts in the user's language: the catalogues built into
// the program from po/*.po, one per language, each giving for an English
// text (its message id) the translated one. English is the program's own
// language and needs none. A text that the catalogues are to translate is
// marked where it is written by aTraduire around it: the build reads those
// marks in src/ and fails when a catalogue lacks one of them.
#ifndef SIMULATEUR_TRADUCTION_H
#define SIMULATEUR_TRADUCTION_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Marks `anglais` as a text of the program to translate, and gives it as is.
constexpr const char* aTraduire(const char* anglais) {
  return anglais;
}

// One entry of a catalogue.
struct EntreeCatalogue {
  std::string_view anglais;
  std::string_view traduit;
};

// A language's catalogue: its code ("fr", as the .po file is named) and its
// entries in the byte order of their English texts.
struct Catalogue {
  std::string_view langue;
  const EntreeCatalogue* entrees;
  std::size_t nombre;
};

// The catalogues built in (made from po/*.po by the build).
extern const Catalogue cataloguesIntegres[];
extern const std::size_t nombreCataloguesIntegres;

// True when a catalogue of `langue` is built in.
bool catalogueExiste(std::string_view langue);

// The language of a run's texts: a catalogue built in, or none for English.
// A plain value that the run holds and hands to whoever writes its texts.
class Traduction {
 public:
  // English.
  Traduction() = default;
  // The catalogue of `langue`; English for an empty code or one without a
  // catalogue.
  explicit Traduction(std::string_view langue);

  // The code of the language; empty for English.
  std::string_view langue() const;

  // `anglais` in this language, or `anglais` itself when it is English or
  // its catalogue has no entry for it.
  std::string_view traduire(std::string_view anglais) const;
  // The same as a C string: `anglais` itself, or a text of the catalogue.
  const char* traduire(const char* anglais) const;

 private:
  const Catalogue* catalogue = nullptr;
};

// The translation of `anglais` in the catalogue of `langue`; empty when
// there is none.
std::string_view traduction(std::string_view langue, std::string_view anglais);

// Appends `modele` to `texte` with each placeholder {0} to {9} replaced by
// that argument (nothing for one that is not given).
void ajouterTexte(std::string& texte, std::string_view modele,
                  const std::vector<std::string>& arguments);

// The number of columns that `texte`, UTF-8 without wide characters, takes on
// a terminal: its characters.
std::size_t colonnesTexte(std::string_view texte);

#endif

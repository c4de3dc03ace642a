// A JSON document read back into values, for the texts the program itself
// makes as JSON (a run's state), whole or a member at a time: objects keep
// their members in order,
// numbers are integers, and strings are UTF-8, a \u escape of a lone
// surrogate made U+FFFD. The caller owns the values.
#ifndef SIMULATEUR_LECTURE_JSON_H
#define SIMULATEUR_LECTURE_JSON_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ValeurJson {
  enum class Genre { NUL, BOOLEEN, NOMBRE, CHAINE, TABLEAU, OBJET };
  Genre genre = Genre::NUL;
  bool booleen = false;
  std::int64_t nombre = 0;
  std::string chaine;
  std::vector<ValeurJson> elements;
  std::vector<std::pair<std::string, ValeurJson>> membres;

  // The member `nom` of an object, or null when it has none.
  const ValeurJson* membre(std::string_view nom) const;
};

// The one value that `texte` holds, white space around it aside; none when
// it is no JSON, or holds a number that is not an integer of 64 bits.
std::optional<ValeurJson> lireJson(std::string_view texte);

// Calls `visiter` with each member of the object that `texte` holds, its
// name and the text of its value, or with each element of the array, an
// empty name and its text, so that a large part can be read piece by piece
// without holding all of it as values. False when `texte` is neither, is
// no JSON, or visiter gives false.
using VisiteJson = std::function<bool(const std::string& nom, std::string_view valeur)>;
bool parcourirJson(std::string_view texte, const VisiteJson& visiter);

#endif

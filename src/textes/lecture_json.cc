/*
 * Parses JSON by recursive descent in one forward pass over a view of the text. Each reading
 * method starts at the shared position `i` and, on success, leaves it just past what it read;
 * after a failure the position means nothing and the whole reading is given up. The first byte of
 * a value picks its reader, and objects and arrays come back to that choice for what they hold.
 * One entry point builds a tree, the other hands each top-level member or element to a callback as
 * a slice of the text.
 */
#include "lecture_json.h"

#include <cstddef>
#include <limits>
#include <utility>

namespace {

// Reads one value at a time from the text, `i` its position.
class Lecteur {
 public:
  explicit Lecteur(std::string_view texte) : texte(texte) {}

  // Reads a value into `*resultat`, or past it when `resultat` is null.
  bool valeur(ValeurJson* resultat, int profondeur) {
    // A value that is only passed over gets the same checks; what it yields goes into this local
    // and is dropped.
    ValeurJson jete;
    ValeurJson& r = resultat != nullptr ? *resultat : jete;
    // Deep nesting is no text the program makes; the limit keeps the
    // stack small.
    if (profondeur > 64) {
      // The outermost value has depth 0, so one inside 64 containers is still read and one inside
      // 65 is refused.
      return false;
    }
    blancs();
    if (i >= texte.size()) {
      return false;
    }
    switch (texte[i]) {
      case '{':
        return objet(r, resultat != nullptr, profondeur);
      case '[':
        return tableau(r, resultat != nullptr, profondeur);
      case '"':
        r.genre = ValeurJson::Genre::CHAINE;
        return chaine(r.chaine);
      case 't':
        r.genre = ValeurJson::Genre::BOOLEEN;
        r.booleen = true;
        return mot("true");
      case 'f':
        r.genre = ValeurJson::Genre::BOOLEEN;
        return mot("false");
      case 'n':
        r.genre = ValeurJson::Genre::NUL;
        return mot("null");
      // Any other byte lands here, and `nombre` refuses it when no digit is found.
      default:
        r.genre = ValeurJson::Genre::NOMBRE;
        return nombre(r.nombre);
    }
  }

  // Calls `visiter` with each member or element of the object or array
  // here, as parcourirJson does.
  bool parcourir(const VisiteJson& visiter) {
    blancs();
    if (i >= texte.size() || (texte[i] != '{' && texte[i] != '[')) {
      return false;
    }
    const bool objet = texte[i] == '{';
    return suite(objet ? '}' : ']', [&] {
      std::string cle;
      if (objet && !cleEtDeuxPoints(cle)) {
        return false;
      }
      // Blanks are skipped before `debut` is noted, so the slice handed over starts on the value
      // and ends with it. It views the caller's text and lives no longer than that. A callback
      // that gives false stops the walk, which then returns false just as for malformed text.
      blancs();
      const std::size_t debut = i;
      return valeur(nullptr, 1) && visiter(cle, texte.substr(debut, i - debut));
    });
  }

  bool fin() {
    blancs();
    return i == texte.size();
  }

 private:
  void blancs() {
    while (i < texte.size() &&
           (texte[i] == ' ' || texte[i] == '\t' || texte[i] == '\n' || texte[i] == '\r')) {
      ++i;
    }
  }

  bool mot(std::string_view attendu) {
    // Near the end of the text substr gives a shorter piece, which cannot match. A longer word
    // such as "truex" passes here and is refused by the caller, which finds the x.
    if (texte.substr(i, attendu.size()) != attendu) {
      return false;
    }
    i += attendu.size();
    return true;
  }

  // Reads integers only: "1.5" stops at the dot, which the caller then refuses.
  bool nombre(std::int64_t& resultat) {
    const bool negatif = i < texte.size() && texte[i] == '-';
    if (negatif) {
      ++i;
    }
    const std::size_t debut = i;
    // Gathered as a negative number, which holds the smallest one.
    std::int64_t valeur = 0;
    constexpr std::int64_t minimum = std::numeric_limits<std::int64_t>::min();
    while (i < texte.size() && texte[i] >= '0' && texte[i] <= '9') {
      const int chiffre = texte[i] - '0';
      // The division rounds toward zero, which makes this exact. After 922337203685477580, held as
      // negative, a digit 8 reaches the minimum and passes, while a 9 raises the bound to
      // -922337203685477579 and is refused before the multiplication can overflow.
      if (valeur < (minimum + chiffre) / 10) {
        return false;
      }
      valeur = valeur * 10 - chiffre;
      ++i;
    }
    // Refuses a lone "-" and leading zeros such as "01", but takes "0".
    if (i == debut || (texte[debut] == '0' && i - debut > 1)) {
      return false;
    }
    // 2^63 without a sign has no int64_t value, and negating the minimum below would overflow.
    if (!negatif && valeur == minimum) {
      return false;
    }
    resultat = negatif ? valeur : -valeur;
    return true;
  }

  // Takes exactly four digits, in either case; 16 stands for a byte that is none.
  bool hexa(unsigned& code) {
    if (i + 4 > texte.size()) {
      return false;
    }
    code = 0;
    for (std::size_t fin = i + 4; i < fin; ++i) {
      const char c = texte[i];
      const unsigned chiffre = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                               : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                               : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                                      : 16u;
      if (chiffre == 16u) {
        return false;
      }
      code = code * 16 + chiffre;
    }
    return true;
  }

  // Expects a code point up to 0x10FFFF that is no surrogate; `echappement` sees to both. For
  // example 0xE9 gives C3 A9.
  static void utf8(std::string& resultat, unsigned c) {
    if (c < 0x80) {
      resultat += static_cast<char>(c);
    } else if (c < 0x800) {
      resultat += static_cast<char>(0xC0 | (c >> 6));
      resultat += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      resultat += static_cast<char>(0xE0 | (c >> 12));
      resultat += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      resultat += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      resultat += static_cast<char>(0xF0 | (c >> 18));
      resultat += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      resultat += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      resultat += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  bool echappement(std::string& resultat) {
    // The backslash is already read, and `chaine` has checked that a byte follows it.
    const char c = texte[i++];
    static constexpr std::string_view simples = "\"\\/bfnrt";
    static constexpr std::string_view valeurs = "\"\\/\b\f\n\r\t";
    // The two strings run in parallel: n is at index 5 in the first, and the line feed at index 5
    // in the second.
    const std::size_t simple = simples.find(c);
    if (simple != std::string_view::npos) {
      resultat += valeurs[simple];
      return true;
    }
    unsigned code = 0;
    if (c != 'u' || !hexa(code)) {
      return false;
    }
    if (code >= 0xD800 && code < 0xDC00 && texte.substr(i, 2) == "\\u") {
      const std::size_t avant = i;
      i += 2;
      unsigned bas = 0;
      if (!hexa(bas)) {
        return false;
      }
      if (bas >= 0xDC00 && bas < 0xE000) {
        utf8(resultat, 0x10000 + ((code - 0xD800) << 10) + (bas - 0xDC00));
        return true;
      }
      i = avant;
    }
    utf8(resultat, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code);
    return true;
  }

  bool chaine(std::string& resultat) {
    // Skips the opening quote that the caller has seen. Characters are appended to `resultat`,
    // which must therefore come in empty.
    ++i;
    while (i < texte.size()) {
      const char c = texte[i++];
      if (c == '"') {
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) {
        return false;
      }
      if (c != '\\') {
        resultat += c;
      } else if (i >= texte.size() || !echappement(resultat)) {
        return false;
      }
    }
    return false;
  }

  // The elements of `[...]` or the members of `{...}`, `element` reading
  // each one.
  template <typename Element>
  bool suite(char fermante, Element element) {
    ++i;
    blancs();
    if (i < texte.size() && texte[i] == fermante) {
      ++i;
      return true;
    }
    for (;;) {
      // Reached at the start and after each comma, so an element is required there: "[1,]" fails,
      // while "[]" has already returned above.
      if (!element()) {
        return false;
      }
      blancs();
      if (i >= texte.size()) {
        return false;
      }
      const char c = texte[i++];
      if (c == fermante) {
        return true;
      }
      if (c != ',') {
        return false;
      }
    }
  }

  // The elements are kept with `garder`, or only read past.
  bool tableau(ValeurJson& resultat, bool garder, int profondeur) {
    resultat.genre = ValeurJson::Genre::TABLEAU;
    return suite(']', [&] {
      if (!garder) {
        return valeur(nullptr, profondeur + 1);
      }
      // Read in place, without a copy. The pointer stays good during the call, since deeper levels
      // append only to vectors of their own.
      resultat.elements.emplace_back();
      return valeur(&resultat.elements.back(), profondeur + 1);
    });
  }

  bool cleEtDeuxPoints(std::string& cle) {
    blancs();
    if (i >= texte.size() || texte[i] != '"' || !chaine(cle)) {
      return false;
    }
    blancs();
    if (i >= texte.size() || texte[i] != ':') {
      return false;
    }
    ++i;
    return true;
  }

  bool objet(ValeurJson& resultat, bool garder, int profondeur) {
    resultat.genre = ValeurJson::Genre::OBJET;
    return suite('}', [&] {
      std::string cle;
      if (!cleEtDeuxPoints(cle)) {
        return false;
      }
      if (!garder) {
        return valeur(nullptr, profondeur + 1);
      }
      // A repeated key is kept each time, in the order of the text.
      resultat.membres.emplace_back(std::move(cle), ValeurJson());
      return valeur(&resultat.membres.back().second, profondeur + 1);
    });
  }

  std::string_view texte;
  std::size_t i = 0;
};

}  // namespace

const ValeurJson* ValeurJson::membre(std::string_view nom) const {
  // The first match wins when a key is repeated. A value with no members, such as a number, gives
  // null like a missing key.
  for (const auto& [cle, valeur] : membres) {
    if (cle == nom) {
      return &valeur;
    }
  }
  return nullptr;
}

std::optional<ValeurJson> lireJson(std::string_view texte) {
  Lecteur lecteur(texte);
  ValeurJson valeur;
  if (!lecteur.valeur(&valeur, 0) || !lecteur.fin()) {
    return std::nullopt;
  }
  return valeur;
}

bool parcourirJson(std::string_view texte, const VisiteJson& visiter) {
  Lecteur lecteur(texte);
  // The text is checked as the walk goes, so `visiter` may already have been called when this
  // returns false.
  return lecteur.parcourir(visiter) && lecteur.fin();
}

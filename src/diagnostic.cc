#include "diagnostic.h"

#include <utility>

namespace {

// The source's name as given, and as diagnostics show it.
struct NomSource {
  std::string nom{nomSourceParDefaut};
  std::string montre{nomSourceParDefaut};
};

NomSource& nomCourant() {
  static NomSource nom;
  return nom;
}

// The length of the well-formed UTF-8 sequence of more than one byte that
// starts `texte`, or 0.
std::size_t longueurUtf8(std::string_view texte) {
  const auto octet = [&texte](std::size_t i) { return static_cast<unsigned char>(texte[i]); };
  const unsigned char c = octet(0);
  std::size_t n = 0;
  unsigned char min = 0x80, max = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    min = c == 0xE0 ? 0xA0 : 0x80;
    max = c == 0xED ? 0x9F : 0xBF;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    min = c == 0xF0 ? 0x90 : 0x80;
    max = c == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (texte.size() < n || octet(1) < min || octet(1) > max) {
    return 0;
  }
  for (std::size_t i = 2; i < n; ++i) {
    if (octet(i) < 0x80 || octet(i) > 0xBF) {
      return 0;
    }
  }
  return n;
}

}  // namespace

const std::string& nomSource() {
  return nomCourant().nom;
}

void nommerSource(std::string nom) {
  nomCourant().montre = echapperNom(nom);
  nomCourant().nom = std::move(nom);
}

Diagnostic diagnostic(Message message, Place place, std::vector<std::string> arguments) {
  return Diagnostic{message, definitionMessage(message).gravite, place, std::move(arguments)};
}

const char* identifiant(const Diagnostic& diagnostic) {
  return definitionMessage(diagnostic.message).identifiant;
}

void ajouterMessage(std::string& resultat, const Diagnostic& diagnostic) {
  const std::string_view texte = definitionMessage(diagnostic.message).texte;
  std::size_t fait = 0;
  for (std::size_t i = texte.find('{'); i != std::string_view::npos; i = texte.find('{', i + 1)) {
    const bool marque =
        i + 2 < texte.size() && texte[i + 1] >= '0' && texte[i + 1] <= '9' && texte[i + 2] == '}';
    if (!marque) {
      continue;
    }
    resultat.append(texte, fait, i - fait);
    const std::size_t n = static_cast<std::size_t>(texte[i + 1] - '0');
    if (n < diagnostic.arguments.size()) {
      resultat += diagnostic.arguments[n];
    }
    fait = i + 3;
  }
  resultat.append(texte, fait, std::string_view::npos);
}

std::string texteMessage(const Diagnostic& diagnostic) {
  std::string texte;
  ajouterMessage(texte, diagnostic);
  return texte;
}

void ajouterLigne(std::string& ligne, const Diagnostic& diagnostic) {
  if (definitionMessage(diagnostic.message).surSource) {
    ligne += nomCourant().montre;
    if (diagnostic.place.ligne != 0) {
      ligne += ':';
      ligne += std::to_string(diagnostic.place.ligne);
    }
    ligne += ": ";
  }
  ligne += diagnostic.gravite == Gravite::AVERTISSEMENT ? "warning: " : "error: ";
  ajouterMessage(ligne, diagnostic);
}

std::string ligneDiagnostic(const Diagnostic& diagnostic) {
  std::string ligne;
  ajouterLigne(ligne, diagnostic);
  return ligne;
}

std::string echapper(std::string_view mot) {
  constexpr std::size_t longueurMax = 40;
  static const char chiffres[] = "0123456789abcdef";
  std::string resultat;
  for (std::size_t i = 0; i < mot.size() && i < longueurMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(mot[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      resultat += static_cast<char>(c);
    } else {
      resultat += "\\x";
      resultat += chiffres[c >> 4];
      resultat += chiffres[c & 0xF];
    }
  }
  if (mot.size() > longueurMax) {
    resultat += "...";
  }
  return resultat;
}

std::string echapperNom(std::string_view nom) {
  static const char chiffres[] = "0123456789abcdef";
  std::string resultat;
  for (std::size_t i = 0; i < nom.size();) {
    const unsigned char c = static_cast<unsigned char>(nom[i]);
    if (c >= 0x20 && c < 0x7F) {
      resultat += static_cast<char>(c);
      ++i;
    } else if (const std::size_t n = c >= 0x80 ? longueurUtf8(nom.substr(i)) : 0; n != 0) {
      resultat.append(nom, i, n);
      i += n;
    } else {
      resultat += "\\x";
      resultat += chiffres[c >> 4];
      resultat += chiffres[c & 0xF];
      ++i;
    }
  }
  return resultat;
}

/*
 * Builds diagnostics and turns them into lines of text. A diagnostic takes its severity from its
 * message's definition; ajouterLigne then writes the source's name and line, the severity tag and
 * the text, which ajouterMessage fills with the arguments. Arguments go in unchanged, so words
 * from a source must pass through echapper beforehand. The source's name is state shared by the
 * whole process, so nommerSource has to run before the lines that should show it.
 */
#include "diagnostic.h"

#include <utility>

#include "utf8.h"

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

}  // namespace

const std::string& nomSource() {
  return nomCourant().nom;
}

void nommerSource(std::string nom) {
  // The shown form comes first, because the next line moves nom away.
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
    // A marker is one digit between braces, so "{12}" stays as plain text and arguments past the
    // tenth can't be reached.
    const bool marque =
        i + 2 < texte.size() && texte[i + 1] >= '0' && texte[i + 1] <= '9' && texte[i + 2] == '}';
    if (!marque) {
      continue;
    }
    resultat.append(texte, fait, i - fait);
    const std::size_t n = static_cast<std::size_t>(texte[i + 1] - '0');
    // A marker without an argument vanishes: "a {0} b {1}" with only "x" gives "a x b ".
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

// The limit counts bytes read, not written: 40 control bytes give 160 characters. The backslash is
// escaped too, so a literal "\x41" can't pass for an escaped byte.
std::string echapper(std::string_view mot) {
  constexpr std::size_t longueurMax = 40;
  std::string resultat;
  for (std::size_t i = 0; i < mot.size() && i < longueurMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(mot[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      resultat += static_cast<char>(c);
    } else {
      ajouterOctetEchappe(resultat, c);
    }
  }
  if (mot.size() > longueurMax) {
    resultat += "...";
  }
  return resultat;
}

void ajouterOctetEchappe(std::string& texte, unsigned char octet) {
  static const char chiffres[] = "0123456789abcdef";
  texte += "\\x";
  texte += chiffres[octet >> 4];
  texte += chiffres[octet & 0xF];
}

std::string echapperNom(std::string_view nom) {
  std::string resultat;
  for (std::size_t i = 0; i < nom.size();) {
    const unsigned char c = static_cast<unsigned char>(nom[i]);
    if (c >= 0x20 && c < 0x7F) {
      resultat += static_cast<char>(c);
      ++i;
    } else if (const SequenceUtf8 caractere =
                   c >= 0x80 ? sequenceUtf8(nom.substr(i)) : SequenceUtf8{1, false};
               caractere.valide) {
      resultat.append(nom, i, caractere.longueur);
      i += caractere.longueur;
    } else {
      // Only one byte is skipped, so a valid character right after a bad byte is still recognised.
      ajouterOctetEchappe(resultat, c);
      ++i;
    }
  }
  return resultat;
}

#include "diagnostic.h"

#include <utility>

#include "liste.h"
#include "traduction.h"
#include "utf8.h"

NomSource::NomSource(std::string nomDonne) : nom(std::move(nomDonne)), montre(echapperNom(nom)) {}

Diagnostic diagnostic(Message message, Place place, std::vector<std::string> arguments) {
  return Diagnostic{message, definitionMessage(message).gravite, place, std::move(arguments)};
}

const char* identifiant(const Diagnostic& diagnostic) {
  return definitionMessage(diagnostic.message).identifiant;
}

void ajouterMessage(std::string& resultat, const Diagnostic& diagnostic) {
  ajouterMessage(resultat, diagnostic, Traduction());
}

std::string texteMessage(const Diagnostic& diagnostic) {
  std::string texte;
  ajouterMessage(texte, diagnostic);
  return texte;
}

void ajouterMessage(std::string& resultat, const Diagnostic& diagnostic, const Traduction& langue) {
  const std::string_view modele =
      langue.traduire(std::string_view(definitionMessage(diagnostic.message).texte));
  const std::size_t nombre = diagnostic.arguments.size();
  const int systeme = argumentTexteSysteme(diagnostic.message);
  const ListeMessage liste = listeMessage(diagnostic.message);
  const bool avecSysteme = systeme >= 0 && static_cast<std::size_t>(systeme) < nombre;
  const bool avecListe = liste.argument >= 0 && static_cast<std::size_t>(liste.argument) < nombre;
  if (!avecSysteme && !avecListe) {
    ajouterTexte(resultat, modele, diagnostic.arguments);
    return;
  }
  std::vector<std::string> arguments = diagnostic.arguments;
  // The system's text of the error, and it alone of the arguments, is the
  // program's to translate: the others are the student's words.
  if (avecSysteme) {
    std::string& texte = arguments[static_cast<std::size_t>(systeme)];
    texte = std::string(traduireTexteSysteme(texte, langue));
  }
  // The list's elements are the student's words too; the words that join
  // them are the program's.
  if (avecListe) {
    std::string& texte = arguments[static_cast<std::size_t>(liste.argument)];
    std::string jointe;
    ajouterListe(jointe, texte, liste.conjonction, langue);
    texte = std::move(jointe);
  }
  ajouterTexte(resultat, modele, arguments);
}

std::string texteMessage(const Diagnostic& diagnostic, const Traduction& langue) {
  std::string texte;
  ajouterMessage(texte, diagnostic, langue);
  return texte;
}

void ajouterLigne(std::string& ligne, const Diagnostic& diagnostic, const NomSource& source,
                  const Traduction& langue) {
  const bool surSource = definitionMessage(diagnostic.message).surSource;
  const bool place = surSource && diagnostic.place.ligne != 0;
  // About a place of the source, the line starts with it, as compilers
  // write theirs, so that editors jump there; about none, with the
  // program's name, and the source's after the severity.
  if (place) {
    ligne += source.montre;
    ligne += ':';
    ligne += std::to_string(diagnostic.place.ligne);
    if (diagnostic.place.colonne != 0) {
      ligne += ':';
      ligne += std::to_string(diagnostic.place.colonne);
    }
    ligne += ": ";
  } else {
    ligne += nomProgramme;
  }
  // The tags stay English in every language, for the tools that match them.
  ligne += diagnostic.gravite == Gravite::AVERTISSEMENT ? "warning: " : "error: ";
  if (surSource && !place) {
    ligne += source.montre;
    ligne += ": ";
  }
  ajouterMessage(ligne, diagnostic, langue);
}

std::string ligneDiagnostic(const Diagnostic& diagnostic, const NomSource& source,
                            const Traduction& langue) {
  std::string ligne;
  ajouterLigne(ligne, diagnostic, source, langue);
  return ligne;
}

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
      ajouterOctetEchappe(resultat, c);
      ++i;
    }
  }
  return resultat;
}

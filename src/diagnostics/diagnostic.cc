#include "diagnostic.h"

#include <algorithm>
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
  ajouterMessage(resultat, diagnostic, Traduction(), Affichage::UTF8);
}

std::string texteMessage(const Diagnostic& diagnostic) {
  std::string texte;
  ajouterMessage(texte, diagnostic);
  return texte;
}

void ajouterMessage(std::string& resultat, const Diagnostic& diagnostic, const Traduction& langue,
                    Affichage affichage) {
  const std::string_view modele =
      langue.traduire(std::string_view(definitionMessage(diagnostic.message).texte));
  const std::size_t nombre = diagnostic.arguments.size();
  const int systeme = argumentTexteSysteme(diagnostic.message);
  const ListeMessage liste = listeMessage(diagnostic.message);
  const bool avecSysteme = systeme >= 0 && static_cast<std::size_t>(systeme) < nombre;
  const bool avecListe = liste.argument >= 0 && static_cast<std::size_t>(liste.argument) < nombre;
  if (!avecSysteme && !avecListe && affichage == Affichage::UTF8) {
    ajouterTexte(resultat, modele, diagnostic.arguments);
    return;
  }
  // The system's text of the error, and it alone of the arguments, is the
  // program's to translate: the others are the student's words, whose
  // letters a terminal of ASCII alone gets as \xNN, and file names.
  std::vector<std::string> arguments = diagnostic.arguments;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (avecSysteme && i == static_cast<std::size_t>(systeme)) {
      arguments[i] = std::string(traduireTexteSysteme(arguments[i], langue));
    } else if (affichage == Affichage::ASCII && !argumentNomFichier(diagnostic.message, i)) {
      arguments[i] = echapperHorsAscii(arguments[i]);
    }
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
  ajouterMessage(texte, diagnostic, langue, Affichage::UTF8);
  return texte;
}

void ajouterLigne(std::string& ligne, const Diagnostic& diagnostic, const NomSource& source,
                  const Traduction& langue, Affichage affichage) {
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
  ajouterMessage(ligne, diagnostic, langue, affichage);
}

std::string ligneDiagnostic(const Diagnostic& diagnostic, const NomSource& source,
                            const Traduction& langue, Affichage affichage) {
  std::string ligne;
  ajouterLigne(ligne, diagnostic, source, langue, affichage);
  return ligne;
}

Montre montrer(std::string_view texte, bool apresBase, Affichage affichage) {
  const unsigned char c = static_cast<unsigned char>(texte[0]);
  if (c < 0x80) {
    const bool tel = c >= 0x20 && c < 0x7F && c != '\\';
    return {1, tel, tel ? 1u : 4u, tel && c != ' '};
  }
  const SequenceUtf8 sequence =
      affichage == Affichage::UTF8 ? sequenceUtf8(texte) : SequenceUtf8{1, false};
  if (sequence.valide && caractereVisible(sequence.point)) {
    const std::size_t colonnes = colonnesCaractere(sequence.point);
    if (colonnes > 0 || apresBase) {
      return {sequence.longueur, true, colonnes, true};
    }
  }
  return {sequence.longueur, false, 4 * sequence.longueur, false};
}

std::string echapper(std::string_view mot) {
  constexpr std::size_t longueurMax = 40;
  std::string resultat;
  std::size_t i = 0;
  bool base = false;
  while (i < mot.size() && i < longueurMax) {
    const Montre montre = montrer(mot.substr(i), base, Affichage::UTF8);
    if (montre.tel) {
      // A character that the cut would split is left out whole.
      if (i + montre.octets > longueurMax) {
        break;
      }
      resultat.append(mot.substr(i, montre.octets));
      i += montre.octets;
    } else {
      for (const std::size_t fin = std::min(i + montre.octets, longueurMax); i < fin; ++i) {
        ajouterOctetEchappe(resultat, static_cast<unsigned char>(mot[i]));
      }
    }
    base = montre.base;
  }
  if (i < mot.size()) {
    resultat += "...";
  }
  return resultat;
}

std::string echapperHorsAscii(std::string_view texte) {
  std::string resultat;
  for (const char c : texte) {
    if (static_cast<unsigned char>(c) < 0x80) {
      resultat += c;
    } else {
      ajouterOctetEchappe(resultat, static_cast<unsigned char>(c));
    }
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
  bool base = false;
  for (std::size_t i = 0; i < nom.size();) {
    // The backslash, a Windows folder separator, stands for itself.
    const Montre montre =
        nom[i] == '\\' ? Montre{1, true, 1, true} : montrer(nom.substr(i), base, Affichage::UTF8);
    if (montre.tel) {
      resultat.append(nom.substr(i, montre.octets));
    } else {
      for (std::size_t j = i; j < i + montre.octets; ++j) {
        ajouterOctetEchappe(resultat, static_cast<unsigned char>(nom[j]));
      }
    }
    // A folder's name starts after its separator, as the name does.
    base = montre.base && nom[i] != '/' && nom[i] != '\\';
    i += montre.octets;
  }
  return resultat;
}

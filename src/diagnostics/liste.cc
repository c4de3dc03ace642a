#include "liste.h"

#include <utility>

namespace {

// Between two elements of the argument.
constexpr char separateur = '\x1f';
// Between the name of an element at a line and that line.
constexpr char separateurLigne = '\x1e';

// Replaces `liste` by `modele` with {0} as `liste` and {1} as `element`. A
// model that starts with its one {0}, as all of them do in English and in
// French, is appended in place, so that a long list costs no copy of what
// came before each of its elements.
void lier(std::string& liste, std::string_view modele, const std::string& element) {
  constexpr std::string_view marque = "{0}";
  if (modele.substr(0, marque.size()) == marque &&
      modele.find(marque, marque.size()) == std::string_view::npos) {
    ajouterTexte(liste, modele.substr(marque.size()), {std::string(), element});
    return;
  }
  std::string lie;
  ajouterTexte(lie, modele, {liste, element});
  liste = std::move(lie);
}

// One element of the argument, in `langue`.
std::string texteElement(std::string_view element, const Traduction& langue) {
  const std::size_t ligne = element.find(separateurLigne);
  if (ligne == std::string_view::npos) {
    return std::string(element);
  }
  std::string texte;
  ajouterTexte(texte, langue.traduire(std::string_view(aTraduire("{0}, on line {1}"))),
               {std::string(element.substr(0, ligne)), std::string(element.substr(ligne + 1))});
  return texte;
}

// The model that puts the last element after the others.
std::string_view modeleDernier(Conjonction conjonction, bool virgules, const Traduction& langue) {
  const char* modele = nullptr;
  if (conjonction == Conjonction::OU) {
    modele = virgules ? aTraduire("{0}, or {1}") : aTraduire("{0} or {1}");
  } else {
    modele = virgules ? aTraduire("{0}, and {1}") : aTraduire("{0} and {1}");
  }
  return langue.traduire(std::string_view(modele));
}

}  // namespace

std::string argumentListe(const std::vector<std::string>& elements) {
  std::string argument;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) {
      argument += separateur;
    }
    argument += elements[i];
  }
  return argument;
}

std::string elementALaLigne(std::string_view nom, std::size_t ligne) {
  std::string element(nom);
  element += separateurLigne;
  element += std::to_string(ligne);
  return element;
}

void ajouterListe(std::string& texte, std::string_view argument, Conjonction conjonction,
                  const Traduction& langue) {
  const bool virgules = argument.find(separateurLigne) != std::string_view::npos;
  const std::string_view entre = langue.traduire(std::string_view(aTraduire("{0}, {1}")));
  const std::string_view omis = langue.traduire(std::string_view(aTraduire("{0}, ...")));
  std::string liste;
  std::size_t debut = 0;
  for (bool premier = true;; premier = false) {
    const std::size_t fin = argument.find(separateur, debut);
    const bool dernier = fin == std::string_view::npos;
    const std::string_view element =
        argument.substr(debut, dernier ? std::string_view::npos : fin - debut);
    if (element == elementsOmis) {
      lier(liste, omis, std::string());
    } else if (premier) {
      liste = texteElement(element, langue);
    } else {
      lier(liste, dernier ? modeleDernier(conjonction, virgules, langue) : entre,
           texteElement(element, langue));
    }
    if (dernier) {
      break;
    }
    debut = fin + 1;
  }
  texte += liste;
}

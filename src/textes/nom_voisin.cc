/*
 * Picks from a list of file names the one that best fits a wanted name, allowing for a few fixed
 * slips. nomVoisin derives the lower-case name, its stem and its extension once, has rang grade
 * the candidates against them, and keeps the lowest grade that is not negative. rang looks at a
 * candidate both merely lower-cased and with its loose spaces removed, trying the likeliest slips
 * first.
 */
#include "nom_voisin.h"

#include <cstddef>

namespace {

char minuscule(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool estEspace(char c) {
  return c == ' ';
}

// `nom` in lower case, without the spaces at its ends and around its dots.
std::string normaliser(std::string_view nom) {
  std::string resultat;
  for (std::size_t i = 0; i < nom.size(); ++i) {
    const char c = nom[i];
    if (estEspace(c)) {
      // A run of spaces is judged whole: dropped at either end or beside a dot, otherwise kept, so
      // "New .asm" gives "new.asm" while "my file.asm" keeps its space. auBord must be tested
      // first, since back() needs a non-empty text and nom[fin] an index inside the name.
      std::size_t fin = i;
      while (fin < nom.size() && estEspace(nom[fin])) {
        ++fin;
      }
      const bool auBord = resultat.empty() || fin == nom.size();
      if (!auBord && resultat.back() != '.' && nom[fin] != '.') {
        resultat.append(nom.substr(i, fin - i));
      }
      // The loop's own increment then lands on fin, the first character after the run.
      i = fin - 1;
      continue;
    }
    resultat += minuscule(c);
  }
  return resultat;
}

std::string enMinuscules(std::string_view nom) {
  std::string resultat;
  for (const char c : nom) {
    resultat += minuscule(c);
  }
  return resultat;
}

// True when `texte` is `debut`, then " (" or "(", digits, ")", then `fin`.
bool estCopieNumerotee(std::string_view texte, std::string_view debut, std::string_view fin) {
  // The length test keeps debut and fin from overlapping in texte. With "new (1).asm", "new" and
  // ".asm", milieu becomes " (1)".
  if (texte.size() <= debut.size() + fin.size() || texte.substr(0, debut.size()) != debut ||
      texte.substr(texte.size() - fin.size()) != fin) {
    return false;
  }
  std::string_view milieu = texte.substr(debut.size(), texte.size() - debut.size() - fin.size());
  if (!milieu.empty() && milieu.front() == ' ') {
    milieu.remove_prefix(1);
  }
  if (milieu.size() < 3 || milieu.front() != '(' || milieu.back() != ')') {
    return false;
  }
  for (const char c : milieu.substr(1, milieu.size() - 2)) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// How likely `candidat` was meant as `nom`: 0 the most likely, -1 not at
// all. `modele` is `nom` in lower case, `radical` that without its
// extension, `extension` the extension with its dot.
int rang(std::string_view candidat, std::string_view nom, const std::string& modele,
         const std::string& radical, const std::string& extension) {
  if (candidat == nom) {
    return -1;
  }
  if (enMinuscules(candidat) == modele) {
    return 0;
  }
  const std::string normal = normaliser(candidat);
  if (normal == modele) {
    return 1;
  }
  if (normal == modele + ".txt" || normal == modele + ".asm") {
    return 2;
  }
  if (normal == radical + ".txt") {
    return 3;
  }
  if (estCopieNumerotee(enMinuscules(candidat), radical, extension)) {
    return 4;
  }
  return -1;
}

}  // namespace

std::optional<std::string> nomVoisin(std::string_view nom, const std::vector<std::string>& noms) {
  const std::string modele = enMinuscules(nom);
  const std::size_t point = modele.rfind('.');
  // Without a dot, point is npos: the stem is then the whole name and the extension is empty.
  const std::string radical = modele.substr(0, point);
  const std::string extension = point == std::string::npos ? "" : modele.substr(point);
  const std::string* meilleur = nullptr;
  int meilleurRang = -1;
  for (const std::string& candidat : noms) {
    const int r = rang(candidat, nom, modele, radical, extension);
    if (r < 0) {
      continue;
    }
    if (meilleur == nullptr || r < meilleurRang || (r == meilleurRang && candidat < *meilleur)) {
      meilleur = &candidat;
      meilleurRang = r;
    }
  }
  if (meilleur == nullptr) {
    return std::nullopt;
  }
  return *meilleur;
}

#include "extrait.h"

#include <algorithm>
#include <vector>

#include "conversion.h"

namespace {

constexpr std::size_t tabulation = 8;
constexpr std::size_t contexteAvant = 40;
constexpr std::string_view coupure = "...";

// The columns that byte `c` takes when shown at column `position` (from 0).
std::size_t largeur(unsigned char c, std::size_t position) {
  if (c == '\t') {
    return tabulation - position % tabulation;
  }
  return c >= 0x20 && c < 0x7F && c != '\\' ? 1 : 4;
}

void ajouterOctet(std::string& texte, unsigned char c, std::size_t colonnes) {
  static const char chiffres[] = "0123456789abcdef";
  if (c == '\t') {
    texte.append(colonnes, ' ');
  } else if (colonnes == 1) {
    texte += static_cast<char>(c);
  } else {
    texte += "\\x";
    texte += chiffres[c >> 4];
    texte += chiffres[c & 0xF];
  }
}

}  // namespace

void ajouterExtrait(std::string& texte, std::size_t numero, const LigneRelue& ligne) {
  const std::string_view octets = ligne.octets;
  // The columns where each byte begins, and past the last.
  std::vector<std::size_t> debuts(octets.size() + 1, 0);
  for (std::size_t i = 0; i < octets.size(); ++i) {
    debuts[i + 1] = debuts[i] + largeur(static_cast<unsigned char>(octets[i]), debuts[i]);
  }
  const std::size_t total = debuts.back();

  // The word begins at its column, after white space or at the line's start.
  const std::size_t premier = ligne.colonne - 1;
  const bool mot = ligne.colonne != 0 && premier < octets.size() &&
                   !estBlanc(static_cast<unsigned char>(octets[premier])) &&
                   (premier == 0 || estBlanc(static_cast<unsigned char>(octets[premier - 1])));
  // Without a word to point at, a line of white space alone shows nothing.
  if (!mot && !ligne.coupeeAvant && !ligne.coupeeApres &&
      std::all_of(octets.begin(), octets.end(),
                  [](char c) { return estBlanc(static_cast<unsigned char>(c)); })) {
    return;
  }
  std::size_t dernier = premier;
  if (mot) {
    while (dernier < octets.size() && !estBlanc(static_cast<unsigned char>(octets[dernier]))) {
      ++dernier;
    }
  }

  // The columns shown: all of them when they fit, otherwise the start of the
  // line when the word ends within it, otherwise some context before the
  // word and as much of it and of what follows as fits.
  std::size_t gauche = 0;
  if (mot && debuts[dernier] > largeurExtrait) {
    const std::size_t avantMot =
        debuts[premier] > contexteAvant ? debuts[premier] - contexteAvant : 0;
    gauche = std::min(avantMot, total - largeurExtrait);
  }
  const std::size_t droite = std::min(total, gauche + largeurExtrait);
  // Whole bytes only: a byte cut by either edge is left out.
  std::size_t de = 0;
  while (de < octets.size() && debuts[de] < gauche) {
    ++de;
  }
  std::size_t a = de;
  while (a < octets.size() && debuts[a + 1] <= droite) {
    ++a;
  }

  const std::string numeroTexte = std::to_string(numero);
  const std::size_t marge = std::max<std::size_t>(5, numeroTexte.size());
  texte.append(marge - numeroTexte.size(), ' ');
  texte += numeroTexte;
  texte += " | ";
  const bool coupeGauche = de > 0 || ligne.coupeeAvant;
  if (coupeGauche) {
    texte += coupure;
  }
  // Tabs take the columns they took in the whole line, so that every byte
  // stands where it stood.
  for (std::size_t i = de; i < a; ++i) {
    ajouterOctet(texte, static_cast<unsigned char>(octets[i]), debuts[i + 1] - debuts[i]);
  }
  if (a < octets.size() || ligne.coupeeApres) {
    texte += coupure;
  }
  texte += '\n';
  if (!mot) {
    return;
  }
  texte.append(marge, ' ');
  texte += " | ";
  texte.append((coupeGauche ? coupure.size() : 0) + debuts[premier] - debuts[de], ' ');
  texte += '^';
  const std::size_t fin = std::min(dernier, a);
  const std::size_t longueur = fin > premier ? debuts[fin] - debuts[premier] : 1;
  texte.append(longueur - 1, '~');
  texte += '\n';
}

std::string extrait(std::size_t numero, const LigneRelue& ligne) {
  std::string texte;
  ajouterExtrait(texte, numero, ligne);
  return texte;
}

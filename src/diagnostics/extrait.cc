#include "extrait.h"

#include <algorithm>

#include "conversion.h"
#include "diagnostic.h"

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
  if (c == '\t') {
    texte.append(colonnes, ' ');
  } else if (colonnes == 1) {
    texte += static_cast<char>(c);
  } else {
    ajouterOctetEchappe(texte, c);
  }
}

}  // namespace

void ajouterExtrait(std::string& texte, std::size_t numero, const LigneRelue& ligne) {
  const std::string_view octets = ligne.octets;
  const auto octet = [&octets](std::size_t i) { return static_cast<unsigned char>(octets[i]); };
  // The word begins at its column, after white space or at the line's start.
  const std::size_t premier = ligne.colonne - 1;
  const bool mot = ligne.colonne != 0 && premier < octets.size() && !estBlanc(octet(premier)) &&
                   (premier == 0 || estBlanc(octet(premier - 1)));
  // Without a word to point at, a line of white space alone shows nothing.
  if (!mot && !ligne.coupeeAvant && !ligne.coupeeApres &&
      std::all_of(octets.begin(), octets.end(),
                  [](char c) { return estBlanc(static_cast<unsigned char>(c)); })) {
    return;
  }
  std::size_t dernier = premier;
  if (mot) {
    while (dernier < octets.size() && !estBlanc(octet(dernier))) {
      ++dernier;
    }
  }

  // The columns of the line, and where the word begins and ends in them.
  std::size_t total = 0;
  std::size_t debutMot = 0;
  std::size_t finMot = 0;
  bool unParOctet = true;
  for (std::size_t i = 0; i < octets.size(); ++i) {
    if (i == premier) {
      debutMot = total;
    }
    if (i == dernier) {
      finMot = total;
    }
    const std::size_t colonnes = largeur(octet(i), total);
    unParOctet = unParOctet && colonnes == 1;
    total += colonnes;
  }
  if (dernier == octets.size()) {
    finMot = total;
  }

  // The columns shown: all of them when they fit, otherwise the start of the
  // line when the word ends within it, otherwise some context before the
  // word and as much of it and of what follows as fits.
  std::size_t gauche = 0;
  if (mot && finMot > largeurExtrait) {
    const std::size_t avantMot = debutMot > contexteAvant ? debutMot - contexteAvant : 0;
    gauche = std::min(avantMot, total - largeurExtrait);
  }
  const std::size_t droite = std::min(total, gauche + largeurExtrait);
  // The bytes shown, [de, a), from column colonneDe to colonneA: whole
  // bytes only, a byte cut by either edge is left out.
  std::size_t de = 0;
  std::size_t a = octets.size();
  std::size_t colonneDe = 0;
  std::size_t colonneA = total;
  if (gauche > 0 || droite < total) {
    de = octets.size();
    std::size_t position = 0;
    for (std::size_t i = 0; i < octets.size(); ++i) {
      const std::size_t colonnes = largeur(octet(i), position);
      if (de == octets.size() && position >= gauche) {
        de = i;
        colonneDe = position;
      }
      if (position + colonnes > droite) {
        a = i;
        break;
      }
      position += colonnes;
    }
    if (de > a) {
      de = a;
      colonneDe = position;
    }
    colonneA = position;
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
  if (unParOctet) {
    texte.append(octets.substr(de, a - de));
  } else {
    // Tabs take the columns they took in the whole line, so that every
    // byte stands where it stood.
    std::size_t position = colonneDe;
    for (std::size_t i = de; i < a; ++i) {
      const std::size_t colonnes = largeur(octet(i), position);
      ajouterOctet(texte, octet(i), colonnes);
      position += colonnes;
    }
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
  texte.append((coupeGauche ? coupure.size() : 0) + debutMot - colonneDe, ' ');
  texte += '^';
  const std::size_t longueur = std::min(finMot, colonneA) - debutMot;
  texte.append(longueur > 1 ? longueur - 1 : 0, '~');
  texte += '\n';
}

std::string extrait(std::size_t numero, const LigneRelue& ligne) {
  std::string texte;
  ajouterExtrait(texte, numero, ligne);
  return texte;
}

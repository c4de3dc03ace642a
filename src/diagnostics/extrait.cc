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

// The word that the excerpt points at: its bytes [premier, dernier) of the
// line, when the column names the first byte of a word.
struct Mot {
  bool present = false;
  std::size_t premier = 0;
  std::size_t dernier = 0;
};

// The columns of the line, and where the word begins and ends in them.
struct Colonnes {
  std::size_t total = 0;
  std::size_t debutMot = 0;
  std::size_t finMot = 0;
  // Every byte takes one column: the line is shown as it is.
  bool unParOctet = true;
};

// The bytes shown, [de, a), from column colonneDe to colonneA.
struct Fenetre {
  std::size_t de = 0;
  std::size_t a = 0;
  std::size_t colonneDe = 0;
  std::size_t colonneA = 0;
};

unsigned char octetA(std::string_view octets, std::size_t i) {
  return static_cast<unsigned char>(octets[i]);
}

// The word begins at its column, after white space or at the line's start.
Mot trouverMot(const LigneRelue& ligne) {
  const std::string_view octets = ligne.octets;
  Mot mot;
  mot.premier = ligne.colonne - 1;
  mot.present = ligne.colonne != 0 && mot.premier < octets.size() &&
                !estBlanc(octetA(octets, mot.premier)) &&
                (mot.premier == 0 || estBlanc(octetA(octets, mot.premier - 1)));
  mot.dernier = mot.premier;
  if (mot.present) {
    while (mot.dernier < octets.size() && !estBlanc(octetA(octets, mot.dernier))) {
      ++mot.dernier;
    }
  }
  return mot;
}

Colonnes compterColonnes(std::string_view octets, const Mot& mot) {
  Colonnes colonnes;
  for (std::size_t i = 0; i < octets.size(); ++i) {
    if (i == mot.premier) {
      colonnes.debutMot = colonnes.total;
    }
    if (i == mot.dernier) {
      colonnes.finMot = colonnes.total;
    }
    const std::size_t n = largeur(octetA(octets, i), colonnes.total);
    colonnes.unParOctet = colonnes.unParOctet && n == 1;
    colonnes.total += n;
  }
  if (mot.dernier == octets.size()) {
    colonnes.finMot = colonnes.total;
  }
  return colonnes;
}

// The columns shown: all of them when they fit, otherwise the start of the
// line when the word ends within it, otherwise some context before the
// word and as much of it and of what follows as fits. Whole bytes only: a
// byte cut by either edge is left out.
Fenetre choisirFenetre(std::string_view octets, const Mot& mot, const Colonnes& colonnes) {
  std::size_t gauche = 0;
  if (mot.present && colonnes.finMot > largeurExtrait) {
    const std::size_t avantMot =
        colonnes.debutMot > contexteAvant ? colonnes.debutMot - contexteAvant : 0;
    gauche = std::min(avantMot, colonnes.total - largeurExtrait);
  }
  const std::size_t droite = std::min(colonnes.total, gauche + largeurExtrait);
  Fenetre fenetre{0, octets.size(), 0, colonnes.total};
  if (gauche == 0 && droite >= colonnes.total) {
    return fenetre;
  }
  fenetre.de = octets.size();
  std::size_t position = 0;
  for (std::size_t i = 0; i < octets.size(); ++i) {
    const std::size_t n = largeur(octetA(octets, i), position);
    if (fenetre.de == octets.size() && position >= gauche) {
      fenetre.de = i;
      fenetre.colonneDe = position;
    }
    if (position + n > droite) {
      fenetre.a = i;
      break;
    }
    position += n;
  }
  if (fenetre.de > fenetre.a) {
    fenetre.de = fenetre.a;
    fenetre.colonneDe = position;
  }
  fenetre.colonneA = position;
  return fenetre;
}

// The line's part shown, after its margin; gives whether it is cut on the
// left.
bool ajouterLigneMontree(std::string& texte, const LigneRelue& ligne, const Colonnes& colonnes,
                         const Fenetre& fenetre) {
  const std::string_view octets = ligne.octets;
  const bool coupeGauche = fenetre.de > 0 || ligne.coupeeAvant;
  if (coupeGauche) {
    texte += coupure;
  }
  if (colonnes.unParOctet) {
    texte.append(octets.substr(fenetre.de, fenetre.a - fenetre.de));
  } else {
    // Tabs take the columns they took in the whole line, so that every
    // byte stands where it stood.
    std::size_t position = fenetre.colonneDe;
    for (std::size_t i = fenetre.de; i < fenetre.a; ++i) {
      const std::size_t n = largeur(octetA(octets, i), position);
      ajouterOctet(texte, octetA(octets, i), n);
      position += n;
    }
  }
  if (fenetre.a < octets.size() || ligne.coupeeApres) {
    texte += coupure;
  }
  texte += '\n';
  return coupeGauche;
}

}  // namespace

void ajouterExtrait(std::string& texte, std::size_t numero, const LigneRelue& ligne) {
  const std::string_view octets = ligne.octets;
  const Mot mot = trouverMot(ligne);
  // Without a word to point at, a line of white space alone shows nothing.
  if (!mot.present && !ligne.coupeeAvant && !ligne.coupeeApres &&
      std::all_of(octets.begin(), octets.end(),
                  [](char c) { return estBlanc(static_cast<unsigned char>(c)); })) {
    return;
  }
  const Colonnes colonnes = compterColonnes(octets, mot);
  const Fenetre fenetre = choisirFenetre(octets, mot, colonnes);

  const std::string numeroTexte = std::to_string(numero);
  const std::size_t marge = std::max<std::size_t>(5, numeroTexte.size());
  texte.append(marge - numeroTexte.size(), ' ');
  texte += numeroTexte;
  texte += " | ";
  const bool coupeGauche = ajouterLigneMontree(texte, ligne, colonnes, fenetre);
  if (!mot.present) {
    return;
  }
  // The caret under the word's first column, a tilde under each other.
  texte.append(marge, ' ');
  texte += " | ";
  texte.append((coupeGauche ? coupure.size() : 0) + colonnes.debutMot - fenetre.colonneDe, ' ');
  texte += '^';
  const std::size_t longueur = std::min(colonnes.finMot, fenetre.colonneA) - colonnes.debutMot;
  texte.append(longueur > 1 ? longueur - 1 : 0, '~');
  texte += '\n';
}

std::string extrait(std::size_t numero, const LigneRelue& ligne) {
  std::string texte;
  ajouterExtrait(texte, numero, ligne);
  return texte;
}

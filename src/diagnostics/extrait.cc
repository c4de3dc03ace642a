#include "extrait.h"

#include <algorithm>

#include "conversion.h"
#include "diagnostic.h"

namespace {

constexpr std::size_t tabulation = 8;
constexpr std::size_t contexteAvant = 40;
constexpr std::string_view coupure = "...";

// One unit of the line as it is shown: a character as it is, a tab as the
// spaces up to the next tab stop, or bytes as \xNN each (see montrer).
enum class Forme { TELLE, TABULATION, ECHAPPEE };

struct Unite {
  std::size_t octets = 0;
  std::size_t colonnes = 0;
  Forme forme = Forme::TELLE;
  // A combining mark after it has a character to sit on.
  bool base = false;
};

// The units of a line, from its start, each with its first byte and the
// column where it begins. Whether a mark is shown as it is depends on what
// comes before it, so a line is always walked from its start.
class Parcours {
 public:
  Parcours(std::string_view octets, Affichage affichage) : octets(octets), affichage(affichage) {
    lire();
  }
  bool fini() const { return i >= octets.size(); }
  std::size_t octet() const { return i; }
  std::size_t colonne() const { return position; }
  const Unite& unite() const { return courante; }
  void avancer() {
    i += courante.octets;
    position += courante.colonnes;
    base = courante.base;
    lire();
  }

 private:
  void lire() {
    if (fini()) {
      return;
    }
    if (octets[i] == '\t') {
      courante = {1, tabulation - position % tabulation, Forme::TABULATION, false};
      return;
    }
    const Montre montre = montrer(octets.substr(i), base, affichage);
    courante = {montre.octets, montre.colonnes, montre.tel ? Forme::TELLE : Forme::ECHAPPEE,
                montre.base};
  }

  std::string_view octets;
  Affichage affichage;
  std::size_t i = 0;
  std::size_t position = 0;
  bool base = false;
  Unite courante;
};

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
  // Every unit shows as it is: the line's bytes are copied as they are.
  bool telleQuelle = true;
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

Colonnes compterColonnes(std::string_view octets, const Mot& mot, Affichage affichage) {
  Colonnes colonnes;
  Parcours parcours(octets, affichage);
  for (; !parcours.fini(); parcours.avancer()) {
    if (parcours.octet() == mot.premier) {
      colonnes.debutMot = parcours.colonne();
    }
    if (parcours.octet() == mot.dernier) {
      colonnes.finMot = parcours.colonne();
    }
    colonnes.telleQuelle = colonnes.telleQuelle && parcours.unite().forme == Forme::TELLE;
  }
  colonnes.total = parcours.colonne();
  if (mot.dernier == octets.size()) {
    colonnes.finMot = colonnes.total;
  }
  return colonnes;
}

// The columns shown: all of them when they fit, otherwise the start of the
// line when the word ends within it, otherwise some context before the
// word and as much of it and of what follows as fits. Whole units only: a
// tab or a wide character cut by either edge is left out, and so is a mark
// at the left edge, whose character is cut off.
Fenetre choisirFenetre(std::string_view octets, const Mot& mot, const Colonnes& colonnes,
                       Affichage affichage) {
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
  Parcours parcours(octets, affichage);
  for (; !parcours.fini(); parcours.avancer()) {
    const std::size_t n = parcours.unite().colonnes;
    if (fenetre.de == octets.size() && parcours.colonne() >= gauche && n > 0) {
      fenetre.de = parcours.octet();
      fenetre.colonneDe = parcours.colonne();
    }
    if (parcours.colonne() + n > droite) {
      fenetre.a = parcours.octet();
      break;
    }
  }
  if (fenetre.de > fenetre.a) {
    fenetre.de = fenetre.a;
    fenetre.colonneDe = parcours.colonne();
  }
  fenetre.colonneA = parcours.colonne();
  return fenetre;
}

// The line's part shown, after its margin; gives whether it is cut on the
// left.
bool ajouterLigneMontree(std::string& texte, const LigneRelue& ligne, const Colonnes& colonnes,
                         const Fenetre& fenetre, Affichage affichage) {
  const std::string_view octets = ligne.octets;
  const bool coupeGauche = fenetre.de > 0 || ligne.coupeeAvant;
  if (coupeGauche) {
    texte += coupure;
  }
  if (colonnes.telleQuelle) {
    texte.append(octets.substr(fenetre.de, fenetre.a - fenetre.de));
  } else {
    // Tabs take the columns they took in the whole line, so that every
    // unit stands where it stood.
    for (Parcours parcours(octets, affichage); !parcours.fini() && parcours.octet() < fenetre.a;
         parcours.avancer()) {
      if (parcours.octet() < fenetre.de) {
        continue;
      }
      const Unite& unite = parcours.unite();
      switch (unite.forme) {
        case Forme::TELLE:
          texte.append(octets.substr(parcours.octet(), unite.octets));
          break;
        case Forme::TABULATION:
          texte.append(unite.colonnes, ' ');
          break;
        case Forme::ECHAPPEE:
          for (std::size_t i = 0; i < unite.octets; ++i) {
            ajouterOctetEchappe(texte, octetA(octets, parcours.octet() + i));
          }
          break;
      }
    }
  }
  if (fenetre.a < octets.size() || ligne.coupeeApres) {
    texte += coupure;
  }
  texte += '\n';
  return coupeGauche;
}

}  // namespace

void ajouterExtrait(std::string& texte, std::size_t numero, const LigneRelue& ligne,
                    Affichage affichage) {
  const std::string_view octets = ligne.octets;
  const Mot mot = trouverMot(ligne);
  // Without a word to point at, a line of white space alone shows nothing.
  if (!mot.present && !ligne.coupeeAvant && !ligne.coupeeApres &&
      std::all_of(octets.begin(), octets.end(),
                  [](char c) { return estBlanc(static_cast<unsigned char>(c)); })) {
    return;
  }
  const Colonnes colonnes = compterColonnes(octets, mot, affichage);
  const Fenetre fenetre = choisirFenetre(octets, mot, colonnes, affichage);

  const std::string numeroTexte = std::to_string(numero);
  const std::size_t marge = std::max<std::size_t>(5, numeroTexte.size());
  texte.append(marge - numeroTexte.size(), ' ');
  texte += numeroTexte;
  texte += " | ";
  const bool coupeGauche = ajouterLigneMontree(texte, ligne, colonnes, fenetre, affichage);
  if (!mot.present) {
    return;
  }
  // The caret under the word's first column, a tilde under each other: a
  // wide character takes two, a mark none.
  texte.append(marge, ' ');
  texte += " | ";
  texte.append((coupeGauche ? coupure.size() : 0) + colonnes.debutMot - fenetre.colonneDe, ' ');
  texte += '^';
  const std::size_t finMontree = std::min(colonnes.finMot, fenetre.colonneA);
  const std::size_t longueur = finMontree > colonnes.debutMot ? finMontree - colonnes.debutMot : 0;
  texte.append(longueur > 1 ? longueur - 1 : 0, '~');
  texte += '\n';
}

std::string extrait(std::size_t numero, const LigneRelue& ligne, Affichage affichage) {
  std::string texte;
  ajouterExtrait(texte, numero, ligne, affichage);
  return texte;
}

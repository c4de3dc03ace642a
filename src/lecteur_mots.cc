/*
 * Cuts a byte source into words separated by blanks, one buffer at a time, while counting lines
 * and columns. A call to lire skips blanks, refilling as needed, then looks for the word's end. A
 * word that ends inside the buffer is given as a view of it; one that reaches the buffer's end is
 * gathered in morceaux over the next fills. Either view lasts only until later reads reuse that
 * storage.
 */
#include "lecteur_mots.h"

#include <algorithm>
#include <utility>

#include "conversion.h"

LectureOctets sourceTexte(std::string texte) {
  return
      [texte = std::move(texte), lus = std::size_t{0}](char* octets, std::size_t n, int&) mutable {
        const std::size_t pris = std::min(n, texte.size() - lus);
        texte.copy(octets, pris, lus);
        lus += pris;
        return pris;
      };
}

// Left uninitialised: a small source touches only the first pages of it.
LecteurMots::LecteurMots(const LectureOctets& source, std::size_t tailleTampon)
    : source(source), taille(std::max<std::size_t>(tailleTampon, 1)), tampon(new char[taille]) {}

bool LecteurMots::lire(std::string& mot) {
  std::string_view vue;
  if (!lire(vue)) {
    return false;
  }
  mot.assign(vue.data(), vue.size());
  return true;
}

bool LecteurMots::lire(std::string_view& mot) {
  if (!sauterBlancs()) {
    return false;
  }
  ligneDernierMot = lignesFinies + 1;
  // Both sides are offsets in the whole source, so a line begun in an earlier fill counts right:
  // 100 + 5 - 98 + 1 is column 8.
  colonneDernierMot = avantTampon + debut - debutLigne + 1;
  motLu = true;
  std::size_t fin = finDuMot(debut);
  // At fin == remplis the word may go on in the next fill.
  if (fin < remplis) {
    mot = std::string_view(tampon.get() + debut, fin - debut);
    debut = fin;
    return true;
  }
  // The word runs to the end of the buffer, and maybe on into the next
  // fills.
  proteger();
  morceaux.assign(tampon.get() + debut, fin - debut);
  debut = fin;
  while (remplir()) {
    // A fill that starts with a blank gives 0: nothing is appended and the word ends.
    fin = finDuMot(0);
    morceaux.append(tampon.get(), fin);
    debut = fin;
    if (fin < remplis) {
      break;
    }
  }
  mot = morceaux;
  return true;
}

std::size_t LecteurMots::ligne() const {
  if (motLu) {
    return ligneDernierMot;
  }
  // Before any word, "\n\n" read to its end gives 2, and "\n " gives 3.
  const std::size_t lignes = lignesFinies + (ligneOuverte ? 1 : 0);
  return lignes == 0 ? 1 : lignes;
}

std::size_t LecteurMots::finDuMot(std::size_t fin) const {
  while (fin < remplis && !estBlanc(static_cast<unsigned char>(tampon[fin]))) {
    ++fin;
  }
  return fin;
}

bool LecteurMots::sauterBlancs() {
  for (;;) {
    while (debut < remplis && estBlanc(static_cast<unsigned char>(tampon[debut]))) {
      if (tampon[debut] == '\n') {
        ++lignesFinies;
        ligneOuverte = false;
        debutLigne = avantTampon + debut + 1;
      } else {
        ligneOuverte = true;
      }
      ++debut;
    }
    if (debut < remplis) {
      ligneOuverte = true;
      return true;
    }
    if (!remplir()) {
      return false;
    }
  }
}

bool LecteurMots::remplir() {
  if (fini) {
    return false;
  }
  // The source overwrites the buffer below, so a garde that still points into it is copied first.
  proteger();
  avantTampon += remplis;
  int erreur = 0;
  remplis = source(tampon.get(), taille, erreur);
  debut = 0;
  if (erreur != 0 || remplis == 0) {
    erreurLecture = erreur;
    fini = true;
  }
  return remplis > 0;
}

void LecteurMots::proteger() {
  if (!garde.empty() && garde.data() != copieGarde.data()) {
    copieGarde.assign(garde.data(), garde.size());
    garde = copieGarde;
  }
}

/*
 * Cuts a byte source into words across buffer refills. The inline lire leaves two cases to this
 * code: blanks that run past the buffer, and a word that touches its end. Both go through remplir,
 * which first saves a retained word that the refill would overwrite.
 */
#include "lecteur_mots.h"

#include <algorithm>
#include <utility>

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

bool LecteurMots::lireAuDela(std::string_view& mot) {
  std::size_t fin = remplis;
  proteger();
  morceaux.assign(tampon.get() + debut, fin - debut);
  debut = fin;
  while (remplir()) {
    // A fill that begins with white space gives 0 here: the word had ended exactly at the previous
    // buffer's end, and nothing is added.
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

bool LecteurMots::sauterBlancsApresRemplissage() {
  while (remplir()) {
    if (sauterBlancsDuTampon()) {
      return true;
    }
  }
  return false;
}

bool LecteurMots::remplir() {
  if (fini) {
    return false;
  }
  proteger();
  avantTampon += remplis;
  int erreur = 0;
  remplis = source(tampon.get(), taille, erreur);
  debut = 0;
  // Bytes given along with an error are still served; only the next call returns false.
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

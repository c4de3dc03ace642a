/*
 * Works out how many screen rows a prompt covers, and from that the escape sequences that go back
 * to its start or the cell where a text began.
 */
#include "invite.h"

std::size_t rangeesTexte(std::size_t longueur, std::size_t largeur) {
  if (largeur == 0 || longueur <= largeur) {
    return 1;
  }
  // Rounds up: on 80 columns, 80 take one row and 81 take two.
  return (longueur + largeur - 1) / largeur;
}

std::string effacementInvite(std::size_t colonnes, std::size_t largeur) {
  const std::size_t rangees = rangeesTexte(colonnes, largeur);
  if (rangees == 1) {
    return effacementLigne;
  }
  return "\r\033[" + std::to_string(rangees - 1) + "A\033[J";
}

std::size_t retourInvite(char* tampon, std::size_t taille, std::size_t colonnes,
                         std::size_t largeur) {
  std::size_t haut = rangeesTexte(colonnes, largeur) - 1;
  char chiffres[24];
  std::size_t nombreChiffres = 0;
  for (; haut > 0; haut /= 10) {
    chiffres[nombreChiffres++] = static_cast<char>('0' + haut % 10);
  }
  // One byte for the CR alone, or four for CR, ESC, [ and A around the digits; checked first, so
  // nothing is written when it does not fit.
  const std::size_t longueur = nombreChiffres == 0 ? 1 : 4 + nombreChiffres;
  if (longueur > taille) {
    return 0;
  }
  std::size_t n = 0;
  tampon[n++] = '\r';
  if (nombreChiffres > 0) {
    tampon[n++] = '\033';
    tampon[n++] = '[';
    while (nombreChiffres > 0) {
      tampon[n++] = chiffres[--nombreChiffres];
    }
    tampon[n++] = 'A';
  }
  return n;
}

Case debutTexte(Case fin, std::size_t longueur, std::size_t largeur) {
  if (largeur == 0) {
    return {fin.colonne > longueur ? fin.colonne - longueur : 0, fin.rangee};
  }
  // Cells are numbered along the rows: column 5 of row 2 at width 80 is cell 165, and 100 cells
  // earlier is column 65 of row 0.
  const std::size_t cellule = fin.rangee * largeur + fin.colonne;
  const std::size_t debut = cellule > longueur ? cellule - longueur : 0;
  return {debut % largeur, debut / largeur};
}

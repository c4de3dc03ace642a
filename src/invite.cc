/*
 * Counts the rows a wrapped text fills, to build the sequence that erases it, and finds the cell
 * where it began.
 */
#include "invite.h"

std::size_t rangeesTexte(std::size_t longueur, std::size_t largeur) {
  if (largeur == 0 || longueur <= largeur) {
    return 1;
  }
  return (longueur + largeur - 1) / largeur;
}

std::string effacementInvite(std::size_t colonnes, std::size_t largeur) {
  const std::size_t rangees = rangeesTexte(colonnes, largeur);
  if (rangees == 1) {
    return effacementLigne;
  }
  return "\r\033[" + std::to_string(rangees - 1) + "A\033[J";
}

Case debutTexte(Case fin, std::size_t longueur, std::size_t largeur) {
  if (largeur == 0) {
    return {fin.colonne > longueur ? fin.colonne - longueur : 0, fin.rangee};
  }
  const std::size_t cellule = fin.rangee * largeur + fin.colonne;
  // Width 80, end at row 1 column 5, length 31: cell 85 gives 54, row 0.
  const std::size_t debut = cellule > longueur ? cellule - longueur : 0;
  return {debut % largeur, debut / largeur};
}

// How near one word comes to another, for the warnings that name what a
// student most likely meant: the same letters in another case, or, case
// aside, one letter changed, added or removed, or two neighbouring letters
// swapped.
#ifndef SIMULATEUR_RESSEMBLANCE_H
#define SIMULATEUR_RESSEMBLANCE_H

#include <cstddef>
#include <string_view>
#include <vector>

// How near a word comes to a model, nearest first.
enum class Proximite {
  EGAL,
  // The same letters in another case.
  CASSE,
  // Case aside, one letter changed, added or removed, or two neighbouring
  // letters swapped.
  UNE_LETTRE,
  LOIN,
};

// How near `mot` comes to `modele`. Words of one or two letters come near
// only by case, or by growing to three: any two of them are a letter apart.
Proximite proximite(std::string_view mot, std::string_view modele);

// True when `mot` and `modele` differ only by the case of their letters.
bool differeParCasse(std::string_view mot, std::string_view modele);

// True when `mot` is not `modele` but comes near it, by case or by a letter.
bool presqueEgal(std::string_view mot, std::string_view modele);

// The models that come nearest one word: every one that differs from it only
// by case, or, when none does, every one a letter apart; in the order they
// were weighed.
class PlusProches {
 public:
  explicit PlusProches(std::string_view mot) : mot(mot) {}

  // Weighs the model `modele`, known to the caller as `indice`.
  void peser(std::size_t indice, std::string_view modele);

  // The indices of the nearest models; none when no model comes near.
  const std::vector<std::size_t>& indices() const { return retenus; }
  // How near they come: CASSE or UNE_LETTRE, or LOIN when none does.
  Proximite proximite() const { return meilleure; }

 private:
  std::string_view mot;
  Proximite meilleure = Proximite::LOIN;
  std::vector<std::size_t> retenus;
};

#endif

// How near one word comes to another, for the warnings that name what a
// student most likely meant: the same letters in another case, or one letter
// changed, added or removed.
#ifndef SIMULATEUR_RESSEMBLANCE_H
#define SIMULATEUR_RESSEMBLANCE_H

#include <string_view>

// True when `mot` and `modele` differ only by the case of their letters.
bool differeParCasse(std::string_view mot, std::string_view modele);

// True when `mot` is not `modele` but comes near it: the same letters in
// another case, or, case aside, one letter changed, added or removed. Words
// of one or two letters come near only by case, or by growing to three: any
// two of them are a letter apart.
bool presqueEgal(std::string_view mot, std::string_view modele);

#endif

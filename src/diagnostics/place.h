// Where a word stands in the source: its line, and the column of its first
// byte in that line, both counted from 1 (a tab is one column, as is every
// byte). 0 means that the place is not known, or that there is none.
#ifndef SIMULATEUR_PLACE_H
#define SIMULATEUR_PLACE_H

#include <cstddef>

struct Place {
  std::size_t ligne = 0;
  std::size_t colonne = 0;
};

inline bool operator==(const Place& a, const Place& b) {
  return a.ligne == b.ligne && a.colonne == b.colonne;
}

// `a` comes before `b` in the source.
inline bool avant(const Place& a, const Place& b) {
  return a.ligne < b.ligne || (a.ligne == b.ligne && a.colonne < b.colonne);
}

#endif

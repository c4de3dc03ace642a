/*
 * Grades how close two words are, ignoring the case of ASCII letters only. proximite tries
 * equality, then case, then a single slip, and the two helpers for that slip rely on the lengths
 * it has already checked. PlusProches feeds models through the same grading and keeps the indices
 * of the nearest grade met so far.
 */
#include "ressemblance.h"

namespace {

char minuscule(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool egauxSansCasse(char a, char b) {
  return minuscule(a) == minuscule(b);
}

// Case aside, `long_` is `court` with one letter added.
bool uneLettreEnPlus(std::string_view court, std::string_view long_) {
  // Needs long_ to be exactly one longer. After the common start, one letter of long_ is skipped:
  // "jmp" and "jump" part at index 1, then "mp" matches "mp".
  std::size_t i = 0;
  while (i < court.size() && egauxSansCasse(court[i], long_[i])) {
    ++i;
  }
  for (std::size_t j = i; j < court.size(); ++j) {
    if (!egauxSansCasse(court[j], long_[j + 1])) {
      return false;
    }
  }
  return true;
}

// Case aside, two words of one length differ by one letter, or by two
// neighbouring letters swapped.
bool uneLettreChangeeOuEchangee(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  while (i < a.size() && egauxSansCasse(a[i], b[i])) {
    ++i;
  }
  if (i == a.size()) {
    return false;
  }
  // For "mvo" and "mov", i is 1 and the crossed letters match, so the comparison resumes at 3; for
  // a changed letter it resumes just after it.
  std::size_t suite = i + 1;
  if (suite < a.size() && egauxSansCasse(a[i], b[suite]) && egauxSansCasse(a[suite], b[i])) {
    ++suite;
  }
  for (std::size_t j = suite; j < a.size(); ++j) {
    if (!egauxSansCasse(a[j], b[j])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool differeParCasse(std::string_view mot, std::string_view modele) {
  if (mot.size() != modele.size() || mot == modele) {
    return false;
  }
  for (std::size_t i = 0; i < mot.size(); ++i) {
    if (!egauxSansCasse(mot[i], modele[i])) {
      return false;
    }
  }
  return true;
}

Proximite proximite(std::string_view mot, std::string_view modele) {
  if (mot == modele) {
    return Proximite::EGAL;
  }
  if (differeParCasse(mot, modele)) {
    return Proximite::CASSE;
  }
  const std::string_view court = mot.size() <= modele.size() ? mot : modele;
  const std::string_view long_ = mot.size() <= modele.size() ? modele : mot;
  if (long_.size() < 3 || long_.size() - court.size() > 1) {
    return Proximite::LOIN;
  }
  const bool proche = court.size() < long_.size()
                          ? court.size() >= 2 && uneLettreEnPlus(court, long_)
                          : uneLettreChangeeOuEchangee(court, long_);
  return proche ? Proximite::UNE_LETTRE : Proximite::LOIN;
}

bool presqueEgal(std::string_view mot, std::string_view modele) {
  const Proximite p = proximite(mot, modele);
  return p == Proximite::CASSE || p == Proximite::UNE_LETTRE;
}

void PlusProches::peser(std::size_t indice, std::string_view modele) {
  const Proximite p = ::proximite(mot, modele);
  // The comparisons rely on the order of the enumerators, nearest first. A CASSE model arriving
  // after UNE_LETTRE ones clears them, and later UNE_LETTRE models are then refused.
  if (p == Proximite::EGAL || p == Proximite::LOIN || p > meilleure) {
    return;
  }
  if (p < meilleure) {
    meilleure = p;
    retenus.clear();
  }
  retenus.push_back(indice);
}

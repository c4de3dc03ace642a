/*
 * Compares words byte by byte, folding ASCII case only: equality and case are settled first, then
 * the lengths choose between finding one added letter and counting changed ones.
 */
#include "ressemblance.h"

#include <cstddef>

namespace {

char minuscule(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool egauxSansCasse(char a, char b) {
  return minuscule(a) == minuscule(b);
}

// Case aside, `long_` is `court` with one letter added.
bool uneLettreEnPlus(std::string_view court, std::string_view long_) {
  // The caller ensures `long_` is exactly one longer, keeping long_[j + 1] in range. ADD against
  // ADXD stops at i = 2, then matches the last D with long_[3].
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

bool presqueEgal(std::string_view mot, std::string_view modele) {
  if (mot == modele) {
    return false;
  }
  if (differeParCasse(mot, modele)) {
    return true;
  }
  const std::string_view court = mot.size() <= modele.size() ? mot : modele;
  const std::string_view long_ = mot.size() <= modele.size() ? modele : mot;
  // `court` is never the longer, so the unsigned subtraction cannot wrap.
  if (long_.size() < 3 || long_.size() - court.size() > 1) {
    return false;
  }
  if (court.size() < long_.size()) {
    return court.size() >= 2 && uneLettreEnPlus(court, long_);
  }
  // Zero cannot occur, differeParCasse having returned already; swapped letters, LAD for LDA,
  // count 2 and fail.
  std::size_t differences = 0;
  for (std::size_t i = 0; i < court.size(); ++i) {
    differences += egauxSansCasse(court[i], long_[i]) ? 0 : 1;
  }
  return differences == 1;
}

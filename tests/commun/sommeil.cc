#include "sommeil.h"

#include <fstream>
#include <string>

EtatProcessus etatProcessus(pid_t processus) {
  std::ifstream fiche("/proc/" + std::to_string(processus) + "/stat");
  std::string ligne;
  if (!std::getline(fiche, ligne)) {
    return std::ifstream("/proc/self/stat") ? EtatProcessus::fini : EtatProcessus::inconnu;
  }
  // "pid (name) S ...": the name may hold anything, the state follows its
  // last parenthesis.
  const std::size_t fin = ligne.rfind(')');
  if (fin == std::string::npos || fin + 2 >= ligne.size()) {
    return EtatProcessus::inconnu;
  }
  switch (ligne[fin + 2]) {
    case 'S':
      return EtatProcessus::endormi;
    case 'Z':
    case 'X':
    case 'x':
      return EtatProcessus::fini;
    default:
      return EtatProcessus::actif;
  }
}

EtatProcessus attendreSommeil(pid_t processus, std::chrono::steady_clock::time_point limite,
                              const std::function<bool()>& entreDeuxRegards) {
  for (;;) {
    const EtatProcessus etat = etatProcessus(processus);
    if (etat != EtatProcessus::actif || std::chrono::steady_clock::now() > limite ||
        !entreDeuxRegards()) {
      return etat;
    }
  }
}

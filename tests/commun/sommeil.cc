#include "sommeil.h"

#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>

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

int finDansLesDelais(pid_t enfant, std::chrono::milliseconds garde) {
  const auto limite = std::chrono::steady_clock::now() + garde;
  int etat = 0;
  pid_t fini = 0;
  while ((fini = waitpid(enfant, &etat, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < limite) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (fini == 0) {
    kill(enfant, SIGKILL);
    waitpid(enfant, &etat, 0);
    return -1;
  }
  return fini == enfant && WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
}

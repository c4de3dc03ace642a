#include "sommeil.h"

#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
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
  // The wait is on the child's end itself; a guard beside it kills a child
  // still there when the guard passes, which ends that wait too.
  std::mutex verrou;
  std::condition_variable reveil;
  bool fini = false;
  bool tue = false;
  std::thread gardien([&] {
    std::unique_lock<std::mutex> attente(verrou);
    if (!reveil.wait_for(attente, garde, [&] { return fini; })) {
      tue = true;
      kill(enfant, SIGKILL);
    }
  });
  // The child is reaped only once the guard is done with it, so that the
  // guard never kills another process that took its number.
  siginfo_t fin{};
  const int termine = waitid(P_PID, static_cast<id_t>(enfant), &fin, WEXITED | WNOWAIT);
  {
    const std::lock_guard<std::mutex> tenu(verrou);
    fini = true;
  }
  reveil.notify_one();
  gardien.join();
  int etat = 0;
  const pid_t attendu = waitpid(enfant, &etat, 0);
  return termine == 0 && attendu == enfant && !tue && WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
}

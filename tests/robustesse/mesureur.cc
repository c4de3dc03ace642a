// Runs a program and writes its peak memory in kilobytes to a file. The
// test process cannot measure it itself: a child forked from it counts the
// test's own pages in its peak, even after exec, so the program is started
// from this small process instead.
//   mesureur <file for the peak> <program> [arguments]
#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mesureur <file for the peak> <program> [arguments]\n");
    return 127;
  }
  const pid_t enfant = fork();
  if (enfant == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int etat = 0;
  struct rusage usage {};
  if (enfant < 0 || wait4(enfant, &etat, 0, &usage) != enfant) {
    return 127;
  }
  if (std::FILE* fichier = std::fopen(argv[1], "w")) {
    std::fprintf(fichier, "%ld\n", usage.ru_maxrss);
    std::fclose(fichier);
  }
  if (WIFSIGNALED(etat)) {
    // End the same way, so that the test sees the program's signal.
    std::signal(WTERMSIG(etat), SIG_DFL);
    sigset_t masque;
    sigemptyset(&masque);
    sigaddset(&masque, WTERMSIG(etat));
    sigprocmask(SIG_UNBLOCK, &masque, nullptr);
    raise(WTERMSIG(etat));
  }
  return WIFEXITED(etat) ? WEXITSTATUS(etat) : 127;
}

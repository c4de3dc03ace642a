// Runs the built program on a source with the standard output the test asks
// for (a file, /dev/full, a pipe read by the test, or closed), and measures
// what `executer` does not: the peak memory of that one run.
#ifndef SIMULATEUR_TESTS_LANCEMENT_H
#define SIMULATEUR_TESTS_LANCEMENT_H

#include <cstddef>
#include <string>
#include <vector>

#include "outils.h"

enum class Destination { fichier, pleine, tube, fermee };

struct Consignes {
  Destination destination = Destination::fichier;
  // With a pipe: the lines read before the test closes its end (0: closed
  // before the program is started, so that it never has a reader).
  std::size_t lignesLues = 0;
  // With a pipe: nothing is read until the program has filled the pipe and
  // sleeps for room in it, or has ended. Only for a program started
  // directly, not through the helper that measures its memory.
  bool lectureTubePlein = false;
  // With a pipe: the program's end is non-blocking, as some parents leave it.
  bool tubeNonBloquant = false;
  // SIGPIPE as the program inherits it.
  bool sigpipeIgnore = false;
  bool sigpipeBloque = false;
  // Starts the program from a small helper process that measures its peak
  // memory alone, where the build lets it be measured.
  bool mesurerMemoire = false;
  // The arguments after the program's name, for a program started directly.
  std::vector<std::string> arguments;
  // The size past which no file may grow (RLIMIT_FSIZE), 0 for none; SIGXFSZ
  // is then ignored, so that such a write fails with EFBIG. Standard error
  // is a file, and must stay under it.
  long limiteFichierOctets = 0;
  // The program is killed past it, as hung.
  int delaiSecondes = delaiGardeSecondes;
};

struct Lancement {
  // The file written, or the bytes read from the pipe.
  std::string sortie;
  std::string erreur;
  // The exit status, or 128 + the signal that ended the process.
  int statut = -1;
  int signal = 0;
  // The program's own peak, when measured; 0 otherwise.
  long memoireMaxKo = 0;
  // The run was killed at the guard's deadline.
  bool delaiDepasse = false;
};

Lancement lancer(const std::string& source, const Consignes& consignes = {});

// Why the program's peak memory says nothing of the program in this build
// (a sanitizer's shadow memory and quarantine, or an emulator's own memory),
// or "" when it does; a test that bounds the peak is skipped then.
constexpr const char* memoireNonMesurable = SIMULATEUR_MEMOIRE_NON_MESURABLE;
constexpr bool memoireMesurable = *memoireNonMesurable == '\0';

#endif

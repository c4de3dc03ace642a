// Whether a process sleeps in a blocking call, as Linux shows it in /proc.
// A test that must know that a program waits (for a key, for a byte, for room
// in a pipe) looks for that sleep instead of giving the program time: once
// the program sleeps in its wait, nothing more happens until the test acts.
#ifndef SIMULATEUR_TESTS_SOMMEIL_H
#define SIMULATEUR_TESTS_SOMMEIL_H

#include <chrono>
#include <functional>

#include <sys/types.h>

enum class EtatProcessus {
  // Asleep in a call that waits for something to happen: poll, read...
  endormi,
  // Running or ready to run, stopped, or in a short wait of the system's.
  actif,
  // Ended, reaped or not.
  fini,
  // The system shows no such thing.
  inconnu,
};

EtatProcessus etatProcessus(pid_t processus);

// Looks at `processus` until it sleeps or has ended, or until `limite`,
// calling `entreDeuxRegards` in between: a short wait of the caller's, which
// also reads what the caller must keep reading, and gives false when there
// is no point in looking further. Gives the last state seen: actif means
// that `limite` came first or that the caller gave up.
EtatProcessus attendreSommeil(pid_t processus, std::chrono::steady_clock::time_point limite,
                              const std::function<bool()>& entreDeuxRegards);

// The exit status of the child `enfant` once it has ended, reaped; -1 when
// it ended by a signal, or did not end within `garde`, a guard against a
// hang only, after which it is killed.
int finDansLesDelais(pid_t enfant, std::chrono::milliseconds garde);

#endif

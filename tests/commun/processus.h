// What the tests need of the operating system, one file per platform as for
// the program: starting the built program with its three standard streams
// taken from and sent to files, and keeping the tests off the keyboard.
#ifndef SIMULATEUR_TESTS_PROCESSUS_H
#define SIMULATEUR_TESTS_PROCESSUS_H

#include <filesystem>
#include <string>
#include <vector>

#include "outils.h"

// Runs `programme` with `arguments` in the folder `travail`, standard input
// read from `entree`, the output streams written to `sortie` and `erreur`,
// and the variables of `environnement` set in its environment. Gives up after `delaiSecondes` and
// kills the program. Fills in the status and the time-out only. A program of a cross build runs
// through the build's emulator.
Execution lancer(const std::filesystem::path& programme, const std::vector<std::string>& arguments,
                 const std::filesystem::path& travail, const std::filesystem::path& entree,
                 const std::filesystem::path& sortie, const std::filesystem::path& erreur,
                 int delaiSecondes, const Environnement& environnement = {});

// Sets the variables that choose the program's language and what its
// standard error shows in the test's own environment, which the programs
// it starts inherit, to the locale C.UTF-8 (LANG; LC_ALL, LC_CTYPE,
// LC_MESSAGES and LANGUAGE unset): they speak English and show UTF-8,
// whatever the locale of the machine, unless a test sets them for one run.
void localeNeutre();

// For the tests that fork a child to run the program: replaces the calling
// child by the built program, with `arguments` (none by default), through
// the build's emulator when it has one. Ends the child with status 127 when
// that fails.
[[noreturn]] void devenirSimulateur(const std::vector<std::string>& arguments = {});

// What the program wrote on standard error, `erreur`, without the line that
// an emulator adds of its own when the program it runs dies of a signal
// (qemu-user: "qemu: uncaught target signal 3 (Quit) - core dumped").
std::string sansLigneEmulateur(const std::string& erreur);

// True when the program is started through an emulator (qemu-user).
bool sousEmulateur();

// The file that reads as empty at once: /dev/null, or NUL.
std::filesystem::path fichierNeant();

// Puts that file behind standard input, so that no test waits on the
// terminal it was started from.
void entreeNeant();

// A pipe that holds `octets` (a few, less than a pipe holds), its writing end
// closed: gives the descriptor of its reading end, or -1 when it could not be
// made. fermerDescripteur closes it.
int tubeRempli(const std::string& octets);
void fermerDescripteur(int descripteur);

#endif

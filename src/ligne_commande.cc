#include "ligne_commande.h"

#include <string_view>

#include "diagnostic.h"
#include "signalement.h"
#include "tampon_sortie.h"

namespace {

const char* const texteAide =
    "Usage: simulateur [--help | --version]\n"
    "\n"
    "Reads the program in New.asm, in the current folder, lists it, then runs\n"
    "it one step per key press, showing the fetch and execute phases of each\n"
    "instruction. Other arguments are ignored.\n"
    "\n"
    "When standard input is a terminal, any key runs the next step. Otherwise\n"
    "each step takes one byte of standard input and shows no prompt, and once\n"
    "the input has ended the steps follow at once, so that\n"
    "  simulateur < /dev/null > trace.txt\n"
    "records a whole run. Warnings and errors go to standard error.\n"
    "\n"
    "Exit status:\n"
    "  0    the run reached its end\n"
    "  1    New.asm could not be read or ended before its STOP instruction,\n"
    "       or standard output could not be written\n"
    "  129  ended by SIGHUP\n"
    "  130  ended by Ctrl-C (SIGINT)\n"
    "  131  ended by Ctrl-\\ (SIGQUIT)\n"
    "  141  standard output was a pipe whose reader went away (SIGPIPE)\n"
    "  143  ended by SIGTERM\n";

}  // namespace

bool lireLigneCommande(int argc, const char* const* argv) {
  std::string ignores;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      sortieStandard() << texteAide;
      return false;
    }
    if (argument == "--version") {
      sortieStandard() << "simulateur " << SIMULATEUR_VERSION << '\n';
      return false;
    }
    ignores += (ignores.empty() ? "" : " ") + echapper(argument);
  }
  if (!ignores.empty()) {
    signaler(diagnostic(Message::ARGUMENTS_IGNORES, Place{}, {ignores}));
  }
  return true;
}

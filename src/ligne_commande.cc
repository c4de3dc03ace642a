/*
 * Sorts the command-line arguments: the first request for help or version is answered on standard
 * output and stops the scan, while the others are gathered into a single warning. The help text is
 * fixed wording with the platform's option, steps and stop statuses set into it.
 */
#include "ligne_commande.h"

#include "diagnostic.h"
#include "signalement.h"
#include "tampon_sortie.h"

Option lireOption(std::string_view argument, std::string_view autreAide) {
  // Without the emptiness test, an empty argument would equal an empty autreAide and ask for help.
  if (argument == "-h" || argument == "--help" || (!autreAide.empty() && argument == autreAide)) {
    return Option::AIDE;
  }
  if (argument == "--version") {
    return Option::VERSION;
  }
  return Option::AUTRE;
}

std::string texteAide(const plateforme::Aide& aide) {
  std::string texte = "Usage: simulateur [-h | --help";
  if (!aide.autreOption.empty()) {
    texte.append(" | ").append(aide.autreOption);
  }
  texte +=
      " | --version]\n"
      "\n"
      "Reads the program in New.asm, in the current folder, lists it, then runs\n"
      "it one step per key press, showing the fetch and execute phases of each\n"
      "instruction. Other arguments are ignored.\n"
      "\n";
  texte.append(aide.etapes);
  texte +=
      "\n"
      "Exit status:\n"
      "  0    the run reached its end\n"
      "  1    New.asm could not be read or ended before its STOP instruction,\n"
      "       or standard output could not be written\n";
  texte.append(aide.statutsArret);
  return texte;
}

bool lireLigneCommande(int argc, const char* const* argv) {
  const plateforme::Aide& aide = plateforme::aide();
  std::string ignores;
  // Entry 0 is not an argument, and an argc of 0 or 1 skips the loop.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    switch (lireOption(argument, aide.autreOption)) {
      case Option::AIDE:
        sortieStandard() << texteAide(aide);
        return false;
      case Option::VERSION:
        sortieStandard() << "simulateur " << SIMULATEUR_VERSION << '\n';
        return false;
      case Option::AUTRE:
        break;
    }
    ignores += (ignores.empty() ? "" : " ") + echapper(argument);
  }
  // Warning only after the loop keeps "x --help" to the help text alone.
  if (!ignores.empty()) {
    signaler(diagnostic(Message::ARGUMENTS_IGNORES, Place{}, {ignores}));
  }
  return true;
}

// The platform layer's texts on POSIX systems: what the help says of the
// steps and the stops here, the language of the program's own texts,
// whether standard error shows UTF-8, told by the locale's variables as
// other programs read them, and no advice without a source.
#include "plateforme.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "langue.h"
#include "traduction.h"

namespace {

// The value of the environment's variable `nom`; empty when it is unset.
std::string_view variable(const char* nom) {
  const char* const valeur = std::getenv(nom);
  return std::string_view(valeur != nullptr ? valeur : "");
}

}  // namespace

namespace plateforme {

const Aide& aide() {
  static const Aide texte = {
      "",
      aTraduire("When standard input is a terminal, any key runs the next step. Otherwise\n"
                "each step takes one byte of standard input and shows no prompt, and once\n"
                "the input has ended the steps follow at once, so that\n"
                "  simulateur < /dev/null > trace.txt\n"
                "records a whole run. Warnings and errors go to standard error.\n"),
      aTraduire("  129  ended by SIGHUP\n"
                "  130  ended by Ctrl-C (SIGINT)\n"
                "  131  ended by Ctrl-\\ (SIGQUIT)\n"
                "  141  standard output was a pipe whose reader went away (SIGPIPE)\n"
                "  143  ended by SIGTERM\n"),
  };
  return texte;
}

std::string langue() {
  return langueDesVariables(
      {variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"), variable("LANGUAGE")},
      catalogueExiste);
}

Affichage affichageErreur() {
  return affichageDesVariables(variable("LC_ALL"), variable("LC_CTYPE"), variable("LANG"));
}

// Whoever runs the program here has a shell, and is where the run is.
ConseilSansSource conseilSansSource() {
  return {};
}

}  // namespace plateforme

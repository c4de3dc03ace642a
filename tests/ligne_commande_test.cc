#include "ligne_commande.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"

namespace {

const std::string ignores =
    ": arguments are ignored; the program reads New.asm in the current folder\n";

TEST(LigneCommande, AideVersionOuArgumentsIgnores) {
  const struct {
    std::vector<const char*> arguments;
    bool continuer;
    // The start of standard output; all of it when `continuer`.
    std::string sortie;
    std::string erreur;
  } cas[] = {
      {{}, true, "", ""},
      {{"student3.asm"}, true, "", "simulateur: warning: student3.asm" + ignores},
      {{"a.asm", "b.asm"}, true, "", "simulateur: warning: a.asm b.asm" + ignores},
      // Only the two long options are known.
      {{"-h"}, true, "", "simulateur: warning: -h" + ignores},
      {{"--HELP"}, true, "", "simulateur: warning: --HELP" + ignores},
      {{"\x1b[2J"}, true, "", "simulateur: warning: \\x1b[2J" + ignores},
      {{"--help"}, false, "Usage: simulateur [--help | --version]\n", ""},
      {{"--version"}, false, "simulateur ", ""},
      // The first of them decides, and nothing is said of the others.
      {{"x.asm", "--version", "--help"}, false, "simulateur ", ""},
      {{"--help", "--version"}, false, "Usage: ", ""},
  };
  for (const auto& c : cas) {
    std::vector<const char*> argv = {"simulateur"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    Capture sortie;
    Capture erreur(Flux::ERREUR);
    const bool continuer = lireLigneCommande(static_cast<int>(argv.size()), argv.data());
    const std::string nom = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(continuer, c.continuer) << nom;
    EXPECT_EQ(sortie.contenu().substr(0, c.continuer ? std::string::npos : c.sortie.size()),
              c.sortie)
        << nom;
    EXPECT_EQ(erreur.contenu(), c.erreur) << nom;
  }
}

}  // namespace

/*
 * Checks how the command line is understood: which arguments end the program after printing help
 * or the version, and which are merely reported as ignored. The first test calls lireLigneCommande
 * with a full argv and captures both streams. The other two call lireOption and texteAide
 * directly, passing the platform's own help spelling and texts as parameters, so each variant is
 * tested on any platform.
 */
#include "ligne_commande.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"

namespace {

// The end of the warning; the ignored arguments come before it, separated by spaces, with control
// bytes written as escapes.
const std::string ignores =
    ": arguments are ignored; the program reads New.asm in the current folder\n";

TEST(LigneCommande, AideVersionOuArgumentsIgnores) {
  const struct {
    std::vector<const char*> arguments;
    bool continuer;
    // The start of standard output; all of it when `continuer`.
    std::string sortie;
    // Compared in full, unlike the output: when help or version is chosen, nothing may be written
    // here.
    std::string erreur;
  } cas[] = {
      {{}, true, "", ""},
      {{"student3.asm"}, true, "", "simulateur: warning: student3.asm" + ignores},
      {{"a.asm", "b.asm"}, true, "", "simulateur: warning: a.asm b.asm" + ignores},
      // Only -h, --help and --version are known, in that case.
      {{"-H"}, true, "", "simulateur: warning: -H" + ignores},
      {{"--HELP"}, true, "", "simulateur: warning: --HELP" + ignores},
      {{"-help"}, true, "", "simulateur: warning: -help" + ignores},
      {{"\x1b[2J"}, true, "", "simulateur: warning: \\x1b[2J" + ignores},
      {{"--help"}, false, "Usage: simulateur [-h | --help", ""},
      {{"-h"}, false, "Usage: simulateur [-h | --help", ""},
      {{"--version"}, false, "simulateur ", ""},
      // The first of them decides, and nothing is said of the others.
      {{"x.asm", "--version", "--help"}, false, "simulateur ", ""},
      {{"--help", "--version"}, false, "Usage: ", ""},
      {{"a.asm", "-h", "--version"}, false, "Usage: ", ""},
  };
  for (const auto& c : cas) {
    // The first element is the program's name, which must not be treated as an argument.
    std::vector<const char*> argv = {"simulateur"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    Capture sortie;
    Capture erreur(Flux::ERREUR);
    const bool continuer = lireLigneCommande(static_cast<int>(argv.size()), argv.data());
    const std::string nom = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(continuer, c.continuer) << nom;
    // When the program continues, the length is npos and the whole output must be empty. Otherwise
    // only the opening is compared, so the rest of the help or version text can change freely.
    EXPECT_EQ(sortie.contenu().substr(0, c.continuer ? std::string::npos : c.sortie.size()),
              c.sortie)
        << nom;
    EXPECT_EQ(erreur.contenu(), c.erreur) << nom;
  }
}

// The platform's own spelling of -h is an option there only: elsewhere it
// can name a file.
TEST(LigneCommande, AutreOrthographeDeLAide) {
  // An empty autreAide means that the platform has no extra spelling. It must not match an empty
  // argument, which would otherwise ask for help.
  const struct {
    const char* argument;
    const char* autreAide;
    Option option;
  } cas[] = {
      {"/?", "/?", Option::AIDE},  {"/?", "", Option::AUTRE},
      {"-h", "/?", Option::AIDE},  {"--help", "/?", Option::AIDE},
      {"/h", "/?", Option::AUTRE}, {"-?", "/?", Option::AUTRE},
      {"", "", Option::AUTRE},     {"--version", "/?", Option::VERSION},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(lireOption(c.argument, c.autreAide), c.option)
        << c.argument << " with " << c.autreAide;
  }
}

TEST(LigneCommande, TexteAideAvecLaPartDeLaPlateforme) {
  // Each part has its own place: the spelling joins the usage line, the steps form a paragraph
  // before the exit statuses, and the extra status ends the text.
  const plateforme::Aide aide = {"/?", "ETAPES\n", "  7    STATUTS\n"};
  const std::string texte = texteAide(aide);
  EXPECT_EQ(texte.substr(0, texte.find('\n')), "Usage: simulateur [-h | --help | /? | --version]");
  EXPECT_NE(texte.find("are ignored.\n\nETAPES\n\nExit status:\n"), std::string::npos) << texte;
  const std::string fin = "standard output could not be written\n  7    STATUTS\n";
  // Without this check, a shorter text would make the unsigned subtraction below wrap around, and
  // substr would throw.
  ASSERT_GE(texte.size(), fin.size());
  EXPECT_EQ(texte.substr(texte.size() - fin.size()), fin);

  // With empty parts, the usage line must not keep a stray separator where the extra spelling
  // would go.
  const std::string sansAutre = texteAide({"", "", ""});
  EXPECT_EQ(sansAutre.substr(0, sansAutre.find('\n')),
            "Usage: simulateur [-h | --help | --version]");
}

}  // namespace

// The command line: `simulateur [OPTIONS] [SOURCE]`. SOURCE names the
// program file to read instead of New.asm in the current folder. -h (or
// --help) and --version answer on standard output and end the process
// without running anything; --state FILE names the file that the run's
// state is written to as it ends; each --expect TARGET=VALUE is checked once
// the run has ended; --class DIR runs the source of every folder of DIR
// instead, with --jobs, --source-name, --transcripts and --format. Each
// option's value may also follow it after `=` (--state=FILE). Options may
// stand before or after SOURCE, and `--` ends them, so that a SOURCE after
// it may start with a dash. An unknown option (a lone `-` among them), a
// second SOURCE, an option without its value or with a malformed one is a
// usage error: nothing is run.
#ifndef SIMULATEUR_LIGNE_COMMANDE_H
#define SIMULATEUR_LIGNE_COMMANDE_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attentes.h"
#include "contexte.h"
#include "diagnostic.h"
#include "options_classe.h"
#include "plateforme.h"
#include "traduction.h"

enum class Option { AIDE, VERSION, AUTRE };

// What `argument` asks for, where `autreAide` is the platform's own spelling
// of -h (none when empty). Elsewhere that spelling is an argument like any
// other: it can name a file.
Option lireOption(std::string_view argument, std::string_view autreAide);

// What the command line asks of a run, as plain data.
struct Options {
  // The program file, as given; none for New.asm in the current folder.
  std::optional<std::string> source;
  // The file named by --state, as given.
  std::optional<std::string> etat;
  // The --expect checks, in their order.
  std::vector<Attente> attentes;
  // What --class asks for; none for a run of one source.
  std::optional<OptionsClasse> classe;
};

inline bool operator==(const Options& a, const Options& b) {
  return a.source == b.source && a.etat == b.etat && a.attentes == b.attentes &&
         a.classe == b.classe;
}

// What the command line asks for as a whole.
enum class Demande { EXECUTER, AIDE, VERSION, ERREUR };

struct LigneCommande {
  Demande demande = Demande::EXECUTER;
  // Filled in for EXECUTER.
  Options options;
  // The first usage error, for ERREUR.
  std::optional<Diagnostic> erreur;
};

// Reads `arguments`, the program's arguments after its name. The first of
// -h and --version decides, even after a usage error, since it runs
// nothing either; `--` hides those after it.
LigneCommande analyserLigneCommande(const std::vector<std::string>& arguments,
                                    std::string_view autreAide);

// The help text, with the platform's part `aide`, in `langue`.
std::string texteAide(const plateforme::Aide& aide, const Traduction& langue);

// The line that follows a usage error on standard error, in English (see
// traduction.h).
inline constexpr std::string_view conseilAide = aTraduire("Try 'simulateur --help'.\n");

// The exit status of a usage error.
inline constexpr int statutUsage = 2;

// Reads `arguments` as analyserLigneCommande does. For -h or --version
// writes its text on standard output; for a usage error, a state file that
// would take the place of the source or of the file that standard output or
// standard error goes to among them, writes the diagnostic and its hint on
// standard error and sets `statut` to statutUsage. Gives the options of the run, or none when
// nothing is to be run.
// The texts go to the outputs of `contexte`.
std::optional<Options> lireLigneCommande(Contexte& contexte,
                                         const std::vector<std::string>& arguments, int& statut);

#endif

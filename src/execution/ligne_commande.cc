/*
 * Turns the program's arguments into options to run with, a help or version text, or one
 * diagnostic. The arguments are walked once, left to right; values go through a table of
 * value-taking options, and the rules that tie options to each other are applied only after the
 * last argument, so that order does not matter to them. The first error found is the one kept, and
 * a request for help or the version overrides it. The last function acts on the result: it prints
 * or reports, and before giving options back it checks the state file against the files of the
 * run.
 */
#include "ligne_commande.h"

#include "traduction.h"

// An empty autreAide means the platform has no other spelling; without that test an empty argument
// would compare equal to it and be taken for help.
Option lireOption(std::string_view argument, std::string_view autreAide) {
  if (argument == "-h" || argument == "--help" || (!autreAide.empty() && argument == autreAide)) {
    return Option::AIDE;
  }
  if (argument == "--version") {
    return Option::VERSION;
  }
  return Option::AUTRE;
}

namespace {

// True when `argument` is to be read as an option: it starts with a dash,
// or it is the platform's own spelling of -h.
bool estOption(std::string_view argument, std::string_view autreAide) {
  // A lone dash counts as an option, and so ends as an unknown one; an empty argument does not,
  // and goes on to be refused as a source name.
  return (!argument.empty() && argument[0] == '-') || (!autreAide.empty() && argument == autreAide);
}

// The options that take a value.
enum class Valeur { ETAT, ATTENTE, CLASSE, TACHES, NOM_SOURCE, TRANSCRIPTIONS, FORMAT };

struct OptionValeur {
  std::string_view nom;
  Valeur valeur;
  // Its value names a file: its absence is said so.
  bool fichier;
};

constexpr OptionValeur optionsValeur[] = {
    {"--state", Valeur::ETAT, true},
    {"--expect", Valeur::ATTENTE, false},
    {"--class", Valeur::CLASSE, false},
    {"--jobs", Valeur::TACHES, false},
    {"--source-name", Valeur::NOM_SOURCE, true},
    {"--transcripts", Valeur::TRANSCRIPTIONS, false},
    {"--format", Valeur::FORMAT, false},
};

// The value-taking option that `argument` is, alone or with `=VALUE`.
const OptionValeur* optionValeur(std::string_view argument) {
  for (const OptionValeur& option : optionsValeur) {
    // An argument shorter than the name compares unequal, so the character after the name is
    // looked at only when it exists. That character must be an equals sign: --state=x matches
    // --state, while --stateful matches nothing and is reported as unknown.
    if (argument.compare(0, option.nom.size(), option.nom) == 0 &&
        (argument.size() == option.nom.size() || argument[option.nom.size()] == '=')) {
      return &option;
    }
  }
  return nullptr;
}

// `texte` as a number of jobs from 1 to 1024.
std::optional<unsigned> lireTaches(std::string_view texte) {
  // Four digits at most keep the sum below far from overflow. Refusing a leading zero rules out 0
  // itself as well as forms such as 08.
  if (texte.empty() || texte.size() > 4 || texte[0] == '0') {
    return std::nullopt;
  }
  unsigned n = 0;
  for (const char c : texte) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  // Four digits can still exceed the limit: 1024 is accepted, 1025 gives none.
  return n <= 1024 ? std::optional<unsigned>(n) : std::nullopt;
}

// A name of a file of each folder: no separator, not `.` or `..`.
bool nomSourceValide(std::string_view nom) {
  // Both separators are refused whatever the platform, so a name holding a backslash is invalid
  // everywhere.
  return !nom.empty() && nom != "." && nom != ".." && nom.find('/') == std::string_view::npos &&
         nom.find('\\') == std::string_view::npos;
}

// What the command line has read so far.
struct Lecture {
  LigneCommande resultat;
  OptionsClasse classe;
  bool avecClasse = false;
  // The first class-only option met, to be refused without --class.
  std::optional<std::string> optionDeClasse;

  // Keeps the first error only: later calls change nothing, so the diagnostic is about the
  // leftmost faulty argument, ahead of what conclure finds.
  void erreur(Message message, std::vector<std::string> textes) {
    if (!resultat.erreur) {
      resultat.erreur = diagnostic(message, Place{}, std::move(textes));
    }
  }

  void lireValeur(const OptionValeur& option, std::string valeur);
  void conclure();
};

// Stores one value, which the caller has checked is present and not empty. The first switch
// returns for the options handled without regard to --class; whatever falls out of it is a
// class-only option, remembered and then read by the second switch. A new option must therefore be
// placed in the right switch. A repeated option replaces its earlier value, except --expect, which
// adds to a list.
void Lecture::lireValeur(const OptionValeur& option, std::string valeur) {
  Options& options = resultat.options;
  const std::string nom(option.nom);
  switch (option.valeur) {
    case Valeur::ETAT:
      options.etat = std::move(valeur);
      return;
    case Valeur::ATTENTE: {
      std::optional<Diagnostic> probleme;
      if (auto attente = lireAttente(valeur, probleme)) {
        options.attentes.push_back(std::move(*attente));
      } else {
        // Relies on lireAttente having filled probleme whenever it gives no check.
        erreur(probleme->message, probleme->arguments);
      }
      return;
    }
    case Valeur::CLASSE:
      classe.dossier = std::move(valeur);
      avecClasse = true;
      return;
    default:
      break;
  }
  // Noted rather than refused here, since --class may still come later on the line: --jobs 4
  // --class DIR is as good as the reverse.
  if (!optionDeClasse) {
    optionDeClasse = nom;
  }
  switch (option.valeur) {
    case Valeur::TACHES:
      if (const auto taches = lireTaches(valeur)) {
        classe.taches = *taches;
      } else {
        erreur(Message::TACHES_INVALIDES, {echapper(valeur)});
      }
      break;
    case Valeur::NOM_SOURCE:
      if (nomSourceValide(valeur)) {
        classe.nomSource = std::move(valeur);
      } else {
        erreur(Message::NOM_SOURCE_INVALIDE, {echapperNom(valeur)});
      }
      break;
    case Valeur::TRANSCRIPTIONS:
      classe.transcriptions = std::move(valeur);
      break;
    case Valeur::FORMAT:
      if (valeur == "tsv") {
        classe.format = FormatClasse::TSV;
      } else if (valeur == "csv") {
        classe.format = FormatClasse::CSV;
      } else if (valeur == "json") {
        classe.format = FormatClasse::JSON;
      } else {
        erreur(Message::FORMAT_INCONNU, {echapper(valeur)});
      }
      break;
    default:
      break;
  }
}

// Applies the rules between options, once all arguments are known. Without --class, a class-only
// option is an error; with it, a source or a state file is. As erreur keeps the first, a line with
// both is told about the source.
void Lecture::conclure() {
  Options& options = resultat.options;
  if (!avecClasse) {
    if (optionDeClasse) {
      erreur(Message::OPTION_HORS_CLASSE, {*optionDeClasse});
    }
    return;
  }
  if (options.source) {
    erreur(Message::CLASSE_ET_SOURCE, {echapperNom(*options.source)});
  }
  if (options.etat) {
    erreur(Message::CLASSE_ET_ETAT, {});
  }
  // The class options reach the result only here, so options.classe being set is what tells a
  // graded class from a single run.
  options.classe = std::move(classe);
}

}  // namespace

LigneCommande analyserLigneCommande(const std::vector<std::string>& arguments,
                                    std::string_view autreAide) {
  Lecture lecture;
  LigneCommande& resultat = lecture.resultat;
  std::optional<Demande> reponse;
  bool finOptions = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first -- is dropped; a second one is past the end of the options and is taken as a
    // source name.
    if (!finOptions && argument == "--") {
      finOptions = true;
      continue;
    }
    if (finOptions || !estOption(argument, autreAide)) {
      if (argument.empty()) {
        lecture.erreur(Message::SOURCE_NOM_VIDE, {});
      } else if (resultat.options.source) {
        lecture.erreur(Message::SOURCES_MULTIPLES,
                       {echapperNom(*resultat.options.source), echapperNom(argument)});
      } else {
        resultat.options.source = argument;
      }
      continue;
    }
    switch (lireOption(argument, autreAide)) {
      case Option::AIDE:
        // The first of help and version wins: with --version --help, the version is printed. The
        // walk goes on, as later arguments still have to be consumed.
        reponse = reponse.value_or(Demande::AIDE);
        continue;
      case Option::VERSION:
        reponse = reponse.value_or(Demande::VERSION);
        continue;
      case Option::AUTRE:
        break;
    }
    const OptionValeur* const option = optionValeur(argument);
    if (option == nullptr) {
      lecture.erreur(Message::OPTION_INCONNUE, {echapper(argument)});
      continue;
    }
    std::optional<std::string> valeur;
    // Being longer than the name, the argument has the NAME=VALUE form, and the value starts one
    // past the equals sign. Later equals signs stay in it: --expect=D0=5 gives D0=5.
    if (argument.size() > option->nom.size()) {
      valeur = argument.substr(option->nom.size() + 1);
    } else if (i + 1 < arguments.size()) {
      // Consumes the next argument as the value, whatever it looks like: --state --help names a
      // file called --help and asks for no help.
      valeur = arguments[++i];
    }
    if (!valeur || valeur->empty()) {
      lecture.erreur(option->fichier ? Message::OPTION_SANS_FICHIER : Message::OPTION_SANS_VALEUR,
                     {std::string(option->nom)});
    } else {
      lecture.lireValeur(*option, std::move(*valeur));
    }
  }
  lecture.conclure();
  // Help or version drops any error, so --help still answers on a line that is otherwise wrong.
  // Nothing here sets EXECUTER: a plain run rests on LigneCommande starting with it.
  if (reponse) {
    resultat.demande = *reponse;
    resultat.erreur.reset();
  } else if (resultat.erreur) {
    resultat.demande = Demande::ERREUR;
  }
  // Options read before an error or a help request are cleared, so that a caller cannot act on
  // half a command line.
  if (resultat.demande != Demande::EXECUTER) {
    resultat.options = Options();
  }
  // The move is needed because resultat is a reference into lecture: a plain return would copy it.
  return std::move(resultat);
}

std::string texteAide(const plateforme::Aide& aide, const Traduction& langue) {
  // {0}: the platform's other spelling of -h, {1}: how the steps are asked
  // for, {2}: the statuses of the stops.
  constexpr const char* modele = aTraduire(
      "Usage: simulateur [--state FILE] [--expect TARGET=VALUE]... [SOURCE]\n"
      "       simulateur --class DIR [--jobs N] [--source-name NAME]\n"
      "                  [--transcripts OUTDIR] [--format tsv|csv|json]\n"
      "                  [--expect TARGET=VALUE]...\n"
      "       simulateur -h | --help{0} | --version\n"
      "\n"
      "Reads the program in SOURCE (New.asm, in the current folder, when none is\n"
      "named), lists it, then runs it one step per key press, showing the fetch\n"
      "and execute phases of each instruction.\n"
      "\n"
      "Options, before or after SOURCE:\n"
      "  --state FILE   writes the state of the run to FILE, as JSON, when it ends\n"
      "                 (or --state=FILE)\n"
      "  --expect TARGET=VALUE\n"
      "                 checks once the run has ended that TARGET holds VALUE, a\n"
      "                 number from -32768 to 32767; TARGET is a word's address\n"
      "                 (0 to 999), D0, or a symbol of the DIRECTIVES section (the\n"
      "                 words STA stores into); may be repeated\n"
      "  --             ends the options: a SOURCE after it may start with -\n"
      "\n"
      "Grading a class:\n"
      "  --class DIR    runs the source of every folder directly in DIR, in\n"
      "                 parallel and without keys, then prints one row per folder,\n"
      "                 sorted by name, and a summary\n"
      "  --jobs N       the runs at a time (default: one per core)\n"
      "  --source-name NAME\n"
      "                 the source's name in each folder (default: New.asm)\n"
      "  --transcripts OUTDIR\n"
      "                 writes the transcript of each folder's run into OUTDIR\n"
      "  --format F     the rows' format: tsv (the default), csv or json\n"
      "  --class ends with 0 once every folder has its row, whatever the runs gave,\n"
      "  and with 1 when DIR cannot be read.\n"
      "\n"
      "{1}"
      "\n"
      "Exit status:\n"
      "  0    the run reached its end, and its checks passed\n"
      "  1    the source could not be read or ended before its STOP instruction,\n"
      "       or standard output could not be written\n"
      "  2    the command line was wrong: nothing was run\n"
      "  3    the run reached its end, and a check of --expect failed\n"
      "{2}");
  std::string texte;
  // The platform's texts are translated on their own, then put in the places of the translated
  // model. The separator comes with the other spelling of -h, so that nothing is left dangling
  // when there is none.
  ajouterTexte(
      texte, langue.traduire(std::string_view(modele)),
      {aide.autreOption.empty() ? std::string() : " | " + std::string(aide.autreOption),
       std::string(langue.traduire(aide.etapes)), std::string(langue.traduire(aide.statutsArret))});
  return texte;
}

// Gives the options only when there is something to run. Otherwise the answer or the diagnostic
// has already been written, and statut is set only for a usage error: after help or version it
// keeps the value the caller gave it.
std::optional<Options> lireLigneCommande(Contexte& contexte,
                                         const std::vector<std::string>& arguments, int& statut) {
  const plateforme::Aide& aide = plateforme::aide();
  LigneCommande ligne = analyserLigneCommande(arguments, aide.autreOption);
  switch (ligne.demande) {
    case Demande::AIDE:
      contexte.sortie << texteAide(aide, contexte.langue);
      return std::nullopt;
    case Demande::VERSION:
      contexte.sortie << "simulateur " << SIMULATEUR_VERSION << '\n';
      return std::nullopt;
    case Demande::ERREUR:
      contexte.signalement.signaler(*ligne.erreur, contexte.langue.traduire(conseilAide));
      statut = statutUsage;
      return std::nullopt;
    case Demande::EXECUTER:
      break;
  }
  // The state file must not take the place of a file that the run reads or
  // writes: checked before the source is read, so that nothing is touched.
  if (ligne.options.etat) {
    // The default name stands in for a missing source, so that --state New.asm alone is compared
    // with the file the run would read. A graded class never gets here, as conclure refuses
    // --state with --class.
    const std::string source = ligne.options.source.value_or(std::string(nomSourceParDefaut));
    std::optional<Diagnostic> erreur;
    switch (plateforme::partageEtat(*ligne.options.etat, source)) {
      case plateforme::Partage::SOURCE:
        erreur = diagnostic(Message::ETAT_EST_SOURCE, Place{},
                            {echapperNom(*ligne.options.etat), echapperNom(source)});
        break;
      case plateforme::Partage::SORTIE:
        erreur = diagnostic(Message::ETAT_EST_SORTIE, Place{}, {echapperNom(*ligne.options.etat)});
        break;
      case plateforme::Partage::AUCUN:
        break;
    }
    if (erreur) {
      contexte.signalement.signaler(*erreur, contexte.langue.traduire(conseilAide));
      statut = statutUsage;
      return std::nullopt;
    }
  }
  return std::move(ligne.options);
}

/*
 * Checks how a command line becomes a request, through tables whose rows pair arguments with the
 * expected outcome. analyserLigneCommande takes the arguments and the platform's own spelling of
 * help, and returns a request, the options and perhaps an error, which ligneDiagnostic turns into
 * the line that is compared. lireLigneCommande goes one step further on a CaptureRun: it hands
 * back options only when there is something to run, and otherwise leaves its text on the captured
 * streams and a status. texteAide is tested apart, with made-up platform parts. Rows share
 * nothing, so they can be added or moved freely.
 */
#include "ligne_commande.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture_run.h"

namespace {

// Labels a failed row with its arguments. The brackets make an empty argument or a space inside
// one visible: {"a", ""} gives "[a] []", while a list without arguments gives "(none)".
std::string texte(const std::vector<std::string>& arguments) {
  std::string resultat;
  for (const std::string& argument : arguments) {
    // An empty result can only mean the first argument, because even an empty argument adds "[]".
    // The inner parentheses build a std::string first, so that the separator, a plain C string,
    // can be joined to it.
    resultat += (resultat.empty() ? "" : " ") + ('[' + argument + ']');
  }
  return resultat.empty() ? "(none)" : resultat;
}

// The source and the state file that a command line names.
struct Fichiers {
  // Without a value, no source was named, which is not the same as an empty name: the row {""}
  // expects a usage error.
  std::optional<std::string> source;
  std::optional<std::string> etat;
};

// The rows cover the two spellings of a value, the role of --, the priority between requests and
// the wording of errors. Priority shows best in {"a.asm", "b.asm", "--foo", "-h"}: two usage
// errors come before -h, yet help is the answer, so an error met on the way must not end the
// search for help or version.
TEST(LigneCommande, SourceEtOptions) {
  const struct {
    std::vector<std::string> arguments;
    Demande demande;
    // Empty for a request other than EXECUTER, even when a valid source was read before: {"a.asm",
    // "-H"} expects no source at all.
    Fichiers options;
    // The line of the usage error, for ERREUR.
    std::string erreur;
  } cas[] = {
      {{}, Demande::EXECUTER, {}, ""},
      {{"student3.asm"}, Demande::EXECUTER, {"student3.asm", std::nullopt}, ""},
      {{"classe/ana/prog.asm"}, Demande::EXECUTER, {"classe/ana/prog.asm", std::nullopt}, ""},
      // Options before or after the source, in both spellings.
      {{"--state", "e.txt", "a.asm"}, Demande::EXECUTER, {"a.asm", "e.txt"}, ""},
      {{"a.asm", "--state", "e.txt"}, Demande::EXECUTER, {"a.asm", "e.txt"}, ""},
      {{"--state=e.txt"}, Demande::EXECUTER, {std::nullopt, "e.txt"}, ""},
      {{"a.asm", "--state=d/e=f.txt"}, Demande::EXECUTER, {"a.asm", "d/e=f.txt"}, ""},
      // The file of --state is the next argument, whatever it looks like.
      {{"--state", "-x", "a.asm"}, Demande::EXECUTER, {"a.asm", "-x"}, ""},
      {{"--state", "--", "a.asm"}, Demande::EXECUTER, {"a.asm", "--"}, ""},
      // The last --state counts.
      {{"--state=1", "--state", "2"}, Demande::EXECUTER, {std::nullopt, "2"}, ""},
      // -- ends the options; only the first is one.
      {{"--", "-a.asm"}, Demande::EXECUTER, {"-a.asm", std::nullopt}, ""},
      {{"--", "--help"}, Demande::EXECUTER, {"--help", std::nullopt}, ""},
      {{"--", "--"}, Demande::EXECUTER, {"--", std::nullopt}, ""},
      {{"--state", "e", "--", "--state"}, Demande::EXECUTER, {"--state", "e"}, ""},
      {{"--"}, Demande::EXECUTER, {}, ""},
      // Elsewhere than on Windows, /? can name a file.
      {{"/?"}, Demande::EXECUTER, {"/?", std::nullopt}, ""},
      // Usage errors: the first is told.
      {{"--foo"}, Demande::ERREUR, {}, "simulateur: error: unknown option --foo"},
      {{"a.asm", "-H"}, Demande::ERREUR, {}, "simulateur: error: unknown option -H"},
      {{"--HELP"}, Demande::ERREUR, {}, "simulateur: error: unknown option --HELP"},
      {{"-help"}, Demande::ERREUR, {}, "simulateur: error: unknown option -help"},
      {{"--help=x"}, Demande::ERREUR, {}, "simulateur: error: unknown option --help=x"},
      {{"--stat=e"}, Demande::ERREUR, {}, "simulateur: error: unknown option --stat=e"},
      {{"-"}, Demande::ERREUR, {}, "simulateur: error: unknown option -"},
      {{"-\x1b[2J"}, Demande::ERREUR, {}, "simulateur: error: unknown option -\\x1b[2J"},
      {{"a.asm", "b.asm"},
       Demande::ERREUR,
       {},
       "simulateur: error: one source only: a.asm and b.asm"},
      {{"a.asm", "--", "-b"},
       Demande::ERREUR,
       {},
       "simulateur: error: one source only: a.asm and -b"},
      {{"a.asm", "b.asm", "--foo"},
       Demande::ERREUR,
       {},
       "simulateur: error: one source only: a.asm and b.asm"},
      {{"\xc3\xa9l\xc3\xa8ve/a.asm", "b\x1b.asm"},
       Demande::ERREUR,
       {},
       "simulateur: error: one source only: \xc3\xa9l\xc3\xa8ve/a.asm and b\\x1b.asm"},
      {{"--foo", "a.asm", "b.asm"}, Demande::ERREUR, {}, "simulateur: error: unknown option --foo"},
      {{"a.asm", "--state"},
       Demande::ERREUR,
       {},
       "simulateur: error: option --state needs a file name"},
      {{"--state="}, Demande::ERREUR, {}, "simulateur: error: option --state needs a file name"},
      {{"--state", ""}, Demande::ERREUR, {}, "simulateur: error: option --state needs a file name"},
      {{""}, Demande::ERREUR, {}, "simulateur: error: the source's name is empty"},
      // Help and version run nothing, whatever stands beside them: the
      // first of them decides.
      {{"--help"}, Demande::AIDE, {}, ""},
      {{"-h"}, Demande::AIDE, {}, ""},
      {{"--version"}, Demande::VERSION, {}, ""},
      {{"x.asm", "--version", "--help"}, Demande::VERSION, {}, ""},
      {{"--help", "--version"}, Demande::AIDE, {}, ""},
      {{"a.asm", "b.asm", "--foo", "-h"}, Demande::AIDE, {}, ""},
      {{"--state", "--help", "--version"}, Demande::VERSION, {}, ""},
      {{"--version", "--", "--help"}, Demande::VERSION, {}, ""},
  };
  for (const auto& c : cas) {
    // The empty second argument stands for a platform without a spelling of its own for help,
    // which is why the table expects "/?" to be a source.
    const LigneCommande ligne = analyserLigneCommande(c.arguments, "");
    EXPECT_EQ(ligne.demande, c.demande) << texte(c.arguments);
    // Only the two files are filled in and the other fields keep their defaults. Comparing whole
    // Options then also catches a row that sets an option it never named.
    Options attendues;
    attendues.source = c.options.source;
    attendues.etat = c.options.etat;
    EXPECT_EQ(ligne.options, attendues) << texte(c.arguments);
    // The error is read only if there is one; otherwise the empty string takes its place. A row
    // that should succeed but fails thus shows the text of its error. The expected lines also fix
    // how names are displayed: an escape byte becomes the visible \x1b, while valid accented
    // letters stay as they are.
    EXPECT_EQ(ligne.erreur
                  ? ligneDiagnostic(*ligne.erreur, NomSource(), Traduction(), Affichage::UTF8)
                  : "",
              c.erreur)
        << texte(c.arguments);
  }
}

// The platform's own spelling of -h is an option there only: elsewhere it
// can name a file.
TEST(LigneCommande, AutreOrthographeDeLAide) {
  // The pair of empty strings matters: with no platform spelling, an empty argument equals
  // autreAide, and must still be AUTRE and not AIDE. The "/h" and "-?" rows show that only the
  // exact spelling counts.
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
  // The same spelling through the whole analysis: it wins over a source named before it, but after
  // -- it is a file name like another.
  EXPECT_EQ(analyserLigneCommande({"a.asm", "/?"}, "/?").demande, Demande::AIDE);
  // Comparing the optional with a plain string also fails when no source was set, so no separate
  // check of its presence is needed.
  EXPECT_EQ(analyserLigneCommande({"--", "/?"}, "/?").options.source, "/?");
  EXPECT_EQ(analyserLigneCommande({"/h"}, "/?").options.source, "/h");
}

// What each request writes, and the status of a usage error.
TEST(LigneCommande, CeQueChaqueDemandeEcrit) {
  // A request to run writes nothing here and leaves the status at 0. Help and version write on
  // standard output with status 0, and usage errors write on standard error with status 2.
  const struct {
    std::vector<std::string> arguments;
    // Whether lireLigneCommande must return options, that is, whether the caller goes on to a run.
    bool executer;
    int statut;
    // The start of standard output.
    std::string sortie;
    // All of standard error, compared to the last byte: for a usage error, the diagnostic's line
    // and then the hint about --help.
    std::string erreur;
  } cas[] = {
      {{}, true, 0, "", ""},
      {{"a.asm"}, true, 0, "", ""},
      {{"--help"},
       false,
       0,
       "Usage: simulateur [--state FILE] [--expect TARGET=VALUE]... [SOURCE]\n",
       ""},
      {{"--version"}, false, 0, "simulateur ", ""},
      {{"--foo", "a.asm"},
       false,
       2,
       "",
       "simulateur: error: unknown option --foo\nTry 'simulateur --help'.\n"},
      {{"a.asm", "b.asm"},
       false,
       2,
       "",
       "simulateur: error: one source only: a.asm and b.asm\nTry 'simulateur --help'.\n"},
  };
  for (const auto& c : cas) {
    // A new capture for each row, so that the text of one request cannot show up in the next.
    CaptureRun run;
    // Starts at 0, the value expected of the rows that are not usage errors; those must change it
    // to 2.
    int statut = 0;
    const std::optional<Options> options = lireLigneCommande(run.contexte, c.arguments, statut);
    EXPECT_EQ(options.has_value(), c.executer) << texte(c.arguments);
    EXPECT_EQ(statut, c.statut) << texte(c.arguments);
    // For a run the whole output is compared, so it must be empty. For the others only as many
    // bytes as the row gives are compared: --version checks the 11 bytes of "simulateur " and
    // leaves what follows open.
    EXPECT_EQ(run.sortie().substr(0, c.executer ? std::string::npos : c.sortie.size()), c.sortie)
        << texte(c.arguments);
    EXPECT_EQ(run.erreur(), c.erreur) << texte(c.arguments);
  }
}

// The platform's three parts go to three places in the help: the spelling among the alternatives
// of the usage, a section of its own before the exit statuses, and more statuses at the very end.
TEST(LigneCommande, TexteAideAvecLaPartDeLaPlateforme) {
  const plateforme::Aide aide = {"/?", "ETAPES\n", "  7    STATUTS\n"};
  const std::string texte = texteAide(aide, Traduction());
  EXPECT_NE(texte.find("]...\n       simulateur -h | --help | /? | --version\n"), std::string::npos)
      << texte;
  // The blank lines around the section are part of what is checked; the section itself brings only
  // its own line end.
  EXPECT_NE(texte.find("DIR cannot be read.\n\nETAPES\n\nExit status:\n"), std::string::npos)
      << texte;
  const std::string fin =
      "  3    the run reached its end, and a check of --expect failed\n  7    STATUTS\n";
  // Stops the test if the text is too short: the unsigned subtraction below would wrap round, and
  // substr would throw on a start beyond the end.
  ASSERT_GE(texte.size(), fin.size());
  EXPECT_EQ(texte.substr(texte.size() - fin.size()), fin);

  // With empty parts, no stray " | " may be left between --help and --version.
  const std::string sansAutre = texteAide({"", "", ""}, Traduction());
  EXPECT_NE(sansAutre.find("]...\n       simulateur -h | --help | --version\n"), std::string::npos)
      << sansAutre;
}

}  // namespace

// --expect gathers its checks in order; the options of --class stand with
// it only, and a malformed value is a usage error.
TEST(LigneCommande, AttentesEtClasse) {
  // Options of a class with nothing but the folder set. The row with "--format tsv" expects
  // exactly this, so TSV must remain the default format.
  const auto classe = [](std::string dossier) {
    OptionsClasse o;
    o.dossier = std::move(dossier);
    return o;
  };
  // What the row with every option of --class must give; that row mixes the --jobs=4 and
  // "--source-name TP3.asm" spellings on purpose of coverage.
  OptionsClasse complete = classe("tp3");
  complete.taches = 4;
  complete.nomSource = "TP3.asm";
  complete.transcriptions = "sorties";
  complete.format = FormatClasse::CSV;
  OptionsClasse json = classe("c");
  json.format = FormatClasse::JSON;
  // Order is free: --format=json before --class=c is accepted, while --jobs without --class is
  // refused. Whether an option lacks its --class can therefore be judged only once the arguments
  // have all been read. The --jobs rows sit just outside the range, at 0 and 1025, with a negative
  // number besides.
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> cibles;
    // Without a value both when --class is absent and when the line is a usage error, even if a
    // valid --class came first.
    std::optional<OptionsClasse> classe;
    std::string erreur;
  } cas[] = {
      {{"--expect", "RES=42", "--expect=D0=1", "a.asm"}, {"RES", "D0"}, std::nullopt, ""},
      {{"--class", "tp3", "--jobs=4", "--source-name", "TP3.asm", "--transcripts", "sorties",
        "--format", "csv"},
       {},
       complete,
       ""},
      {{"--format=json", "--class=c", "--expect", "20=1"}, {"20"}, json, ""},
      {{"--format", "tsv", "--class", "c"}, {}, classe("c"), ""},
      {{"--expect", "X"},
       {},
       std::nullopt,
       "simulateur: error: --expect X: write TARGET=VALUE, where TARGET is a word's address (0 "
       "to 999), D0 or a symbol of the DIRECTIVES section"},
      {{"--expect"}, {}, std::nullopt, "simulateur: error: option --expect needs a value"},
      {{"--class="}, {}, std::nullopt, "simulateur: error: option --class needs a value"},
      {{"--jobs", "2"},
       {},
       std::nullopt,
       "simulateur: error: --jobs is an option of --class: name the class's folder with --class "
       "DIR"},
      {{"--class", "c", "--jobs", "0"},
       {},
       std::nullopt,
       "simulateur: error: --jobs 0: write a number of jobs from 1 to 1024"},
      {{"--class", "c", "--jobs", "1025"},
       {},
       std::nullopt,
       "simulateur: error: --jobs 1025: write a number of jobs from 1 to 1024"},
      {{"--class", "c", "--jobs", "-3"},
       {},
       std::nullopt,
       "simulateur: error: --jobs -3: write a number of jobs from 1 to 1024"},
      {{"--class", "c", "--format", "TSV"},
       {},
       std::nullopt,
       "simulateur: error: --format TSV: write tsv, csv or json"},
      {{"--class", "c", "--source-name", "d/New.asm"},
       {},
       std::nullopt,
       "simulateur: error: --source-name d/New.asm: name a file of each folder, without a folder "
       "before it"},
      {{"--class", "c", "--source-name", ".."},
       {},
       std::nullopt,
       "simulateur: error: --source-name ..: name a file of each folder, without a folder before "
       "it"},
      {{"--class", "c", "a.asm"},
       {},
       std::nullopt,
       "simulateur: error: --class runs the source of each of its folders: name no SOURCE beside "
       "it (a.asm)"},
      {{"--state", "e.json", "--class", "c"},
       {},
       std::nullopt,
       "simulateur: error: --class writes the state of each run in its rows: --state is not used "
       "with it"},
      {{"--classe", "c"}, {}, std::nullopt, "simulateur: error: unknown option --classe"},
  };
  for (const auto& c : cas) {
    const LigneCommande ligne = analyserLigneCommande(c.arguments, "");
    std::vector<std::string> cibles;
    // Only the targets are gathered, in the order of the command line; the values they are checked
    // against are not compared here.
    for (const Attente& attente : ligne.options.attentes) {
      cibles.push_back(attente.cible);
    }
    EXPECT_EQ(cibles, c.cibles) << texte(c.arguments);
    EXPECT_EQ(ligne.options.classe, c.classe) << texte(c.arguments);
    EXPECT_EQ(ligne.erreur
                  ? ligneDiagnostic(*ligne.erreur, NomSource(), Traduction(), Affichage::UTF8)
                  : "",
              c.erreur)
        << texte(c.arguments);
  }
}

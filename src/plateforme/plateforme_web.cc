// The platform layer in a web page, built with emscripten. The program runs
// in a Web Worker (web/travailleur.js), one module instance per run, which
// hands it, as Module.page, the few things that a console needs: a terminal
// to show text on, the key presses, a stop flag, a panel for the machine and
// a list for the diagnostics. All of them are posted to the page.
//
// Standard output and standard error are the byte devices that the worker
// gives the module (Module.stdout and Module.stderr): the page keeps the
// bytes of standard output as the transcript and shows both streams in its
// terminal, standard error in red. A wait writes its prompt to the terminal
// alone, never into standard output, then suspends the program (ASYNCIFY)
// until the page hands it one key press; the keys pressed ahead of time wait
// in the worker, one step each. The page's Stop button, during a wait, is
// this platform's stop request, and it wakes the wait; at any other time
// the page ends the worker itself.
//
// A run "to the end" gets no keys at all, as with standard input from
// /dev/null: its waits return at once, and the run never hands control back,
// since it has a thread of its own.
//
// The arguments, the files and the whole writes are those of the POSIX
// platform (plateforme_fichiers_posix.cc), on emscripten's file system.
#include "console.h"
#include "plateforme.h"
#include "vue_machine.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <emscripten.h>

#include "invite.h"
#include "langue.h"
#include "traduction.h"

namespace {

// The status of a run ended by the page's Stop button, as of one ended by
// Ctrl-C in a POSIX shell.
constexpr int statutStop = 130;

// clang-format off
EM_JS(int, pageArretDemande, (), {
  return Module.page.arretDemande() ? 1 : 0;
});

// The language of the page's texts is the page's to give, as a language
// tag in Module.page.langue ("fr", "fr-FR", as navigator.language gives
// it); without one, the texts are English. Gives the tag's character at
// `i`, 0 past its end.
EM_JS(int, pageCaractereLangue, (int i), {
  const langue = String((Module.page && Module.page.langue) || "");
  return i < langue.length ? langue.charCodeAt(i) : 0;
});

EM_JS(int, pageSansTouches, (), {
  return Module.page.sansTouches ? 1 : 0;
});

// The terminal's width in columns.
EM_JS(int, pageLargeurTerminal, (), {
  return Module.page.largeurTerminal();
});

EM_JS(void, pageEcrireTerminal, (const char* texte), {
  Module.page.ecrireTerminal(UTF8ToString(texte));
});

// Begins a wait: gives 1 when a key pressed ahead of it is there to take,
// without suspending the program.
EM_JS(int, pagePrendreTouche, (), {
  return Module.page.prendreTouche() ? 1 : 0;
});

// Waits for the next key press: gives 1 for it, 0 when the run is to stop.
EM_ASYNC_JS(int, pageAttendreTouche, (), {
  return await Module.page.attendreTouche();
});

EM_JS(void, pageMontrer, (int D0, const char* IR, int longueurIR, int compteurConnu,
                          int compteur, int ligne, const char* MAR, int longueurMAR,
                          const char* MBR, int longueurMBR, int motStocke,
                          const std::int16_t* mots, int taille), {
  Module.page.montrer({
    D0: D0,
    IR: UTF8ToString(IR, longueurIR),
    compteur: compteurConnu ? compteur : null,
    ligne: ligne > 0 ? ligne : null,
    MAR: UTF8ToString(MAR, longueurMAR),
    MBR: UTF8ToString(MBR, longueurMBR),
    motStocke: motStocke,
    memoire: HEAP16.slice(mots >> 1, (mots >> 1) + taille),
  });
});

// One step as a row of the page's table of the steps: the worker keeps the
// last ones and posts them at the next wait or at the end. Whether it keeps
// step `numero` of `entrees` is asked first, so that a run to the end
// spends nothing on the rows that the table would not keep.
EM_JS(int, pageGarderPas, (double numero, double entrees), {
  return Module.page.garderPas(numero, entrees) ? 1 : 0;
});

EM_JS(void, pageNoterPas, (double numero, int ligne, int compteurConnu, int compteur, const char* nom,
                           int longueurNom, const char* argument, int longueurArgument,
                           const char* IR, int longueurIR, const char* MAR, int longueurMAR,
                           const char* MBR, int longueurMBR, int coupes, int D0,
                           int motStocke, int valeurStockee), {
  var texte = function(debut, longueur, bit) {
    return UTF8ToString(debut, longueur) + (coupes & bit ? String.fromCharCode(0x2026) : "");
  };
  Module.page.noterPas(numero, ligne > 0 ? ligne : null, compteurConnu ? compteur : null,
                       texte(nom, longueurNom, 1), texte(argument, longueurArgument, 2),
                       texte(IR, longueurIR, 4), texte(MAR, longueurMAR, 8),
                       texte(MBR, longueurMBR, 16), D0, motStocke, valeurStockee);
});

// In a run to the end, whether the next step has a breakpoint: the run then
// waits there for a key, as a stepped run does.
EM_JS(int, pageArretAuPoint, (), {
  return Module.page.arretAuPoint() ? 1 : 0;
});

// The rest of the view: the machine as the step found it, the steps run,
// the operand's directives and whether a number kept its low 16 bits.
EM_JS(void, pageMontrerPas, (int D0Avant, const char* IRAvant, int longueurIRAvant,
                             int compteurAvantConnu, int compteurAvant, int etapes, int entree,
                             int symboleCherche, const std::int16_t* valeurs, int nombreValeurs,
                             int enveloppe, double debutPas, double positionSortie), {
  Module.page.montrerPas({
    debutPas: debutPas,
    positionSortie: positionSortie,
    D0Avant: D0Avant,
    IRAvant: UTF8ToString(IRAvant, longueurIRAvant),
    compteurAvant: compteurAvantConnu ? compteurAvant : null,
    etapes: etapes,
    entree: entree,
    valeursSymbole: symboleCherche
      ? Array.from(HEAP16.subarray(valeurs >> 1, (valeurs >> 1) + nombreValeurs))
      : null,
    enveloppe: enveloppe !== 0,
  });
});

// One entry of the instruction table around the one just run, at `indice`.
EM_JS(void, pageMontrerEntree, (int indice, const char* nom, int longueurNom,
                                const char* argument, int longueurArgument), {
  Module.page.montrerEntree(indice, UTF8ToString(nom, longueurNom),
                            UTF8ToString(argument, longueurArgument));
});

// One diagnostic or warning as the page's record of it.
EM_JS(void, pageNoterDiagnostic, (int erreur, int ligne, int colonne, const char* identifiant,
                                  int longueurIdentifiant, const char* texte, int longueurTexte), {
  Module.page.noterDiagnostic({
    gravite: erreur ? 'error' : 'warning',
    ligne: ligne > 0 ? ligne : null,
    colonne: colonne > 0 ? colonne : null,
    identifiant: UTF8ToString(identifiant, longueurIdentifiant),
    texte: UTF8ToString(texte, longueurTexte),
  });
});
// clang-format on

// The bytes of a word of the program that the page's drawing is given:
// it shows far fewer.
constexpr std::size_t coteEntree = 1024;

// A length the page's calls take; the texts of a step are far shorter.
int longueur(std::size_t n) {
  return n < 0x7FFFFFFF ? static_cast<int>(n) : 0x7FFFFFFF;
}

// The bytes of a text that a cell of the table of the steps holds: the
// first ones of a long text (an operand of megabytes), cut where a
// character starts; its bit in `coupes` is set when the text is cut.
constexpr std::size_t longueurCellule = 200;
int cellule(std::string_view texte, int bit, int& coupes) {
  std::size_t n = std::min(texte.size(), longueurCellule);
  while (n > 0 && n < texte.size() && (static_cast<unsigned char>(texte[n]) & 0xC0u) == 0x80u) {
    --n;
  }
  if (n < texte.size()) {
    coupes |= bit;
  }
  return static_cast<int>(n);
}

void montrerVue(const VueMachine& vue) {
  if (vue.memoire == nullptr) {
    return;
  }
  pageMontrer(vue.D0, vue.IR.data(), longueur(vue.IR.size()), vue.compteurConnu ? 1 : 0,
              vue.compteur, longueur(vue.ligne), vue.MAR.data(), longueur(vue.MAR.size()),
              vue.MBR.data(), longueur(vue.MBR.size()), vue.motStocke, vue.memoire,
              longueur(vue.tailleMemoire));
  pageMontrerPas(vue.D0Avant, vue.IRAvant.data(), longueur(vue.IRAvant.size()),
                 vue.compteurAvantConnu ? 1 : 0, vue.compteurAvant, longueur(vue.etapes),
                 longueur(vue.entree), vue.symboleCherche ? 1 : 0, vue.valeursSymbole,
                 longueur(vue.nombreValeursSymbole), vue.enveloppe ? 1 : 0,
                 static_cast<double>(vue.debutPas), static_cast<double>(vue.positionSortie));
  for (std::size_t i = 0; i < vue.nombreEntrees; ++i) {
    const std::string_view nom = vue.nomsEntrees[i];
    const std::string_view argument = vue.argumentsEntrees[i];
    pageMontrerEntree(longueur(vue.premiereEntree + i), nom.data(),
                      longueur(std::min(nom.size(), coteEntree)), argument.data(),
                      longueur(std::min(argument.size(), coteEntree)));
  }
}

}  // namespace

namespace plateforme {

const Aide& aide() {
  static const Aide texte = {
      "",
      aTraduire("In the page, each key pressed in the terminal runs the next step; Run to\n"
                "the end runs every step at once, and Save transcript keeps the whole\n"
                "standard output. Warnings and errors show in red.\n"),
      aTraduire("  130  ended by the Stop button\n"),
  };
  return texte;
}

std::string langue() {
  std::string balise;
  for (int i = 0; i < 35; ++i) {
    const int c = pageCaractereLangue(i);
    if (c <= 0 || c >= 0x80) {
      break;
    }
    balise += static_cast<char>(c);
  }
  std::string code = codeLangue(balise);
  return catalogueExiste(code) ? code : std::string();
}

// The page's terminal shows UTF-8.
Affichage affichageErreur() {
  return Affichage::UTF8;
}

// The page always has a source: its editor's.
ConseilSansSource conseilSansSource() {
  return {};
}

// The module's streams are set up by the page before main starts, and there
// are no signals to catch here.
void preparer() {}

bool arretDemande() {
  return pageArretDemande() != 0;
}

int statutArret() {
  return arretDemande() ? statutStop : 0;
}

// The page's stop has no action of its own.
void finirArret() {}

// The page's terminal never goes away during a run.
void noterEchecEcriture(int, int) {}

bool arretRaccroche() {
  return false;
}

// The page's terminal is a terminal.
bool sortieEstTerminal() {
  return true;
}

// Both streams go to the one terminal of the page.
bool sortiesVuesEnsemble() {
  return true;
}

void noterPas(const VueMachine& vue, std::size_t numero, std::size_t entrees) {
  if (pageGarderPas(static_cast<double>(numero), static_cast<double>(entrees)) == 0) {
    return;
  }
  const bool stocke = vue.motStocke >= 0 &&
                      static_cast<std::size_t>(vue.motStocke) < vue.tailleMemoire &&
                      vue.memoire != nullptr;
  int coupes = 0;
  const int nom = cellule(vue.nom, 1, coupes);
  const int argument = cellule(vue.argument, 2, coupes);
  const int IR = cellule(vue.IR, 4, coupes);
  const int MAR = cellule(vue.MAR, 8, coupes);
  const int MBR = cellule(vue.MBR, 16, coupes);
  pageNoterPas(static_cast<double>(numero), longueur(vue.ligne), vue.compteurConnu ? 1 : 0,
               vue.compteur, vue.nom.data(), nom, vue.argument.data(), argument, vue.IR.data(), IR,
               vue.MAR.data(), MAR, vue.MBR.data(), MBR, coupes, vue.D0,
               stocke ? vue.motStocke : -1, stocke ? vue.memoire[vue.motStocke] : 0);
}

void noterDiagnostic(bool erreur, std::size_t ligne, std::size_t colonne,
                     std::string_view identifiant, std::string_view texte) {
  pageNoterDiagnostic(erreur ? 1 : 0, longueur(ligne), longueur(colonne), identifiant.data(),
                      longueur(identifiant.size()), texte.data(), longueur(texte.size()));
}

}  // namespace plateforme

// The worker keeps the keys.
struct Console::Etat {
  Traduction langue;
};

Console::Console(int, Traduction langue) : etat(new Etat{langue}) {}

Console::~Console() = default;

// A run to the end waits only before a step that has a breakpoint.
bool Console::peutBloquer() {
  if (plateforme::arretDemande()) {
    return false;
  }
  return pageSansTouches() == 0 || pageArretAuPoint() != 0;
}

bool Console::montreMachine() const {
  return true;
}

bool Console::pause(const VueMachine& vue) {
  if (plateforme::arretDemande()) {
    return false;
  }
  if (pageSansTouches() != 0) {
    return true;
  }
  montrerVue(vue);
  // The rows that the prompt takes as it is written: a terminal narrowed
  // during the wait keeps the row it is on as it was.
  const char* const invite = etat->langue.traduire(plateforme::invitePause);
  const std::string effacement = effacementInvite(
      colonnesTexte(invite), static_cast<std::size_t>(std::max(pageLargeurTerminal(), 0)));
  pageEcrireTerminal(invite);
  const bool touche =
      pagePrendreTouche() != 0 || (!plateforme::arretDemande() && pageAttendreTouche() != 0);
  pageEcrireTerminal(effacement.c_str());
  return touche && !plateforme::arretDemande();
}

void Console::montrer(const VueMachine& vue) {
  montrerVue(vue);
}

void Console::effacer() {
  static_cast<void>(plateforme::ecrire(1, effacementEcran, longueurEffacementEcran));
}

// A class's grading needs the folders of a computer, which the page has
// not: --class is a usage error there.
namespace plateforme {

bool classeDisponible() {
  return false;
}

int listerDossiers(const std::string&, std::vector<DossierEleve>&) {
  return ENOSYS;
}

SourceEleve ouvrirSourceEleve(const std::string&, const std::string&, const std::string&,
                              std::uint64_t) {
  SourceEleve source;
  source.erreur = ENOSYS;
  return source;
}

int creerDossiers(const std::string&) {
  return ENOSYS;
}

int ouvrirEcriture(const std::string&, const std::string&) {
  errno = ENOSYS;
  return -1;
}

int fermerEcriture(int) {
  return 0;
}

}  // namespace plateforme

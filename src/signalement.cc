#include "signalement.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "etat_execution.h"
#include "plateforme.h"

namespace {

constexpr std::string_view nomProgramme = "simulateur: ";

// Whether a diagnostic may leave standard output in its buffer.
bool diagnosticsSepares = false;

// The failure of the state's write while it is being reported.
int etatNonSignale = 0;

// What a test put in the place of standard error.
Ecrivain erreurDetournee;

// Where the excerpts' lines are read again.
Relecture* relectureSource = nullptr;

// Diagnostics held back while nobody reads them beside standard output:
// whole lines, written together when there are enough of them.
std::string diagnosticsEnAttente;
constexpr std::size_t attenteMax = 1 << 14;

// A failure to write a diagnostic has nowhere to be reported.
void ecrireErreur(std::string_view octets) {
  if (erreurDetournee) {
    erreurDetournee(octets.data(), octets.size());
  } else {
    plateforme::ecrire(2, octets.data(), octets.size());
  }
}

// Appends the whole line of `diagnostic` on standard error to `texte`, and
// the excerpt of the source line it names.
void ajouterLigneEntiere(std::string& texte, const Diagnostic& diagnostic) {
  texte += nomProgramme;
  ajouterLigne(texte, diagnostic);
  texte += '\n';
  LigneRelue ligne;
  if (relectureSource != nullptr && definitionMessage(diagnostic.message).surSource &&
      relectureSource->relire(diagnostic.place.ligne, diagnostic.place.colonne, ligne)) {
    ajouterExtrait(texte, diagnostic.place.ligne, ligne);
  }
}

// A line of standard error made without allocating, in a buffer of the
// program's own, and written in one write when it fits: for the end of a
// run out of memory.
class LigneSansAllocation {
 public:
  LigneSansAllocation& operator<<(std::string_view texte) {
    if (texte.size() > sizeof octets - n) {
      vider();
      if (texte.size() > sizeof octets) {
        ecrireErreur(texte);
        return *this;
      }
    }
    if (!texte.empty()) {
      std::memcpy(octets + n, texte.data(), texte.size());
      n += texte.size();
    }
    return *this;
  }
  void vider() {
    if (n > 0) {
      ecrireErreur(std::string_view(octets, n));
      n = 0;
    }
  }

 private:
  static char octets[1 << 12];
  std::size_t n = 0;
};

char LigneSansAllocation::octets[1 << 12];

// A text made without allocating, cut short when it is longer than its
// buffer: the message that the platform is told of.
class TexteBorne {
 public:
  TexteBorne& operator<<(std::string_view texte) {
    const std::size_t copie = std::min(texte.size(), sizeof octets - n);
    if (copie > 0) {
      std::memcpy(octets + n, texte.data(), copie);
      n += copie;
    }
    return *this;
  }
  std::string_view vue() const { return std::string_view(octets, n); }

 private:
  static char octets[1 << 10];
  std::size_t n = 0;
};

char TexteBorne::octets[1 << 10];

// Writes `modele` to `sortie` with {0} and {1} replaced by `arguments`, as
// ajouterTexte does, without allocating.
template <typename Sortie>
void remplir(Sortie& sortie, std::string_view modele, const std::string_view (&arguments)[2]) {
  std::size_t fait = 0;
  for (std::size_t i = modele.find('{'); i != std::string_view::npos; i = modele.find('{', i + 1)) {
    if (i + 2 < modele.size() && (modele[i + 1] == '0' || modele[i + 1] == '1') &&
        modele[i + 2] == '}') {
      sortie << modele.substr(fait, i - fait) << arguments[modele[i + 1] - '0'];
      fait = i + 3;
    }
  }
  sortie << modele.substr(fait);
}

// Reports `message`, an error about no place, with the texts of its
// placeholders, as signaler does, without allocating and without noting it
// in the state: for the end of a run out of memory.
void signalerSansAllocation(Message message, std::string_view premier = {},
                            std::string_view second = {}) {
  const DefinitionMessage& definition = definitionMessage(message);
  std::string_view arguments[2] = {premier, second};
  TexteBorne anglais;
  remplir(anglais, definition.texte, arguments);
  plateforme::noterDiagnostic(true, 0, 0, definition.identifiant, anglais.vue());
  const int systeme = argumentTexteSysteme(message);
  if (systeme == 0 || systeme == 1) {
    arguments[systeme] = traduireTexteSysteme(arguments[systeme]);
  }
  viderDiagnostics();
  LigneSansAllocation ligne;
  ligne << nomProgramme << "error: ";
  remplir(ligne, traduire(std::string_view(definition.texte)), arguments);
  ligne << "\n";
  ligne.vider();
}

}  // namespace

void signaler(const Diagnostic& diagnostic) {
  signaler(diagnostic, {});
}

void signaler(const Diagnostic& diagnostic, std::string_view suite) {
  if (EtatExecution* const etat = etatExecution()) {
    etat->noterDiagnostic(diagnostic);
  }
  if (diagnostic.gravite == Gravite::AVERTISSEMENT && !sortieStandard().bon()) {
    return;
  }
  plateforme::noterDiagnostic(diagnostic.gravite == Gravite::ERREUR, diagnostic.place.ligne,
                              diagnostic.place.colonne, identifiant(diagnostic),
                              texteMessage(diagnostic));
  if (diagnosticsSepares) {
    // Only whole diagnostics, each with its excerpt, are written, so that
    // the lines of other programs writing to the same file never cut into
    // one.
    const std::size_t avant = diagnosticsEnAttente.size();
    try {
      ajouterLigneEntiere(diagnosticsEnAttente, diagnostic);
      diagnosticsEnAttente += suite;
    } catch (const std::bad_alloc&) {
      // Memory ran out within the line: none of it is kept.
      diagnosticsEnAttente.resize(avant);
      throw;
    }
    if (diagnosticsEnAttente.size() > attenteMax && avant > 0) {
      ecrireErreur(std::string_view(diagnosticsEnAttente).substr(0, avant));
      diagnosticsEnAttente.erase(0, avant);
    }
    if (diagnosticsEnAttente.size() > attenteMax) {
      viderDiagnostics();
    }
    return;
  }
  sortieStandard().vider();
  // One write for the line and its excerpt, so that lines from elsewhere
  // never cut into them.
  std::string ligne;
  ajouterLigneEntiere(ligne, diagnostic);
  ligne += suite;
  ecrireErreur(ligne);
}

int conclureEtat(int statut) {
  const int arretAvant = plateforme::statutArret();
  const int erreur = ecrireEtat(statut);
  // A stop asked while the state was written (a FIFO without reader) ends
  // the run as that stop.
  if (plateforme::statutArret() != arretAvant) {
    statut = plateforme::statutArret();
  }
  if (erreur == 0) {
    return statut;
  }
  // Memory that runs out while it is said leaves it to memoireEpuisee.
  etatNonSignale = erreur;
  signaler(diagnostic(Message::ETAT_NON_ECRIT, {}, {cheminEtatMontre(), std::strerror(erreur)}));
  viderDiagnostics();
  etatNonSignale = 0;
  return statut == 0 ? 1 : statut;
}

void diagnosticsAPart(bool aPart) {
  if (!aPart) {
    viderDiagnostics();
  }
  diagnosticsSepares = aPart;
}

void viderDiagnostics() {
  if (!diagnosticsEnAttente.empty()) {
    ecrireErreur(diagnosticsEnAttente);
    diagnosticsEnAttente.clear();
  }
}

void viderSorties() {
  sortieStandard().vider();
  viderDiagnostics();
}

ExtraitsDe::ExtraitsDe(Relecture* relecture) : avant(std::exchange(relectureSource, relecture)) {}

ExtraitsDe::~ExtraitsDe() {
  relectureSource = avant;
}

Ecrivain detournerErreur(Ecrivain ecrivain) {
  return std::exchange(erreurDetournee, std::move(ecrivain));
}

SortieStandard::SortieStandard() {
  // Many warnings in an unattended run must not cost one write each of
  // standard output when the two streams are not read together.
  diagnosticsAPart(!plateforme::sortiesVuesEnsemble());
}

SortieStandard::~SortieStandard() {
  diagnosticsAPart(false);
  // memoireEpuisee flushed what there was, without making the buffer.
  if (!epuisee) {
    sortieStandard().vider();
  }
}

int SortieStandard::terminer() {
  viderSorties();
  const int erreur = sortieStandard().erreur();
  if (erreur == 0) {
    return 0;
  }
  if (plateforme::estTubeFerme(erreur)) {
    conclureEtat(plateforme::statutTubeFerme);
    plateforme::terminerTubeFerme();
  }
  // The terminal has gone: the run ends as the hangup asks, and nobody is
  // left to read why the output failed.
  if (plateforme::arretRaccroche()) {
    return 0;
  }
  signaler(diagnostic(Message::SORTIE_EN_ECHEC, {}, {std::strerror(erreur)}));
  viderDiagnostics();
  return 1;
}

int SortieStandard::memoireEpuisee() {
  // Nothing here allocates: what the run let go as it ended may not be
  // enough. Standard output is flushed when its buffer was made, then what
  // terminer would say is said, the state written, and the run's end.
  epuisee = true;
  int erreur = 0;
  if (sortieCourante != nullptr) {
    sortieCourante->vider();
    erreur = sortieCourante->erreur();
  }
  viderDiagnostics();
  // A closed pipe ends the run quietly once the state is written, as
  // terminer ends it.
  const bool tubeFerme = erreur != 0 && plateforme::estTubeFerme(erreur);
  if (erreur != 0 && !tubeFerme) {
    signalerSansAllocation(Message::SORTIE_EN_ECHEC, std::strerror(erreur));
  }
  int erreurEtat = ecrireEtatMemoireEpuisee(tubeFerme ? plateforme::statutTubeFerme : 1);
  if (erreurEtat == 0) {
    erreurEtat = std::exchange(etatNonSignale, 0);
  }
  if (erreurEtat != 0) {
    signalerSansAllocation(Message::ETAT_NON_ECRIT, cheminEtatMontre(), std::strerror(erreurEtat));
  }
  if (tubeFerme) {
    plateforme::terminerTubeFerme();
  }
  signalerSansAllocation(Message::MEMOIRE_EPUISEE);
  return 1;
}

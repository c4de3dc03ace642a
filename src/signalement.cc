#include "signalement.h"

#include <cstring>
#include <string>
#include <utility>

#include "etat_execution.h"
#include "plateforme.h"

namespace {

constexpr std::string_view nomProgramme = "simulateur: ";

// Whether a diagnostic may leave standard output in its buffer.
bool diagnosticsSepares = false;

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
    ajouterLigneEntiere(diagnosticsEnAttente, diagnostic);
    diagnosticsEnAttente += suite;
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
  signaler(
      diagnostic(Message::ETAT_NON_ECRIT, {}, {echapperNom(cheminEtat()), std::strerror(erreur)}));
  viderDiagnostics();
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
  sortieStandard().vider();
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
  signaler(diagnostic(Message::SORTIE_EN_ECHEC, {}, {std::strerror(erreur)}));
  viderDiagnostics();
  return 1;
}

int SortieStandard::memoireEpuisee() {
  terminer();
  signaler(diagnostic(Message::MEMOIRE_EPUISEE, {}));
  viderDiagnostics();
  return 1;
}

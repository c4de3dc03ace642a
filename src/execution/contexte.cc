/*
 * Ties a run's output, diagnostics, state file and console together, so that pending output is
 * flushed before a wait that may block and at destruction.
 */
#include "contexte.h"

#include <utility>

#include "plateforme.h"

// Members are built in their declared order: signalement must stay declared after the sortie,
// source, langue and etat it is given.
Contexte::Contexte(Reglages reglages)
    : sortie(std::move(reglages.sortie), reglages.capaciteSortie),
      langue(reglages.langue),
      affichageErreur(reglages.affichageErreur),
      signalement(std::move(reglages.erreur), reglages.diagnosticsAPart, sortie, source, langue,
                  affichageErreur, etat),
      console(reglages.console),
      sorties{sortie, [this](const Diagnostic& diagnostic) { signalement.signaler(diagnostic); }},
      arret(std::move(reglages.arretDemande)) {}

Contexte::~Contexte() {
  signalement.viderSorties();
}

void Contexte::nommerSource(std::string nom) {
  source = NomSource(std::move(nom));
}

void Contexte::demanderEtat(std::string chemin) {
  // Hands over the source's name as it stands now, so nommerSource has to come first.
  etat.demander(std::move(chemin), source.nom);
}

bool Contexte::attendre(const VueMachine& vue) {
  if (console == nullptr) {
    // With no console nothing waits; a stop or failed output still ends the run.
    return !arretDemande() && sortie.bon();
  }
  if (console->peutBloquer()) {
    signalement.viderSorties();
  }
  return console->pause(vue) && sortie.bon();
}

Ecrivain ecrivainDescripteur(int descripteur) {
  return [descripteur](const char* octets, std::size_t n) {
    const int erreur = plateforme::ecrire(descripteur, octets, n);
    if (erreur != 0) {
      // Noted per descriptor, besides the error returned to the caller.
      plateforme::noterEchecEcriture(descripteur, erreur);
    }
    return erreur;
  };
}

#include "signalement.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "attentes.h"
#include "plateforme.h"
#include "vue_machine.h"

namespace {

constexpr std::size_t attenteMax = 1 << 14;

// A line of standard error made without allocating, in a buffer set aside
// before, and written in one write when it fits: for the end of a run out
// of memory.
template <typename Ecrire>
class LigneSansAllocation {
 public:
  LigneSansAllocation(char* octets, std::size_t taille, Ecrire ecrire)
      : octets(octets), taille(taille), ecrire(ecrire) {}
  LigneSansAllocation& operator<<(std::string_view texte) {
    if (texte.size() > taille - n) {
      vider();
      if (texte.size() > taille) {
        ecrire(texte);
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
      ecrire(std::string_view(octets, n));
      n = 0;
    }
  }

 private:
  char* octets;
  std::size_t taille;
  Ecrire ecrire;
  std::size_t n = 0;
};

// A text made without allocating, cut short when it is longer than its
// buffer: the message that the platform is told of.
class TexteBorne {
 public:
  TexteBorne(char* octets, std::size_t taille) : octets(octets), taille(taille) {}
  TexteBorne& operator<<(std::string_view texte) {
    const std::size_t copie = std::min(texte.size(), taille - n);
    if (copie > 0) {
      std::memcpy(octets + n, texte.data(), copie);
      n += copie;
    }
    return *this;
  }
  std::string_view vue() const { return std::string_view(octets, n); }

 private:
  char* octets;
  std::size_t taille;
  std::size_t n = 0;
};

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

}  // namespace

Signalement::Signalement(Ecrivain erreur, bool aPart, TamponSortie& sortie, const NomSource& source,
                         const Traduction& langue, Affichage affichage, FichierEtat& etat)
    : erreur(std::move(erreur)),
      separes(aPart),
      sortie(sortie),
      source(source),
      langue(langue),
      affichage(affichage),
      etat(etat) {}

Signalement::~Signalement() {
  viderDiagnostics();
}

// A failure to write a diagnostic has nowhere to be reported.
void Signalement::ecrireErreur(std::string_view octets) {
  erreur(octets.data(), octets.size());
}

// Appends the whole line of `diagnostic` on standard error to `texte`, and
// the excerpt of the source line it names.
void Signalement::ajouterLigneEntiere(std::string& texte, const Diagnostic& diagnostic) {
  ajouterLigne(texte, diagnostic, source, langue, affichage);
  texte += '\n';
  LigneRelue ligne;
  if (relecture != nullptr && definitionMessage(diagnostic.message).surSource &&
      relecture->relire(diagnostic.place.ligne, diagnostic.place.colonne, ligne)) {
    ajouterExtrait(texte, diagnostic.place.ligne, ligne, affichage);
  }
}

// Reports `message`, an error about no place, with the texts of its
// placeholders, as signaler does, without allocating and without noting it
// in the state: for the end of a run out of memory.
void Signalement::signalerSansAllocation(Message message, std::string_view premier,
                                         std::string_view second) {
  const DefinitionMessage& definition = definitionMessage(message);
  std::string_view arguments[2] = {premier, second};
  const int systeme = argumentTexteSysteme(message);
  if (systeme == 0 || systeme == 1) {
    arguments[systeme] = traduireTexteSysteme(arguments[systeme], langue);
  }
  const std::string_view modele = langue.traduire(std::string_view(definition.texte));
  // The page is told the message as the line says it, in the run's language.
  TexteBorne texte(texteEpuise, sizeof texteEpuise);
  remplir(texte, modele, arguments);
  plateforme::noterDiagnostic(true, 0, 0, definition.identifiant, texte.vue());
  viderDiagnostics();
  LigneSansAllocation ligne(ligneEpuisee, sizeof ligneEpuisee,
                            [this](std::string_view octets) { ecrireErreur(octets); });
  ligne << nomProgramme << "error: ";
  remplir(ligne, modele, arguments);
  ligne << "\n";
  ligne.vider();
}

void Signalement::signaler(const Diagnostic& diagnostic) {
  signaler(diagnostic, {});
}

void Signalement::signaler(const Diagnostic& diagnostic, std::string_view suite) {
  if (EtatExecution* const releve = etat.etat()) {
    releve->noterDiagnostic(diagnostic);
  }
  if (diagnostic.gravite == Gravite::AVERTISSEMENT && !sortie.bon()) {
    return;
  }
  // The page lists the message as standard error says it, in the run's
  // language; the state file keeps it English.
  plateforme::noterDiagnostic(diagnostic.gravite == Gravite::ERREUR, diagnostic.place.ligne,
                              diagnostic.place.colonne, identifiant(diagnostic),
                              texteMessage(diagnostic, langue));
  if (separes) {
    // Only whole diagnostics, each with its excerpt, are written, so that
    // the lines of other programs writing to the same file never cut into
    // one.
    const std::size_t avant = enAttente.size();
    try {
      ajouterLigneEntiere(enAttente, diagnostic);
      enAttente += suite;
    } catch (const std::bad_alloc&) {
      // Memory ran out within the line: none of it is kept.
      enAttente.resize(avant);
      throw;
    }
    if (enAttente.size() > attenteMax && avant > 0) {
      ecrireErreur(std::string_view(enAttente).substr(0, avant));
      enAttente.erase(0, avant);
    }
    if (enAttente.size() > attenteMax) {
      viderDiagnostics();
    }
    return;
  }
  sortie.vider();
  // One write for the line and its excerpt, so that lines from elsewhere
  // never cut into them.
  std::string ligne;
  ajouterLigneEntiere(ligne, diagnostic);
  ligne += suite;
  ecrireErreur(ligne);
}

int Signalement::conclureEtat(int statut) {
  const int arretAvant = plateforme::statutArret();
  const int erreurEtat = etat.ecrire(statut);
  // A stop asked while the state was written (a FIFO without reader) ends
  // the run as that stop.
  if (plateforme::statutArret() != arretAvant) {
    statut = plateforme::statutArret();
  }
  if (erreurEtat == 0) {
    return statut;
  }
  // Memory that runs out while it is said leaves it to memoireEpuisee.
  etatNonSignale = erreurEtat;
  signaler(
      diagnostic(Message::ETAT_NON_ECRIT, {}, {etat.cheminMontre(), std::strerror(erreurEtat)}));
  viderDiagnostics();
  etatNonSignale = 0;
  // A state unwritten is an error of the run, which comes before a check
  // that failed.
  return statut == 0 || statut == statutAttenteManquee ? 1 : statut;
}

void Signalement::diagnosticsAPart(bool aPart) {
  if (!aPart) {
    viderDiagnostics();
  }
  separes = aPart;
}

void Signalement::viderDiagnostics() {
  if (!enAttente.empty()) {
    ecrireErreur(enAttente);
    enAttente.clear();
  }
}

void Signalement::viderSorties() {
  sortie.vider();
  viderDiagnostics();
}

Relecture* Signalement::extraitsDe(Relecture* nouvelle) {
  return std::exchange(relecture, nouvelle);
}

int Signalement::terminer() {
  viderSorties();
  const int erreurSortie = sortie.erreur();
  if (erreurSortie == 0) {
    return 0;
  }
  if (plateforme::estTubeFerme(erreurSortie)) {
    conclureEtat(plateforme::statutTubeFerme);
    plateforme::terminerTubeFerme();
  }
  // The terminal has gone: the run ends as the hangup asks, and nobody is
  // left to read why the output failed.
  if (plateforme::arretRaccroche()) {
    return 0;
  }
  signaler(diagnostic(Message::SORTIE_EN_ECHEC, {}, {std::strerror(erreurSortie)}));
  viderDiagnostics();
  return 1;
}

int Signalement::memoireEpuisee() {
  // Nothing here allocates: what the run let go as it ended may not be
  // enough. Standard output is flushed, then what terminer would say is
  // said, the state written, and the run's end.
  sortie.vider();
  const int erreurSortie = sortie.erreur();
  viderDiagnostics();
  // A closed pipe ends the run quietly once the state is written, as
  // terminer ends it.
  const bool tubeFerme = erreurSortie != 0 && plateforme::estTubeFerme(erreurSortie);
  if (erreurSortie != 0 && !tubeFerme) {
    signalerSansAllocation(Message::SORTIE_EN_ECHEC, std::strerror(erreurSortie));
  }
  int erreurEtat = etat.ecrireMemoireEpuisee(tubeFerme ? plateforme::statutTubeFerme : 1);
  if (erreurEtat == 0) {
    erreurEtat = std::exchange(etatNonSignale, 0);
  }
  if (erreurEtat != 0) {
    signalerSansAllocation(Message::ETAT_NON_ECRIT, etat.cheminMontre(), std::strerror(erreurEtat));
  }
  if (tubeFerme) {
    plateforme::terminerTubeFerme();
  }
  signalerSansAllocation(Message::MEMOIRE_EPUISEE);
  return 1;
}

int memoireEpuiseeSansRun(const Traduction& langue) {
  const DefinitionMessage& definition = definitionMessage(Message::MEMOIRE_EPUISEE);
  plateforme::noterDiagnostic(true, 0, 0, definition.identifiant,
                              langue.traduire(std::string_view(definition.texte)));
  char octets[1 << 10];
  LigneSansAllocation ligne(octets, sizeof octets, [](std::string_view texte) {
    static_cast<void>(plateforme::ecrire(2, texte.data(), texte.size()));
  });
  ligne << nomProgramme << "error: " << langue.traduire(std::string_view(definition.texte)) << "\n";
  ligne.vider();
  return 1;
}

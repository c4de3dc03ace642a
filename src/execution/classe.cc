#include "classe.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "attentes.h"
#include "deroulement.h"
#include "lecture_json.h"
#include "noms_transcriptions.h"
#include "plateforme.h"
#include "rapport_classe.h"

namespace {

// The memory that the runs under way may take together, and what a run is
// reckoned to take: its tables, its warnings and its state grow with its
// source: up to some 75 bytes of memory per byte of source, for a source
// of one short instruction a line.
constexpr std::uint64_t budgetMemoire = std::uint64_t{1} << 30;
std::uint64_t coutRun(std::uint64_t taille) {
  return std::min(budgetMemoire, taille * 80 + (std::uint64_t{4} << 20));
}

// The budget shared by the runs: a run takes its share before it starts
// and waits while the others hold too much of it. The wait is a short
// sleep over again: libstdc++'s mutexes ask for more of the system than
// POSIX.1-2008, and the wait comes only while huge sources run.
class Budget {
 public:
  void prendre(std::uint64_t part) {
    std::uint64_t avant = pris.load();
    while (avant + part > budgetMemoire || !pris.compare_exchange_weak(avant, avant + part)) {
      if (avant + part > budgetMemoire) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        avant = pris.load();
      }
    }
  }
  void rendre(std::uint64_t part) { pris.fetch_sub(part); }

 private:
  std::atomic<std::uint64_t> pris{0};
};

// Holds a share of the budget while it lives.
class Part {
 public:
  Part(Budget& budget, std::uint64_t part) : budget(budget), part(part) { budget.prendre(part); }
  ~Part() { budget.rendre(part); }
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

 private:
  Budget& budget;
  std::uint64_t part;
};

// What every run of the class shares, unchanged while they run.
struct Travail {
  const Options& options;
  const OptionsClasse& classe;
  const std::vector<plateforme::DossierEleve>& dossiers;
  // The transcripts' file names, in the order of the folders; empty
  // without --transcripts.
  const std::vector<std::string>& transcriptions;
  const Traduction& langue;
  Affichage affichage;
  Budget& budget;
};

const ValeurJson* membre(const ValeurJson& objet, std::string_view nom, ValeurJson::Genre genre) {
  const ValeurJson* valeur = objet.membre(nom);
  return valeur != nullptr && valeur->genre == genre ? valeur : nullptr;
}

// The id of the diagnostic object in `texte`; empty for null.
std::string idDiagnostic(std::string_view texte) {
  std::string id;
  parcourirJson(texte, [&id](const std::string& nom, std::string_view valeur) {
    if (nom == "id") {
      const auto lu = lireJson(valeur);
      if (lu && lu->genre == ValeurJson::Genre::CHAINE) {
        id = lu->chaine;
      }
    }
    return true;
  });
  return id;
}

// Fills the row's fields from the run's state object. The warnings, which
// may be many, are read one at a time.
bool lireEtat(std::string_view etat, LigneClasse& ligne) {
  using Genre = ValeurJson::Genre;
  return parcourirJson(etat, [&ligne](const std::string& nom, std::string_view texte) {
    if (nom == "warnings") {
      return parcourirJson(texte, [&ligne](const std::string&, std::string_view avertissement) {
        ligne.avertissements.push_back(idDiagnostic(avertissement));
        return true;
      });
    }
    if (nom == "error") {
      ligne.erreur = idDiagnostic(texte);
      return true;
    }
    if (nom != "status" && nom != "D0" && nom != "steps" && nom != "checks") {
      return true;
    }
    const std::optional<ValeurJson> valeur = lireJson(texte);
    if (!valeur) {
      return false;
    }
    if (nom == "checks") {
      for (const ValeurJson& verification : valeur->elements) {
        const ValeurJson* cible = membre(verification, "target", Genre::CHAINE);
        const ValeurJson* reussie = membre(verification, "passed", Genre::BOOLEEN);
        ligne.verifications.push_back({cible != nullptr ? cible->chaine : std::string(),
                                       reussie != nullptr && reussie->booleen});
      }
    } else if (nom == "status") {
      ligne.statut = static_cast<int>(valeur->nombre);
    } else if (nom == "D0") {
      ligne.D0 = valeur->nombre;
    } else {
      ligne.etapes = static_cast<std::uint64_t>(valeur->nombre);
    }
    return true;
  });
}

// The diagnostic of a folder whose source is not run; none for one that is.
std::optional<Diagnostic> diagnosticEleve(const plateforme::DossierEleve& dossier,
                                          const plateforme::SourceEleve& source) {
  using plateforme::OuvertureEleve;
  if (dossier.lien) {
    return diagnostic(Message::DOSSIER_LIEN, Place{}, {dossier.nom});
  }
  switch (source.ouverture) {
    case OuvertureEleve::OUVERTE:
      return std::nullopt;
    case OuvertureEleve::ABSENTE:
      return diagnostic(Message::SOURCE_ABSENTE_ELEVE, Place{});
    case OuvertureEleve::PAS_REGULIERE:
      return diagnostic(Message::SOURCE_NON_REGULIERE, Place{});
    case OuvertureEleve::HORS_DOSSIER:
      return diagnostic(Message::SOURCE_HORS_DOSSIER, Place{});
    case OuvertureEleve::TROP_GRANDE:
      return diagnostic(Message::SOURCE_TROP_GRANDE, Place{},
                        {std::to_string(source.taille), std::to_string(tailleMaxSource)});
    case OuvertureEleve::ILLISIBLE:
      break;
  }
  return diagnostic(Message::SOURCE_ILLISIBLE, Place{}, {std::strerror(source.erreur)});
}

// Closes a transcript's descriptor as it goes, after the run's context,
// which flushes into it, has gone.
struct Descripteur {
  int d = -1;
  ~Descripteur() {
    if (d >= 0) {
      plateforme::fermerEcriture(d);
    }
  }
};

// The state of the run of folder `i`, which ends with its status; none
// when a stop cut the run short.
std::optional<std::string> executerEleve(const Travail& travail, std::size_t i) {
  const plateforme::DossierEleve& dossier = travail.dossiers[i];
  Descripteur transcription;
  std::optional<Diagnostic> empechement;
  if (!travail.transcriptions.empty()) {
    const std::string fichier = *travail.classe.transcriptions + '/' + travail.transcriptions[i];
    transcription.d =
        plateforme::ouvrirEcriture(*travail.classe.transcriptions, travail.transcriptions[i]);
    if (transcription.d < 0) {
      empechement =
          diagnostic(Message::TRANSCRIPTION_NON_ECRITE, Place{}, {fichier, std::strerror(errno)});
    }
  }
  const int d = transcription.d;
  Reglages reglages{d >= 0 ? Ecrivain([d](const char* octets, std::size_t n) {
                      return plateforme::ecrire(d, octets, n);
                    })
                           : Ecrivain([](const char*, std::size_t) { return 0; }),
                    [](const char*, std::size_t) { return 0; },
                    travail.langue,
                    true,
                    nullptr,
                    &plateforme::arretDemande};
  reglages.affichageErreur = travail.affichage;
  Contexte contexte(std::move(reglages));
  contexte.nommerSource(travail.classe.nomSource);
  contexte.etat.demanderEnMemoire(contexte.source.nom);
  plateforme::SourceEleve source;
  if (!empechement) {
    source = dossier.lien
                 ? plateforme::SourceEleve{}
                 : plateforme::ouvrirSourceEleve(travail.classe.dossier, dossier.nom,
                                                 travail.classe.nomSource, tailleMaxSource);
    empechement = diagnosticEleve(dossier, source);
  }
  int statut;
  if (empechement) {
    if (source.fichier != nullptr) {
      std::fclose(source.fichier);
    }
    contexte.signalement.signaler(*empechement);
    if (EtatExecution* const etat = contexte.etat.etat()) {
      etat->noterVerifications(
          jsonVerifications(verificationsNonExecutees(travail.options.attentes)));
    }
    statut = contexte.signalement.conclureEtat(1);
  } else {
    const Part part(travail.budget, coutRun(source.taille));
    std::FILE* fichier = source.fichier;
    contexte.ouvrirSource = [&fichier] { return std::exchange(fichier, nullptr); };
    Options options;
    options.attentes = travail.options.attentes;
    try {
      statut = deroulerOptions(contexte, options);
    } catch (const std::bad_alloc&) {
      statut = contexte.signalement.memoireEpuisee();
    }
    contexte.ouvrirSource = nullptr;
    if (fichier != nullptr) {
      std::fclose(fichier);
    }
  }
  if (plateforme::statutArret() != 0 && statut == plateforme::statutArret()) {
    return std::nullopt;
  }
  return contexte.etat.texte();
}

// The row of folder `i`; none when a stop cut its run short.
std::optional<LigneClasse> corrigerDossier(const Travail& travail, std::size_t i) {
  LigneClasse ligne;
  ligne.dossier = travail.dossiers[i].nom;
  if (!travail.transcriptions.empty()) {
    ligne.transcription = travail.transcriptions[i];
  }
  try {
    std::optional<std::string> etat = executerEleve(travail, i);
    if (!etat) {
      return std::nullopt;
    }
    while (!etat->empty() && (etat->back() == '\n' || etat->back() == '\r')) {
      etat->pop_back();
    }
    if (lireEtat(*etat, ligne)) {
      if (travail.classe.format == FormatClasse::JSON) {
        ligne.etat = std::move(*etat);
      }
      return ligne;
    }
  } catch (const std::bad_alloc&) {
  }
  // What is left when even the state could not be had.
  ligne = LigneClasse();
  ligne.dossier = travail.dossiers[i].nom;
  ligne.statut = 1;
  ligne.erreur = definitionMessage(Message::MEMOIRE_EPUISEE).identifiant;
  ligne.etat = "{\"status\": 1, \"error\": {\"id\": \"" + ligne.erreur + "\"}}";
  return ligne;
}

unsigned nombreTaches(const OptionsClasse& classe, std::size_t dossiers) {
  unsigned taches = classe.taches != 0 ? classe.taches : std::thread::hardware_concurrency();
  taches = std::max(taches, 1u);
  return static_cast<unsigned>(std::min<std::size_t>(taches, std::max<std::size_t>(dossiers, 1)));
}

// Runs every folder, `taches` at a time; the rows of those that a stop cut
// short stay empty.
std::vector<std::optional<LigneClasse>> corrigerTous(const Travail& travail, unsigned taches) {
  std::vector<std::optional<LigneClasse>> lignes(travail.dossiers.size());
  std::atomic<std::size_t> suivant{0};
  const auto travailler = [&travail, &lignes, &suivant] {
    while (!plateforme::arretDemande()) {
      const std::size_t i = suivant.fetch_add(1);
      if (i >= lignes.size()) {
        break;
      }
      lignes[i] = corrigerDossier(travail, i);
    }
  };
  std::vector<std::thread> fils;
  for (unsigned n = 1; n < taches; ++n) {
    try {
      fils.emplace_back(travailler);
    } catch (const std::system_error&) {
      // Fewer threads than asked: this one works too.
      break;
    }
  }
  travailler();
  for (std::thread& fil : fils) {
    fil.join();
  }
  return lignes;
}

}  // namespace

int corrigerClasse(Contexte& contexte, const Options& options) {
  const OptionsClasse& classe = *options.classe;
  if (!plateforme::classeDisponible()) {
    contexte.signalement.signaler(diagnostic(Message::CLASSE_INDISPONIBLE, Place{}),
                                  contexte.langue.traduire(conseilAide));
    const int statut = contexte.signalement.terminer();
    return statut != 0 ? statut : statutUsage;
  }
  std::vector<plateforme::DossierEleve> dossiers;
  const auto echec = [&contexte](Message message, const std::string& nom, int erreur) {
    contexte.signalement.signaler(diagnostic(message, Place{}, {nom, std::strerror(erreur)}));
    const int statut = contexte.signalement.terminer();
    return statut != 0 ? statut : 1;
  };
  if (const int erreur = plateforme::listerDossiers(classe.dossier, dossiers)) {
    return echec(Message::CLASSE_ILLISIBLE, classe.dossier, erreur);
  }
  std::sort(dossiers.begin(), dossiers.end(),
            [](const auto& a, const auto& b) { return a.nom < b.nom; });
  std::vector<std::string> transcriptions;
  if (classe.transcriptions) {
    if (const int erreur = plateforme::creerDossiers(*classe.transcriptions)) {
      return echec(Message::TRANSCRIPTION_NON_ECRITE, *classe.transcriptions, erreur);
    }
    std::vector<std::string> noms;
    for (const auto& dossier : dossiers) {
      noms.push_back(dossier.nom);
    }
    transcriptions = nomsTranscriptions(noms);
  }
  Budget budget;
  const Travail travail{
      options, classe, dossiers, transcriptions, contexte.langue, contexte.affichageErreur, budget};
  std::vector<std::optional<LigneClasse>> resultats =
      corrigerTous(travail, nombreTaches(classe, dossiers.size()));
  std::vector<LigneClasse> lignes;
  for (std::optional<LigneClasse>& ligne : resultats) {
    if (ligne) {
      lignes.push_back(std::move(*ligne));
    }
  }
  contexte.sortie << enTeteRapport(classe.format);
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    contexte.sortie << ligneRapport(lignes[i], classe.format, i == 0);
    lignes[i].etat = std::string();
  }
  contexte.sortie << finRapport(lignes, classe.format);
  const int statut = contexte.signalement.terminer();
  if (plateforme::statutArret() != 0) {
    return plateforme::statutArret();
  }
  return statut;
}

#include "deroulement.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "attentes.h"
#include "chargement.h"
#include "diagnostic.h"
#include "etat_execution.h"
#include "interactions.h"
#include "ligne_commande.h"
#include "mnemoniques.h"
#include "nom_voisin.h"
#include "plateforme.h"
#include "relecture.h"
#include "relecture_decodee.h"
#include "signalement.h"
#include "vue_cycle.h"

namespace {

// The names of the regular files of the current folder; those that cannot
// be read as bytes are left out, since none of them is near an ASCII name.
std::vector<std::string> fichiersDuDossier() {
  std::vector<std::string> noms;
  std::error_code erreur;
  for (std::filesystem::directory_iterator i(".", erreur), fin; !erreur && i != fin;
       i.increment(erreur)) {
    std::error_code ignore;
    if (!i->is_regular_file(ignore)) {
      continue;
    }
    try {
      noms.push_back(i->path().filename().u8string());
    } catch (const std::exception&) {
    }
  }
  return noms;
}

// True when the source is New.asm, the one by default, and its open gave
// `erreur` because no file of that name exists at all.
bool sourceParDefautAbsente(const std::string& source, int erreur) {
  std::error_code ignore;
  return erreur == ENOENT && source == nomSourceParDefaut &&
         !std::filesystem::exists(
             std::filesystem::symlink_status(std::filesystem::u8path(source), ignore));
}

// The diagnostic of the source named `source` that cannot be opened, for
// the `erreur` that the open gave. When no file of the name exists at all, and the folder
// holds one of a near name, that name is given: a folder where the near name
// would have opened as the source (letter case on Windows and macOS) never
// gets here. Only New.asm gets that hint: a source named on the command
// line was named on purpose, and its folder is not the current one.
Diagnostic diagnosticOuverture(const std::string& source, int erreur) {
  const std::filesystem::path nom = std::filesystem::u8path(source);
  std::error_code ignore;
  // Some systems refuse to open a folder, others open it and fail on the
  // first read: the diagnostic is the same everywhere.
  if (std::filesystem::is_directory(nom, ignore)) {
    erreur = EISDIR;
  }
  const std::string texte = std::strerror(erreur);
  if (sourceParDefautAbsente(source, erreur)) {
    if (const auto voisin = nomVoisin(nomSourceParDefaut, fichiersDuDossier())) {
      const bool espace = voisin->find(' ') != std::string::npos;
      const std::string montre = espace ? '"' + echapper(*voisin) + '"' : echapper(*voisin);
      return diagnostic(Message::SOURCE_ABSENTE_NOM_VOISIN, Place{}, {texte, montre});
    }
  }
  return diagnostic(Message::SOURCE_ILLISIBLE, Place{}, {texte});
}

// The line after the diagnostic of a source that cannot be opened, for the
// `erreur` that the open gave: when New.asm is missing, what the platform
// advises (see plateforme::conseilSansSource), in the run's language; empty
// otherwise.
std::string conseilOuverture(const Contexte& contexte, int erreur) {
  if (!sourceParDefautAbsente(contexte.source.nom, erreur)) {
    return std::string();
  }
  const plateforme::ConseilSansSource conseil = plateforme::conseilSansSource();
  std::string ligne;
  if (!conseil.modele.empty()) {
    ajouterTexte(ligne, contexte.langue.traduire(conseil.modele),
                 {echapperNom(conseil.dossierExemples), echapperNom(conseil.programme)});
  }
  return ligne;
}

// The file's bytes read again from a position of their own, the file's left
// where the word reader has it.
SourceRelisible sourceRelisibleFichier(std::FILE* fichier) {
  const auto position = std::make_shared<long>(0);
  return SourceRelisible{[fichier, position](char* octets, std::size_t n, int& erreur) {
                           const long ailleurs = std::ftell(fichier);
                           if (ailleurs < 0 || std::fseek(fichier, *position, SEEK_SET) != 0) {
                             erreur = errno != 0 ? errno : EIO;
                             return std::size_t{0};
                           }
                           errno = 0;
                           const std::size_t lus = std::fread(octets, 1, n, fichier);
                           if (lus < n && std::ferror(fichier)) {
                             erreur = errno != 0 ? errno : EIO;
                           }
                           std::clearerr(fichier);
                           *position += static_cast<long>(lus);
                           std::fseek(fichier, ailleurs, SEEK_SET);
                           return lus;
                         },
                         [position] { return static_cast<std::uint64_t>(*position); },
                         [position](std::uint64_t marque) {
                           *position = static_cast<long>(marque);
                           return true;
                         }};
}

}  // namespace

bool charger(Contexte& contexte, const LectureOctets& source, std::size_t tailleTampon,
             SourceLue& lue) {
  return Chargement(source, tailleTampon, lue.directives, lue.instructions, lue.lignes, lue.ORG,
                    contexte.sorties)
      .charger();
}

bool lister(Contexte& contexte, const SourceLue& lue) {
  TamponSortie& sortie = contexte.sortie;
  for (const Directive& directive : lue.directives) {
    if (!sortie.bon() || contexte.arretDemande()) {
      return false;
    }
    sortie << directive.retourneNom() << '\t' << directive.retourneInstruction() << '\t'
           << directive.retourneAdresse() << '\n';
  }
  sortie << "\n\n";
  const std::string_view stop = nomMnemonique(Mnemonique::STOP);
  for (const Instruction& instruction : lue.instructions) {
    if (!sortie.bon() || contexte.arretDemande()) {
      return false;
    }
    if (instruction.retournenom() != stop) {
      sortie << '\t' << instruction.retournenom() << '\t' << instruction.retournearg() << '\n';
    }
  }
  return true;
}

void executerCycle(Contexte& contexte, SourceLue lue) {
  EtatExecution* const etat = contexte.etat.etat();
  Console* const console = contexte.console;
  // The view is filled in only for a console that shows it.
  VueCycle vue;
  Cycle cycle;
  cycle.debut = [&vue](const Memoire& memoire) { vue.commencer(memoire); };
  cycle.attendre = [&contexte, &vue, etat] {
    vue.noterSortie(contexte.sortie.position());
    if (!contexte.attendre(vue.machine())) {
      return false;
    }
    if (etat != nullptr) {
      etat->noterEtape();
    }
    return true;
  };
  if (console != nullptr && console->montreMachine()) {
    cycle.pas = [&vue, numero = std::size_t{0},
                 entrees = lue.instructions.size()](const Pas& pas) mutable {
      vue.noter(pas);
      plateforme::noterPas(vue.machine(), ++numero, entrees);
    };
  }
  const std::vector<std::optional<Symbole>> symboles =
      symbolesAttendus(contexte.attentes, lue.directives);
  cycle.fin = [&contexte, &symboles, console, &vue, etat](const Memoire& memoire,
                                                          const std::string& IR) {
    contexte.verifications = verifier(contexte.attentes, memoire, symboles);
    if (console != nullptr) {
      // A console that shows the machine is shown the last step's lines
      // before its view.
      if (console->montreMachine()) {
        contexte.signalement.viderSorties();
      }
      vue.noterSortie(contexte.sortie.position());
      console->montrer(vue.machine());
    }
    if (etat != nullptr) {
      etat->noterMachine(memoire.D0, IR, memoire.memoire.data(), memoire.memoire.size());
    }
  };
  Interactions().comparaison(std::move(lue.instructions), std::move(lue.directives), lue.ORG,
                             std::move(lue.lignes), contexte.sorties, cycle);
}

int deroulerSource(Contexte& contexte, const LectureOctets& source, std::size_t tailleTampon,
                   SourceLue lue) {
  if (!charger(contexte, source, tailleTampon, lue)) {
    return 1;
  }
  if (lister(contexte, lue)) {
    executerCycle(contexte, std::move(lue));
  }
  return 0;
}

int deroulerFichier(Contexte& contexte, std::size_t tailleTampon, SourceLue lue) {
  // A stop that came before the open must not be lost in an open that then
  // waits for ever (a pipe that no one writes to): only a stop during the
  // wait cuts it short (see below).
  if (contexte.arretDemande()) {
    return 1;
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> fichier(
      contexte.ouvrirSource ? contexte.ouvrirSource()
                            : plateforme::ouvrirLecture(contexte.source.nom),
      &std::fclose);
  if (!fichier) {
    const int erreur = errno;
    // An open that waits (New.asm may be a pipe) is cut short by a stop
    // only, as a read is (see below): the run ends as that stop.
    if (erreur == EINTR) {
      return 1;
    }
    contexte.signalement.signaler(diagnosticOuverture(contexte.source.nom, erreur),
                                  conseilOuverture(contexte, erreur));
    return 1;
  }
  // The reader has a large buffer of its own.
  std::setvbuf(fichier.get(), nullptr, _IONBF, 0);
  // An entry takes at least four bytes of the source, so the table is made
  // large enough at once instead of being copied as it grows; the pages it
  // does not fill are never touched. Past a few million entries it grows.
  bool relisible = false;
  if (std::fseek(fichier.get(), 0, SEEK_END) == 0) {
    const long taille = std::ftell(fichier.get());
    if (taille >= 0) {
      relisible = true;
      lue.instructions.reserve(static_cast<std::size_t>(
          std::min<unsigned long>(static_cast<unsigned long>(taille) / 4 + 2, 1ul << 22)));
    }
  }
  std::rewind(fichier.get());
  // EINTR is the error of a read cut short by a stop. Nothing else cuts one
  // short: the handlers of the other signals restart it (SA_RESTART), and
  // on Windows and in the page a stop is only a flag.
  const LectureOctets source = [&fichier](char* octets, std::size_t n, int& erreur) {
    errno = 0;
    const std::size_t lus = std::fread(octets, 1, n, fichier.get());
    if (lus < n && std::ferror(fichier.get())) {
      erreur = errno != 0 ? errno : EIO;
    }
    return lus;
  };
  // The excerpts under the diagnostics read their lines again from the same
  // file, through the same decoding as the words, where it can seek; a
  // pipe's bytes are gone once read.
  std::optional<Relecture> relecture;
  if (relisible) {
    relecture.emplace(relectureDecodee(sourceRelisibleFichier(fichier.get())));
  }
  const ExtraitsDe extraits(contexte.signalement, relecture ? &*relecture : nullptr);
  return deroulerSource(contexte, source, tailleTampon, std::move(lue));
}

int deroulerOptions(Contexte& contexte, const Options& options) {
  if (options.source) {
    contexte.nommerSource(*options.source);
  }
  if (options.etat) {
    contexte.demanderEtat(*options.etat);
  }
  contexte.attentes = options.attentes;
  contexte.verifications.reset();
  const int statut = deroulerFichier(contexte, LecteurMots::TAILLE_TAMPON, SourceLue());
  // The checks count only for a run that reached its end: any other end
  // leaves them not run.
  std::vector<Verification> verifications;
  if (statut == 0 && contexte.verifications && plateforme::statutArret() == 0 &&
      contexte.sortie.bon()) {
    verifications = std::move(*contexte.verifications);
  } else {
    verifications = verificationsNonExecutees(contexte.attentes);
  }
  for (const Verification& verification : verifications) {
    if (const auto echec = diagnosticVerification(verification)) {
      contexte.signalement.signaler(*echec);
    }
  }
  if (EtatExecution* const etat = contexte.etat.etat()) {
    etat->noterVerifications(jsonVerifications(verifications));
  }
  const int statutSortie = contexte.signalement.terminer();
  int fin = statutSortie != 0 ? statutSortie : statut;
  if (fin == 0) {
    fin = statutVerifications(verifications);
  }
  if (plateforme::statutArret() != 0) {
    fin = plateforme::statutArret();
  }
  return contexte.signalement.conclureEtat(fin);
}

namespace {

// The run once its context is made: the command line, the run, its end.
int executer(Contexte& contexte, int argc, const char* const* argv, CorrectionClasse corriger) {
  int statutLigne = 0;
  const std::optional<Options> options =
      lireLigneCommande(contexte, plateforme::arguments(argc, argv), statutLigne);
  if (!options) {
    const int statutSortie = contexte.signalement.terminer();
    return statutSortie != 0 ? statutSortie : statutLigne;
  }
  int fin;
  if (options->classe && corriger != nullptr) {
    fin = corriger(contexte, *options);
  } else if (options->classe) {
    contexte.signalement.signaler(diagnostic(Message::CLASSE_INDISPONIBLE, Place{}),
                                  contexte.langue.traduire(conseilAide));
    fin = contexte.signalement.terminer();
    fin = fin != 0 ? fin : statutUsage;
  } else {
    fin = deroulerOptions(contexte, *options);
  }
  plateforme::finirArret();
  return fin;
}

}  // namespace

int executerProgramme(int argc, const char* const* argv, CorrectionClasse corriger) {
  const Traduction langue(plateforme::langue());
  // Before the context is made, nothing is set aside: memory that runs out
  // there is said the way that allocates nothing.
  if (!plateforme::reserverMemoireSecours()) {
    return memoireEpuiseeSansRun(langue);
  }
  std::optional<Console> console;
  std::optional<Contexte> contexte;
  try {
    console.emplace(0, langue);
    // Many warnings in an unattended run must not cost one write each of
    // standard output when the two streams are not read together.
    Reglages reglages{ecrivainDescripteur(1),
                      ecrivainDescripteur(2),
                      langue,
                      !plateforme::sortiesVuesEnsemble(),
                      &*console,
                      &plateforme::arretDemande};
    reglages.affichageErreur = plateforme::affichageErreur();
    contexte.emplace(std::move(reglages));
  } catch (const std::bad_alloc&) {
    return memoireEpuiseeSansRun(langue);
  }
  // Out of memory, the tables are let go as the exception leaves the run;
  // the end of the run then says so without allocating.
  try {
    return executer(*contexte, argc, argv, corriger);
  } catch (const std::bad_alloc&) {
    return contexte->signalement.memoireEpuisee();
  }
}

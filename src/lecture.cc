#include "lecture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chargement.h"
#include "diagnostic.h"
#include "interactions.h"
#include "mnemoniques.h"
#include "nom_voisin.h"
#include "plateforme.h"
#include "relecture.h"
#include "relecture_decodee.h"
#include "signalement.h"
#include "tampon_sortie.h"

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

// The diagnostic of a source that cannot be opened, for the `erreur` that
// the open gave. When no file of the name exists at all, and the folder
// holds one of a near name, that name is given: a folder where the near name
// would have opened as the source (letter case on Windows and macOS) never
// gets here. Only New.asm gets that hint: a source named on the command
// line was named on purpose, and its folder is not the current one.
Diagnostic diagnosticOuverture(int erreur) {
  const std::filesystem::path nom = std::filesystem::u8path(nomSource());
  std::error_code ignore;
  // Some systems refuse to open a folder, others open it and fail on the
  // first read: the diagnostic is the same everywhere.
  if (std::filesystem::is_directory(nom, ignore)) {
    erreur = EISDIR;
  }
  const std::string texte = std::strerror(erreur);
  if (erreur == ENOENT && nomSource() == nomSourceParDefaut &&
      !std::filesystem::exists(std::filesystem::symlink_status(nom, ignore))) {
    if (const auto voisin = nomVoisin(nomSourceParDefaut, fichiersDuDossier())) {
      const bool espace = voisin->find(' ') != std::string::npos;
      const std::string montre = espace ? '"' + echapper(*voisin) + '"' : echapper(*voisin);
      return diagnostic(Message::SOURCE_ABSENTE_NOM_VOISIN, Place{}, {texte, montre});
    }
  }
  return diagnostic(Message::SOURCE_ILLISIBLE, Place{}, {texte});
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

int Lecture::lire(TableDirectives constructeur, std::vector<Instruction> instructions) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> fichier(
      plateforme::ouvrirLecture(nomSource()), &std::fclose);
  if (!fichier) {
    const int erreur = errno;
    // An open that waits (New.asm may be a pipe) is cut short by a stop
    // only, as a read is (see below): the run ends as that stop.
    if (erreur == EINTR) {
      return 1;
    }
    signaler(diagnosticOuverture(erreur));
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
      instructions.reserve(static_cast<std::size_t>(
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
  const ExtraitsDe extraits(relecture ? &*relecture : nullptr);
  return lireSource(source, std::move(constructeur), std::move(instructions));
}

int Lecture::lireSource(const LectureOctets& source, TableDirectives constructeur,
                        std::vector<Instruction> instructions) {
  if (!charger(source, constructeur, instructions)) {
    return 1;
  }
  TamponSortie& sortie = sortieStandard();
  for (const Directive& directive : constructeur) {
    if (!sortie.bon() || plateforme::arretDemande()) {
      return 0;
    }
    sortie << directive.retourneNom() << '\t' << directive.retourneInstruction() << '\t'
           << directive.retourneAdresse() << '\n';
  }
  sortie << "\n\n";
  const std::string_view stop = nomMnemonique(Mnemonique::STOP);
  for (const Instruction& instruction : instructions) {
    if (!sortie.bon() || plateforme::arretDemande()) {
      return 0;
    }
    if (instruction.retournenom() != stop) {
      sortie << '\t' << instruction.retournenom() << '\t' << instruction.retournearg() << '\n';
    }
  }
  // The tables are not used here again: the cycle takes them over whole.
  Interactions comparaison;
  comparaison.comparaison(std::move(instructions), std::move(constructeur), ORG,
                          std::move(lignesInstructions));
  return 0;
}

bool Lecture::charger(const LectureOctets& source, TableDirectives& constructeur,
                      std::vector<Instruction>& instructions) {
  return Chargement(source, tailleTampon, constructeur, instructions, lignesInstructions, ORG)
      .charger();
}

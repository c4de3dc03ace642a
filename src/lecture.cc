#include "lecture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "conversion.h"
#include "interactions.h"
#include "plateforme.h"
#include "sortie.h"

// Keywords compare as views: no length to measure, no call per comparison.
using namespace std::string_view_literals;

namespace {

const char* const nomSource = "New.asm";

// Takes the words of a source one by one and keeps track of the line each
// stands on, for the diagnostics.
class LecteurMots {
 public:
  explicit LecteurMots(std::istream& source) : source(source) {}

  // Reads the next word into `mot`; at the end of the input returns false
  // and leaves `mot` as it was.
  bool lire(std::string& mot) {
    if (!sauterBlancs()) {
      return false;
    }
    mot.clear();
    ligneDernierMot = lignesFinies + 1;
    motLu = true;
    for (;;) {
      std::size_t fin = debut;
      while (fin < remplis && !estBlanc(static_cast<unsigned char>(tampon[fin]))) {
        ++fin;
      }
      mot.append(tampon + debut, fin - debut);
      debut = fin;
      if (debut < remplis || !remplir()) {
        return true;
      }
    }
  }

  // The line of the last word read or, before any word, of the input's end.
  std::size_t ligne() const {
    if (motLu) {
      return ligneDernierMot;
    }
    const std::size_t lignes = lignesFinies + (ligneOuverte ? 1 : 0);
    return lignes == 0 ? 1 : lignes;
  }

  // The errno of a failed read, or 0 when the input simply ended.
  int erreur() const { return erreurLecture; }

 private:
  bool sauterBlancs() {
    for (;;) {
      while (debut < remplis && estBlanc(static_cast<unsigned char>(tampon[debut]))) {
        if (tampon[debut] == '\n') {
          ++lignesFinies;
          ligneOuverte = false;
        } else {
          ligneOuverte = true;
        }
        ++debut;
      }
      if (debut < remplis) {
        ligneOuverte = true;
        return true;
      }
      if (!remplir()) {
        return false;
      }
    }
  }

  bool remplir() {
    if (!source.good()) {
      return false;
    }
    errno = 0;
    source.read(tampon, sizeof tampon);
    if (source.bad()) {
      erreurLecture = errno != 0 ? errno : EIO;
    }
    remplis = static_cast<std::size_t>(source.gcount());
    debut = 0;
    return remplis > 0;
  }

  std::istream& source;
  char tampon[1 << 16];
  std::size_t debut = 0;
  std::size_t remplis = 0;
  std::size_t lignesFinies = 0;
  bool ligneOuverte = false;
  std::size_t ligneDernierMot = 0;
  bool motLu = false;
  int erreurLecture = 0;
};

// Reports why reading stopped early and gives false, for charger to return.
bool echec(const LecteurMots& mots, const std::string& raison) {
  if (mots.erreur() != 0) {
    signaler(std::string(nomSource) + ": " + std::strerror(mots.erreur()));
  } else {
    signaler(std::string(nomSource) + ":" + std::to_string(mots.ligne()) + ": " + raison);
  }
  return false;
}

}  // namespace

Directive::Directive(std::string nomRegistre_temp, std::string nomDirective,
                     std::string adresse_temp)
    : nomRegistre(std::move(nomRegistre_temp)),
      adresse(std::move(adresse_temp)),
      instruction(std::move(nomDirective)) {}

Instruction::Instruction(std::string nomTemp, std::string argumentTemp)
    : nom(std::move(nomTemp)), argument(std::move(argumentTemp)) {}

void TableDirectives::ajouter(Directive directive) {
  const std::int16_t valeur = versSigne16(convertirDecimal(directive.retourneAdresse()));
  valeursParSymbole[directive.retourneNom()].push_back(valeur);
  directives.push_back(std::move(directive));
}

const std::vector<std::int16_t>* TableDirectives::valeurs(const std::string& nom) const {
  const auto trouve = valeursParSymbole.find(nom);
  return trouve == valeursParSymbole.end() ? nullptr : &trouve->second;
}

int Lecture::lire(TableDirectives constructeur, std::vector<Instruction> instructions) {
  // Some systems open a folder and fail on the first read, others refuse to
  // open it: the diagnostic is the same everywhere.
  std::error_code ignore;
  if (std::filesystem::is_directory(nomSource, ignore)) {
    signaler(std::string(nomSource) + ": " + std::strerror(EISDIR));
    return 1;
  }
  std::ifstream lectureFile(nomSource, std::ios::binary);
  if (!lectureFile.is_open()) {
    signaler(std::string(nomSource) + ": " + std::strerror(errno));
    return 1;
  }
  // An entry takes at least four bytes of the source, so the table is made
  // large enough at once instead of being copied as it grows; the pages it
  // does not fill are never touched. Past a few million entries it grows.
  const std::uintmax_t taille = std::filesystem::file_size(nomSource, ignore);
  if (!ignore) {
    instructions.reserve(
        static_cast<std::size_t>(std::min<std::uintmax_t>(taille / 4 + 2, 1 << 22)));
  }
  return lireFlux(lectureFile, std::move(constructeur), std::move(instructions));
}

int Lecture::lireFlux(std::istream& source, TableDirectives constructeur,
                      std::vector<Instruction> instructions) {
  if (!charger(source, constructeur, instructions)) {
    return 1;
  }
  for (const Directive& directive : constructeur) {
    if (!std::cout || plateforme::arretDemande()) {
      return 0;
    }
    Ecriture(std::cout) << directive.retourneNom() << '\t' << directive.retourneInstruction()
                        << '\t' << directive.retourneAdresse() << '\n';
  }
  std::cout << "\n\n";
  for (const Instruction& instruction : instructions) {
    if (!std::cout || plateforme::arretDemande()) {
      return 0;
    }
    if (instruction.retournenom() != "STOP"sv) {
      Ecriture(std::cout) << '\t' << instruction.retournenom() << '\t' << instruction.retournearg()
                          << '\n';
    }
  }
  // The tables are not used here again: the cycle takes them over whole.
  Interactions comparaison;
  comparaison.comparaison(std::move(instructions), std::move(constructeur), ORG);
  return 0;
}

bool Lecture::charger(std::istream& source, TableDirectives& constructeur,
                      std::vector<Instruction>& instructions) {
  LecteurMots mots(source);
  std::string bufferuseless;
  std::string bufferNomRegistre;
  std::string bufferNomDirective;
  std::string bufferAdresse;
  std::string nomInstruction;
  std::string argument;
  bool fin = false;
  bool sortie = false;

  if (!mots.lire(bufferuseless)) {
    return echec(mots, "the source holds no word");
  }
  std::cout << bufferuseless << '\n';
  // The echo line shows at once, however long the rest of the source takes.
  std::cout.flush();
  do {
    if (bufferuseless == "DIRECTIVES"sv) {
      while (!fin) {
        if (!mots.lire(bufferNomRegistre) || !mots.lire(bufferNomDirective)) {
          return echec(mots, "ended inside the DIRECTIVES section, before the ORG line");
        }
        if (bufferNomDirective != "ORG"sv) {
          if (!mots.lire(bufferAdresse)) {
            return echec(mots, "ended inside the DIRECTIVES section, before the ORG line");
          }
          Directive ultratemp(bufferNomRegistre, bufferNomDirective, bufferAdresse);
          constructeur.ajouter(std::move(ultratemp));
        } else {
          if (!mots.lire(argument)) {
            return echec(mots, "ended on the ORG line, before the origin");
          }
          ORG = convertirDecimal(argument);
          fin = true;
        }
      }
      bufferuseless = " ";
    }
    if (bufferNomDirective == "ORG"sv) {
      std::cout << '\n';
      if (!mots.lire(nomInstruction)) {
        return echec(mots, "ended after the ORG line, before the program header");
      }
      instructions.push_back(Instruction(nomInstruction, " "));
      bufferNomDirective = " ";
    } else {
      if (!mots.lire(nomInstruction)) {
        return echec(mots, "ended before the STOP instruction");
      }
      if (nomInstruction == "STOP"sv) {
        sortie = true;
      }
      // STOP as the very last word is a complete source: its operand is
      // never used.
      if (!mots.lire(argument) && (!sortie || mots.erreur() != 0)) {
        return echec(mots, echapper(nomInstruction) + " has no operand");
      }
      // The mnemonic moves into the table: the loop's test needs only
      // `sortie` once it was STOP. The operand is copied, as the STOP entry
      // that ends the source keeps the operand before it.
      instructions.emplace_back(std::move(nomInstruction), argument);
    }
  } while (nomInstruction != "STOP"sv && !sortie);
  return true;
}

#include "lecture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "avertissements.h"
#include "conversion.h"
#include "interactions.h"
#include "memoire.h"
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
  explicit LecteurMots(const LectureOctets& source) : source(source) {}

  // Reads the next word into `mot`; at the end of the input returns false
  // and leaves `mot` as it was.
  bool lire(std::string& mot) {
    std::string_view vue;
    if (!lire(vue)) {
      return false;
    }
    mot.assign(vue.data(), vue.size());
    return true;
  }

  // As above, the word seen where it lies: in the buffer, or for a word that
  // spans two fills of it, in a string of the reader's. The view is valid
  // until the next read.
  bool lire(std::string_view& mot) {
    if (!sauterBlancs()) {
      return false;
    }
    ligneDernierMot = lignesFinies + 1;
    motLu = true;
    std::size_t fin = debut;
    while (fin < remplis && !estBlanc(static_cast<unsigned char>(tampon[fin]))) {
      ++fin;
    }
    if (fin < remplis) {
      mot = std::string_view(tampon + debut, fin - debut);
      debut = fin;
      return true;
    }
    proteger();
    morceaux.assign(tampon + debut, fin - debut);
    debut = fin;
    while (remplir()) {
      fin = 0;
      while (fin < remplis && !estBlanc(static_cast<unsigned char>(tampon[fin]))) {
        ++fin;
      }
      morceaux.append(tampon, fin);
      debut = fin;
      if (fin < remplis) {
        break;
      }
    }
    mot = morceaux;
    return true;
  }

  // Keeps the view `mot`, given by the last read, valid through the next
  // read too; retenu() then gives where it stands.
  void retenir(std::string_view mot) { garde = mot; }
  std::string_view retenu() const { return garde; }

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
    if (fini) {
      return false;
    }
    proteger();
    int erreur = 0;
    remplis = source(tampon, sizeof tampon, erreur);
    debut = 0;
    if (erreur != 0 || remplis == 0) {
      erreurLecture = erreur;
      fini = true;
    }
    return remplis > 0;
  }

  // The buffer or `morceaux` is about to be written over: the word kept by
  // retenir moves to a string of its own.
  void proteger() {
    if (!garde.empty() && garde.data() != copieGarde.data()) {
      copieGarde.assign(garde.data(), garde.size());
      garde = copieGarde;
    }
  }

  const LectureOctets& source;
  char tampon[1 << 16];
  std::string morceaux;
  std::string_view garde;
  std::string copieGarde;
  std::size_t debut = 0;
  std::size_t remplis = 0;
  std::size_t lignesFinies = 0;
  bool ligneOuverte = false;
  std::size_t ligneDernierMot = 0;
  bool motLu = false;
  int erreurLecture = 0;
  // The source ended or failed: it is not read again.
  bool fini = false;
};

// Spots a line of the format (the three words of a directive line, the two
// of an instruction line) that spans source lines while it shares its first
// or its last source line with another: a word is then missing or extra
// there, and everything after it is shifted. One word per source line, or
// several lines of the format on one source line, is a layout and no mistake.
class Disposition {
 public:
  // The first word of a line of the format stands on `ligne`.
  void debut(std::size_t ligne) {
    conclure(ligne);
    premiere = ligne;
    commenceEnCours = derniere == ligne;
  }

  // The line of the format begun last ends on `ligne`. `avis` is what to say
  // if it is out of place; `entree` is its index in the instruction table.
  void fin(std::size_t ligne, std::string avis, std::optional<std::size_t> entree) {
    derniere = ligne;
    if (premiere < ligne && !avis.empty()) {
      attente = Avertissement{premiere, std::move(avis)};
      entreeAttente = entree;
      commenceEnCoursAttente = commenceEnCours;
      enAttente = true;
    }
  }

  // Reading has ended: no word follows the last line of the format.
  void terminer() { conclure(0); }

  // The warnings found, and the instruction-table entry each is about
  // (none for a directive line).
  std::vector<Avertissement> avertissements;
  std::vector<std::optional<std::size_t>> entrees;

 private:
  void conclure(std::size_t ligneSuivante) {
    if (enAttente && (commenceEnCoursAttente || ligneSuivante == derniere)) {
      avertissements.push_back(std::move(attente));
      entrees.push_back(entreeAttente);
    }
    enAttente = false;
  }

  std::size_t premiere = 0;
  std::size_t derniere = 0;
  bool commenceEnCours = false;
  bool enAttente = false;
  Avertissement attente;
  std::optional<std::size_t> entreeAttente;
  bool commenceEnCoursAttente = false;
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

std::string ligneDirective(const std::string& symbole, const std::string& mot,
                           const std::string& nombre) {
  return echapper(symbole) + " " + echapper(mot) + " " + echapper(nombre);
}

// A diagnostic that says why reading failed better than where it failed.
struct Explication {
  Avertissement avertissement;
  // The instruction-table entry it is about.
  std::size_t entree = 0;
};

// A better account of a source that ended before its STOP instruction, when
// one shows in the table: the last entry that took the word STOP as its
// operand (from a later line first), else the last mnemonic that comes near
// STOP.
std::optional<Explication> stopManque(const std::vector<Instruction>& instructions,
                                      const std::vector<LignesInstruction>& lignes) {
  const std::string suite = ", so the source ended before its STOP instruction";
  for (int passe = 0; passe < 2; ++passe) {
    for (std::size_t i = lignes.size(); i-- > 0;) {
      const LignesInstruction& place = lignes[i];
      if (instructions[i].retournearg() == "STOP" && !place.enTete &&
          (passe == 1 || place.argument > place.nom)) {
        const std::string ou =
            place.argument > place.nom ? ", on line " + std::to_string(place.argument) + "," : "";
        return Explication{{place.nom, echapper(instructions[i].retournenom()) + " took STOP" + ou +
                                           " as its operand" + suite},
                           i};
      }
    }
  }
  for (std::size_t i = lignes.size(); i-- > 0;) {
    const std::string& nom = instructions[i].retournenom();
    if (presqueEgal(nom, "STOP")) {
      const char* casse = differeParCasse(nom, "STOP") ? " (mnemonics are upper case)" : "";
      return Explication{{lignes[i].nom, echapper(nom) + " is not STOP" + casse + suite}, i};
    }
  }
  return std::nullopt;
}

// The first directive word that comes near ORG, in a section that never
// found its ORG line.
std::optional<Avertissement> orgManque(const TableDirectives& directives) {
  for (std::size_t i = 0; i < directives.taille(); ++i) {
    const std::string& mot = directives[i].retourneInstruction();
    if (presqueEgal(mot, "ORG")) {
      const char* casse = differeParCasse(mot, "ORG") ? " (keywords are upper case)" : "";
      return Avertissement{directives.lignes(i).instruction,
                           echapper(mot) + " is not ORG" + casse +
                               ", so this line does not end the DIRECTIVES section"};
    }
  }
  return std::nullopt;
}

}  // namespace

LectureOctets sourceTexte(std::string texte) {
  return
      [texte = std::move(texte), lus = std::size_t{0}](char* octets, std::size_t n, int&) mutable {
        const std::size_t pris = std::min(n, texte.size() - lus);
        texte.copy(octets, pris, lus);
        lus += pris;
        return pris;
      };
}

Directive::Directive(std::string nomRegistre_temp, std::string nomDirective,
                     std::string adresse_temp)
    : nomRegistre(std::move(nomRegistre_temp)),
      adresse(std::move(adresse_temp)),
      instruction(std::move(nomDirective)) {}

Instruction::Instruction(std::string_view nomTemp, std::string_view argumentTemp)
    : nom(nomTemp), argument(argumentTemp) {}

namespace {

// FNV-1a over the bytes of a symbol: symbols are a few bytes long.
std::size_t empreinte(std::string_view nom) {
  std::uint64_t h = 14695981039346656037u;
  for (const char c : nom) {
    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
  }
  return static_cast<std::size_t>(h ^ (h >> 32));
}

}  // namespace

std::size_t TableDirectives::alveole(std::string_view nom, std::size_t h) const {
  const std::size_t masque = alveoles.size() - 1;
  for (std::size_t k = h & masque;; k = (k + 1) & masque) {
    const std::size_t occupant = alveoles[k];
    if (occupant == 0 || (empreintes[k] == h && symboles[occupant - 1].nom == nom)) {
      return k;
    }
  }
}

void TableDirectives::ajouter(Directive directive, LignesDirective lignes) {
  const std::int16_t valeur = versSigne16(convertirDecimal(directive.retourneAdresse()));
  if (2 * (symboles.size() + 1) > alveoles.size()) {
    // Twice as many slots, every symbol placed again.
    const std::size_t taille = alveoles.empty() ? 16 : 2 * alveoles.size();
    alveoles.assign(taille, 0);
    empreintes.assign(taille, 0);
    for (std::size_t i = 0; i < symboles.size(); ++i) {
      const std::size_t h = empreinte(symboles[i].nom);
      const std::size_t k = alveole(symboles[i].nom, h);
      alveoles[k] = i + 1;
      empreintes[k] = h;
    }
  }
  const std::string& nom = directive.retourneNom();
  const std::size_t h = empreinte(nom);
  const std::size_t k = alveole(nom, h);
  if (alveoles[k] == 0) {
    symboles.push_back(Symbole{nom, {}, -1, false});
    alveoles[k] = symboles.size();
    empreintes[k] = h;
  }
  Symbole& symbole = symboles[alveoles[k] - 1];
  symbole.valeurs.push_back(valeur);
  if (Memoire::contient(valeur)) {
    symbole.dernierMot = valeur;
  } else {
    symbole.horsMemoire = true;
  }
  directives.push_back(std::move(directive));
  lignesDirectives.push_back(lignes);
}

const Symbole* TableDirectives::symbole(std::string_view nom) const {
  if (alveoles.empty()) {
    return nullptr;
  }
  const std::size_t occupant = alveoles[alveole(nom, empreinte(nom))];
  return occupant == 0 ? nullptr : &symboles[occupant - 1];
}

const std::vector<std::int16_t>* TableDirectives::valeurs(std::string_view nom) const {
  const Symbole* trouve = symbole(nom);
  return trouve == nullptr ? nullptr : &trouve->valeurs;
}

int Lecture::lire(TableDirectives constructeur, std::vector<Instruction> instructions) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> fichier(std::fopen(nomSource, "rb"),
                                                                &std::fclose);
  if (!fichier) {
    const int erreur = errno;
    // Some systems refuse to open a folder, others open it and fail on the
    // first read: the diagnostic is the same everywhere.
    std::error_code ignore;
    const bool dossier = std::filesystem::is_directory(nomSource, ignore);
    signaler(std::string(nomSource) + ": " + std::strerror(dossier ? EISDIR : erreur));
    return 1;
  }
  // The reader has a large buffer of its own.
  std::setvbuf(fichier.get(), nullptr, _IONBF, 0);
  // An entry takes at least four bytes of the source, so the table is made
  // large enough at once instead of being copied as it grows; the pages it
  // does not fill are never touched. Past a few million entries it grows.
  if (std::fseek(fichier.get(), 0, SEEK_END) == 0) {
    const long taille = std::ftell(fichier.get());
    if (taille >= 0) {
      instructions.reserve(static_cast<std::size_t>(
          std::min<unsigned long>(static_cast<unsigned long>(taille) / 4 + 2, 1ul << 22)));
    }
  }
  std::rewind(fichier.get());
  const LectureOctets source = [&fichier](char* octets, std::size_t n, int& erreur) {
    errno = 0;
    const std::size_t lus = std::fread(octets, 1, n, fichier.get());
    if (lus < n && std::ferror(fichier.get())) {
      erreur = errno != 0 ? errno : EIO;
    }
    return lus;
  };
  return lireFlux(source, std::move(constructeur), std::move(instructions));
}

int Lecture::lireFlux(const LectureOctets& source, TableDirectives constructeur,
                      std::vector<Instruction> instructions) {
  if (!charger(source, constructeur, instructions)) {
    return 1;
  }
  for (const Directive& directive : constructeur) {
    if (!sortieStandard().bon() || plateforme::arretDemande()) {
      return 0;
    }
    sortieStandard() << directive.retourneNom() << '\t' << directive.retourneInstruction() << '\t'
                     << directive.retourneAdresse() << '\n';
  }
  sortieStandard() << "\n\n";
  for (const Instruction& instruction : instructions) {
    if (!sortieStandard().bon() || plateforme::arretDemande()) {
      return 0;
    }
    if (instruction.retournenom() != "STOP"sv) {
      sortieStandard() << '\t' << instruction.retournenom() << '\t' << instruction.retournearg()
                       << '\n';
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
  LecteurMots mots(source);
  std::string bufferuseless;
  std::string bufferNomRegistre;
  std::string bufferNomDirective;
  std::string bufferAdresse;
  std::string nomInstruction;
  // The ORG line's origin, and the table entry whose operand was read last:
  // a STOP that is the last word keeps the operand read before it.
  std::string argument;
  std::size_t dernierOperande = std::numeric_limits<std::size_t>::max();
  bool fin = false;
  bool sortie = false;
  Disposition disposition;
  std::vector<Avertissement> avertissements;
  lignesInstructions.assign(instructions.size(), LignesInstruction{});
  // One entry of lines per instruction, as large as the table was made.
  lignesInstructions.reserve(instructions.capacity());

  // The warnings about the source, in the order of their lines, less the one
  // about the entry `remplacee`, which the diagnostic that follows says
  // better, and those after line `jusqua`, which an earlier mistake explains.
  const auto signalerSource = [&](std::optional<std::size_t> remplacee, std::size_t jusqua) {
    disposition.terminer();
    std::vector<Avertissement> tous;
    for (const Avertissement& avertissement : avertissements) {
      if (avertissement.ligne <= jusqua) {
        tous.push_back(avertissement);
      }
    }
    for (std::size_t k = 0; k < disposition.avertissements.size(); ++k) {
      const bool remplace = remplacee && disposition.entrees[k] == remplacee;
      if (!remplace && disposition.avertissements[k].ligne <= jusqua) {
        tous.push_back(disposition.avertissements[k]);
      }
    }
    std::stable_sort(tous.begin(), tous.end(), [](const Avertissement& a, const Avertissement& b) {
      return a.ligne < b.ligne;
    });
    for (const Avertissement& avertissement : tous) {
      avertir(avertissement);
    }
  };
  const std::size_t partout = std::numeric_limits<std::size_t>::max();
  // A source that ended early: after the first line of the format out of
  // place, every line is shifted, and what is said of them only repeats it.
  const auto premierDecalage = [&]() {
    disposition.terminer();
    return disposition.avertissements.empty() ? partout : disposition.avertissements[0].ligne;
  };
  const auto echouer = [&](const std::string& raison) {
    signalerSource(std::nullopt, premierDecalage());
    return echec(mots, raison);
  };
  // A section without its ORG line: a directive word near ORG may say why,
  // and what follows it was never meant as directive lines.
  const auto sansOrg = [&]() {
    const std::optional<Avertissement> org = orgManque(constructeur);
    if (org) {
      avertissements.push_back(*org);
    }
    signalerSource(std::nullopt, std::min(org ? org->ligne : partout, premierDecalage()));
    return echec(mots, "ended inside the DIRECTIVES section, before the ORG line");
  };
  const auto sansStop = [&](const std::string& raison) {
    const std::optional<Explication> mieux = stopManque(instructions, lignesInstructions);
    if (!mieux || mots.erreur() != 0) {
      return echouer(raison);
    }
    signalerSource(mieux->entree, premierDecalage());
    signaler(std::string(nomSource) + ":" + std::to_string(mieux->avertissement.ligne) + ": " +
             mieux->avertissement.texte);
    return false;
  };

  if (!mots.lire(bufferuseless)) {
    return echec(mots, "the source holds no word");
  }
  disposition.debut(mots.ligne());
  disposition.fin(mots.ligne(), "", std::nullopt);
  if (bufferuseless != "DIRECTIVES" && presqueEgal(bufferuseless, "DIRECTIVES")) {
    const char* casse =
        differeParCasse(bufferuseless, "DIRECTIVES") ? " (keywords are upper case)" : "";
    avertissements.push_back(
        {mots.ligne(), echapper(bufferuseless) + " is not DIRECTIVES" + casse +
                           ", so the source has no DIRECTIVES section and its words are read "
                           "as instruction lines"});
  }
  sortieStandard() << bufferuseless << '\n';
  // The echo line shows at once, however long the rest of the source takes.
  sortieStandard().vider();
  do {
    if (bufferuseless == "DIRECTIVES"sv) {
      while (!fin) {
        LignesDirective lignes;
        if (!mots.lire(bufferNomRegistre)) {
          return sansOrg();
        }
        lignes.nom = mots.ligne();
        disposition.debut(lignes.nom);
        if (!mots.lire(bufferNomDirective)) {
          return sansOrg();
        }
        lignes.instruction = mots.ligne();
        if (bufferNomDirective != "ORG"sv) {
          if (!mots.lire(bufferAdresse)) {
            return sansOrg();
          }
          lignes.adresse = mots.ligne();
          // The texts of the warnings are made only when one may be said: a
          // sound line on one source line needs none.
          const bool etalee = lignes.nom < lignes.adresse;
          const bool sain = nombreSain(bufferAdresse, 16);
          std::string texte;
          if (etalee || !sain) {
            texte = ligneDirective(bufferNomRegistre, bufferNomDirective, bufferAdresse);
          }
          if (!sain) {
            avertissements.push_back({lignes.adresse, avisNombre(texte, bufferAdresse, 16)});
          }
          disposition.fin(lignes.adresse,
                          etalee ? "directive line " + texte + " starts on line " +
                                       std::to_string(lignes.nom) + " and ends on line " +
                                       std::to_string(lignes.adresse) + "; is a word missing?"
                                 : std::string(),
                          std::nullopt);
          Directive ultratemp(bufferNomRegistre, bufferNomDirective, bufferAdresse);
          constructeur.ajouter(std::move(ultratemp), lignes);
        } else {
          if (!mots.lire(argument)) {
            return echouer("ended on the ORG line, before the origin");
          }
          const std::string texte = ligneDirective(bufferNomRegistre, bufferNomDirective, argument);
          const std::string avis = avisNombre(texte, argument, 32);
          if (!avis.empty()) {
            avertissements.push_back({mots.ligne(), avis});
          }
          disposition.fin(mots.ligne(),
                          "the ORG line " + texte + " starts on line " +
                              std::to_string(lignes.nom) + " and ends on line " +
                              std::to_string(mots.ligne()) + "; is a word missing?",
                          std::nullopt);
          ORG = convertirDecimal(argument);
          fin = true;
        }
      }
      bufferuseless = " ";
    }
    if (bufferNomDirective == "ORG"sv) {
      sortieStandard() << '\n';
      if (!mots.lire(nomInstruction)) {
        return echouer("ended after the ORG line, before the program header");
      }
      disposition.debut(mots.ligne());
      disposition.fin(mots.ligne(), "", std::nullopt);
      instructions.push_back(Instruction(nomInstruction, " "));
      lignesInstructions.push_back({LignesInstruction::compacter(mots.ligne()), 0, true});
      bufferNomDirective = " ";
      // A STOP header ends the program there.
      sortie = nomInstruction == "STOP"sv;
    } else {
      std::string_view mot;
      if (!mots.lire(mot)) {
        return sansStop("ended before the STOP instruction");
      }
      // The next read may refill the buffer: the reader keeps the word.
      mots.retenir(mot);
      std::string_view nom = mot;
      const std::size_t ligneNom = mots.ligne();
      std::size_t ligneArgument = 0;
      disposition.debut(ligneNom);
      if (nom == "STOP"sv) {
        sortie = true;
      }
      // STOP as the very last word is a complete source: its operand is
      // never used.
      const bool operandeLu = mots.lire(mot);
      nom = mots.retenu();
      if (operandeLu) {
        ligneArgument = mots.ligne();
        // The text is made only for an operand on a later line: most are not.
        disposition.fin(ligneArgument,
                        ligneArgument == ligneNom
                            ? std::string()
                            : echapper(nom) + " on line " + std::to_string(ligneNom) +
                                  " takes its operand from line " + std::to_string(ligneArgument) +
                                  " (" + echapper(mot) + "); is an operand missing?",
                        instructions.size());
        dernierOperande = instructions.size();
        instructions.emplace_back(nom, mot);
      } else if (!sortie || mots.erreur() != 0) {
        return sansStop(echapper(nom) + " has no operand");
      } else {
        // That STOP keeps the operand read before it.
        const std::string precedent = dernierOperande < instructions.size()
                                          ? instructions[dernierOperande].retournearg()
                                          : argument;
        instructions.emplace_back(nom, precedent);
      }
      lignesInstructions.push_back({LignesInstruction::compacter(ligneNom),
                                    LignesInstruction::compacter(ligneArgument), false});
    }
  } while (!sortie);
  signalerSource(std::nullopt, partout);
  return true;
}

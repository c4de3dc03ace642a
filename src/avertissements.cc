#include "avertissements.h"

#include <cstdint>

#include "conversion.h"
#include "memoire.h"
#include "sortie.h"

namespace {

const char* const mnemoniques[] = {"SET", "ADD", "LDA", "STA", "DUMP", "STOP"};

char minuscule(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool egauxSansCasse(char a, char b) {
  return minuscule(a) == minuscule(b);
}

// Case aside, `long_` is `court` with one letter added.
bool uneLettreEnPlus(std::string_view court, std::string_view long_) {
  std::size_t i = 0;
  while (i < court.size() && egauxSansCasse(court[i], long_[i])) {
    ++i;
  }
  for (std::size_t j = i; j < court.size(); ++j) {
    if (!egauxSansCasse(court[j], long_[j + 1])) {
      return false;
    }
  }
  return true;
}

// The parts of a number text, as the machine's decimal reading sees them.
struct Decoupe {
  bool negatif = false;
  // Sign and digits, the part the machine reads.
  std::size_t longueurNombre = 0;
  bool chiffres = false;
  // The value of the digits, held at 2^32 once past it: enough to tell
  // whether it fits in 32 bits.
  std::uint64_t valeur = 0;
};

Decoupe decouper(std::string_view texte) {
  Decoupe decoupe;
  std::size_t i = 0;
  if (i < texte.size() && (texte[i] == '+' || texte[i] == '-')) {
    decoupe.negatif = texte[i] == '-';
    ++i;
  }
  constexpr std::uint64_t plafond = std::uint64_t{1} << 32;
  for (; i < texte.size() && texte[i] >= '0' && texte[i] <= '9'; ++i) {
    decoupe.chiffres = true;
    decoupe.valeur = decoupe.valeur * 10u + static_cast<std::uint64_t>(texte[i] - '0');
    if (decoupe.valeur > plafond) {
      decoupe.valeur = plafond;
    }
  }
  decoupe.longueurNombre = i;
  return decoupe;
}

bool tient(const Decoupe& decoupe, int bits) {
  const std::uint64_t limite = std::uint64_t{1} << (bits - 1);
  return decoupe.negatif ? decoupe.valeur <= limite : decoupe.valeur < limite;
}

std::string mnemoniqueVoisin(const std::string& nom) {
  for (const char* mnemonique : mnemoniques) {
    if (differeParCasse(nom, mnemonique)) {
      return mnemonique;
    }
  }
  return "";
}

// An instruction line as a warning quotes it.
std::string contexte(const std::string& nom, const std::string& argument) {
  return nom + " " + echapper(argument);
}

void verifierSet(const std::string& argument, std::size_t ligne,
                 std::vector<Avertissement>& avertissements) {
  const std::string_view reste = std::string_view(argument).substr(argument.empty() ? 0 : 1);
  if (!argument.empty() && argument[0] == '#') {
    // Most steps are sound: their check makes no text.
    if (nombreSain(reste, 16)) {
      return;
    }
    const std::string avis = avisNombre(contexte("SET", argument), reste, 16);
    if (!avis.empty()) {
      avertissements.push_back({ligne, avis});
    }
    return;
  }
  const std::int16_t charge = versSigne16(convertirDecimal(reste));
  std::string conseil = "write # and a number, as in SET #42";
  if (estEcritureDecimale(argument)) {
    conseil = "write SET #" + echapper(argument);
  } else if (estEcritureDecimale(reste)) {
    conseil = "write SET #" + echapper(reste);
  }
  avertissements.push_back({ligne, contexte("SET", argument) + " loads " + std::to_string(charge) +
                                       ": the first character is dropped; " + conseil});
}

void verifierAdd(const std::string& argument, std::size_t ligne,
                 std::vector<Avertissement>& avertissements) {
  if (argument.size() > 1 && argument[0] == '#' &&
      estEcritureDecimale(std::string_view(argument).substr(1))) {
    avertissements.push_back({ligne, contexte("ADD", argument) +
                                         " adds 0: ADD takes a bare number; write ADD " +
                                         echapper(argument.substr(1))});
    return;
  }
  if (nombreSain(argument, 16)) {
    return;
  }
  const std::string avis = avisNombre(contexte("ADD", argument), argument, 16);
  if (!avis.empty()) {
    avertissements.push_back({ligne, avis});
  }
}

void verifierSymbole(const std::string& nom, bool sta, const std::string& argument,
                     std::size_t ligne, const TableDirectives& directives, const Symbole* symbole,
                     std::vector<Avertissement>& avertissements) {
  if (symbole == nullptr) {
    std::string texte = contexte(nom, argument) + ": no directive defines " + echapper(argument) +
                        (sta ? ", so nothing is stored" : ", so D0 is unchanged");
    if (const auto voisin = symboleVoisin(argument, directives)) {
      texte += "; did you mean " + echapper(directives[*voisin].retourneNom()) + ", on line " +
               std::to_string(directives.lignes(*voisin).nom) + "?";
    }
    avertissements.push_back({ligne, texte});
    return;
  }
  if (!sta || !symbole->horsMemoire) {
    return;
  }
  for (const std::int16_t adresse : symbole->valeurs) {
    if (!Memoire::contient(adresse)) {
      avertissements.push_back({ligne, contexte(nom, argument) + ": address " +
                                           std::to_string(adresse) + " is outside memory (0 to " +
                                           std::to_string(Memoire::TAILLE - 1) +
                                           "); nothing stored"});
    }
  }
}

std::string avisEnTete(const std::string& nom) {
  const std::string mot = "the header word is " + echapper(nom) + ", not PROG";
  if (nom == "STOP") {
    return mot + ", so the program ends at its header";
  }
  for (const char* mnemonique : mnemoniques) {
    if (nom == mnemonique) {
      return mot + ", so this step runs " + nom + " with a blank operand; is PROG missing?";
    }
  }
  if (differeParCasse(nom, "PROG")) {
    return mot + " (keywords are upper case); this step does nothing";
  }
  return mot + "; this step does nothing";
}

}  // namespace

void avertir(const Avertissement& avertissement) {
  if (!sortieStandard().bon()) {
    return;
  }
  // One text made at once: a run may have a warning at every step.
  constexpr std::string_view source = "New.asm:";
  constexpr std::string_view genre = ": warning: ";
  const std::string numero = std::to_string(avertissement.ligne);
  std::string ligne;
  ligne.reserve(source.size() + numero.size() + genre.size() + avertissement.texte.size());
  ligne.append(source).append(numero).append(genre).append(avertissement.texte);
  signaler(ligne);
}

std::string defautNombre(std::string_view texte, int bits) {
  if (texte.empty()) {
    return "the number is missing";
  }
  const Decoupe decoupe = decouper(texte);
  const bool suite = decoupe.longueurNombre < texte.size();
  const bool dansLesBornes = decoupe.chiffres && tient(decoupe, bits);
  // Every step of a run checks its number: a sound one costs no text.
  if (decoupe.chiffres && !suite && dansLesBornes) {
    return "";
  }
  const std::string mot = echapper(texte);
  if (!decoupe.chiffres) {
    return mot + " is not a number";
  }
  const std::string horsBornes = " does not fit in " + std::to_string(bits) + " bits";
  if (suite && !dansLesBornes) {
    return mot + " has text after its digits, and " +
           echapper(texte.substr(0, decoupe.longueurNombre)) + horsBornes;
  }
  if (suite) {
    return mot + " has text after its digits";
  }
  if (!dansLesBornes) {
    return mot + horsBornes;
  }
  return "";
}

bool nombreSain(std::string_view texte, int bits) {
  const Decoupe decoupe = decouper(texte);
  return decoupe.chiffres && decoupe.longueurNombre == texte.size() && tient(decoupe, bits);
}

bool estEcritureDecimale(std::string_view texte) {
  const Decoupe decoupe = decouper(texte);
  return decoupe.chiffres && decoupe.longueurNombre == texte.size();
}

std::string avisNombre(const std::string& contexte, std::string_view texte, int bits) {
  const std::string defaut = defautNombre(texte, bits);
  if (defaut.empty()) {
    return "";
  }
  const std::int32_t valeur = convertirDecimal(texte);
  const std::int32_t lue = bits == 16 ? versSigne16(valeur) : valeur;
  return contexte + ": " + defaut + "; the machine reads it as " + std::to_string(lue);
}

bool differeParCasse(std::string_view mot, std::string_view modele) {
  if (mot.size() != modele.size() || mot == modele) {
    return false;
  }
  for (std::size_t i = 0; i < mot.size(); ++i) {
    if (!egauxSansCasse(mot[i], modele[i])) {
      return false;
    }
  }
  return true;
}

bool presqueEgal(std::string_view mot, std::string_view modele) {
  if (mot == modele) {
    return false;
  }
  if (differeParCasse(mot, modele)) {
    return true;
  }
  const std::string_view court = mot.size() <= modele.size() ? mot : modele;
  const std::string_view long_ = mot.size() <= modele.size() ? modele : mot;
  if (long_.size() < 3 || long_.size() - court.size() > 1) {
    return false;
  }
  if (court.size() < long_.size()) {
    return court.size() >= 2 && uneLettreEnPlus(court, long_);
  }
  std::size_t differences = 0;
  for (std::size_t i = 0; i < court.size(); ++i) {
    differences += egauxSansCasse(court[i], long_[i]) ? 0 : 1;
  }
  return differences == 1;
}

std::optional<std::size_t> symboleVoisin(std::string_view nom, const TableDirectives& directives) {
  std::optional<std::size_t> uneLettre;
  for (std::size_t i = 0; i < directives.taille(); ++i) {
    const std::string& symbole = directives[i].retourneNom();
    if (differeParCasse(nom, symbole)) {
      return i;
    }
    if (!uneLettre && presqueEgal(nom, symbole)) {
      uneLettre = i;
    }
  }
  return uneLettre;
}

std::vector<Avertissement> avertissementsEtape(const Instruction& instruction,
                                               Mnemonique mnemonique,
                                               const LignesInstruction& lignes,
                                               const TableDirectives& directives,
                                               const Symbole* symbole) {
  std::vector<Avertissement> avertissements;
  const std::string& nom = instruction.retournenom();
  if (lignes.enTete) {
    if (mnemonique != Mnemonique::PROG) {
      avertissements.push_back({lignes.nom, avisEnTete(nom)});
    }
    return avertissements;
  }
  const std::string& argument = instruction.retournearg();
  switch (mnemonique) {
    case Mnemonique::SET:
      verifierSet(argument, lignes.argument, avertissements);
      break;
    case Mnemonique::ADD:
      verifierAdd(argument, lignes.argument, avertissements);
      break;
    case Mnemonique::LDA:
    case Mnemonique::STA:
    case Mnemonique::DUMP:
      verifierSymbole(nom, mnemonique == Mnemonique::STA, argument, lignes.argument, directives,
                      symbole, avertissements);
      break;
    case Mnemonique::PROG:
      avertissements.push_back(
          {lignes.nom, "PROG is the header word, not an instruction; this step does nothing"});
      break;
    case Mnemonique::STOP:
      break;
    case Mnemonique::AUTRE: {
      const std::string voisin = mnemoniqueVoisin(nom);
      avertissements.push_back(
          {lignes.nom, voisin.empty()
                           ? echapper(nom) + " is not an instruction; this step does nothing"
                           : echapper(nom) + " is not an instruction (mnemonics are upper case: " +
                                 voisin + ")"});
      break;
    }
  }
  return avertissements;
}

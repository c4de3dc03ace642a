/*
 * Turns folder names into file names that stay distinct when case is ignored. nomsTranscriptions
 * gets a stem from radicalTranscription, adds the extension and tries numbered variants until the
 * key that cleCasse gives is new. The character rules bind the two steps: a letter added to garde
 * needs its fold in majuscule, or two names differing only by its case would both pass as new.
 */
#include "noms_transcriptions.h"

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "utf8.h"

namespace {

// The longest stem made, in bytes, so that a name encoded three bytes a
// byte stays within the 255 characters of a file name.
constexpr std::size_t longueurMax = 200;

// The characters beyond ASCII that are kept: letters whose uppercase
// majuscule knows.
bool garde(char32_t c) {
  // 0xD7 and 0xF7 are the multiplication and division signs, not letters, and 0x3A2 is unassigned.
  return (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7) || c == 0x386 ||
         (c >= 0x388 && c <= 0x38A) || c == 0x38C || (c >= 0x38E && c <= 0x3CE && c != 0x3A2) ||
         (c >= 0x400 && c <= 0x45F);
}

// The simple uppercase of `c`, for ASCII and the characters kept.
char32_t majuscule(char32_t c) {
  const auto entre = [c](char32_t bas, char32_t haut) { return c >= bas && c <= haut; };
  if (entre('a', 'z') || (entre(0xE0, 0xFE) && c != 0xF7)) {
    return c - 0x20;
  }
  switch (c) {
    case 0xFF:
      return 0x178;
    case 0x131:
      return 'I';
    case 0x17F:
      return 'S';
    case 0x3AC:
      return 0x386;
    case 0x3C2:
      return 0x3A3;
    case 0x3CC:
      return 0x38C;
    default:
      break;
  }
  // In these ranges the capital has the even code and its small letter the next one: 0x101 gives
  // 0x100. In the ranges tested next the capital is odd: 0x13A gives 0x139. 0x138 and 0x149 lie
  // between the runs and come out unchanged.
  if (entre(0x100, 0x12F) || entre(0x132, 0x137) || entre(0x14A, 0x177)) {
    return c % 2 == 1 ? c - 1 : c;
  }
  if (entre(0x139, 0x148) || entre(0x179, 0x17E)) {
    return c % 2 == 0 ? c - 1 : c;
  }
  if (entre(0x3AD, 0x3AF)) {
    return c - 0x25;
  }
  if (entre(0x3B1, 0x3CB) || entre(0x430, 0x44F)) {
    return c - 0x20;
  }
  if (entre(0x3CD, 0x3CE)) {
    return c - 0x3F;
  }
  if (entre(0x450, 0x45F)) {
    return c - 0x50;
  }
  return c;
}

void ajouterUtf8(std::string& texte, char32_t c) {
  if (c < 0x80) {
    texte += static_cast<char>(c);
  } else if (c < 0x800) {
    texte += static_cast<char>(0xC0 | (c >> 6));
    texte += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    texte += static_cast<char>(0xE0 | (c >> 12));
    texte += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    texte += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// `%` is refused because it opens an escape: a folder named %41 gives %2541, which cannot be taken
// for an encoded byte.
bool asciiGarde(unsigned char c) {
  static constexpr std::string_view interdits = "<>:\"/\\|?*%";
  return c >= 0x20 && c < 0x7F && interdits.find(static_cast<char>(c)) == std::string_view::npos;
}

// True when Windows takes `stem` for a device's name.
bool reserve(std::string_view radical) {
  // Only what stands before the first dot counts, less its trailing spaces: `nul .tar` is compared
  // as NUL.
  radical = radical.substr(0, radical.find('.'));
  while (!radical.empty() && radical.back() == ' ') {
    radical.remove_suffix(1);
  }
  std::string haut;
  for (char c : radical) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
    haut += static_cast<char>(majuscule(static_cast<unsigned char>(c)));
  }
  static constexpr std::array<std::string_view, 6> noms = {"CON", "PRN",    "AUX",
                                                           "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view nom : noms) {
    if (haut == nom) {
      return true;
    }
  }
  return haut.size() == 4 && (haut.compare(0, 3, "COM") == 0 || haut.compare(0, 3, "LPT") == 0) &&
         haut[3] >= '1' && haut[3] <= '9';
}

}  // namespace

std::string radicalTranscription(std::string_view dossier) {
  std::string radical;
  std::size_t i = 0;
  while (i < dossier.size()) {
    const auto octet = static_cast<unsigned char>(dossier[i]);
    // The next unit: a character kept, or its bytes encoded.
    std::string unite;
    std::size_t longueur = 1;
    if (asciiGarde(octet)) {
      unite = static_cast<char>(octet);
    } else {
      bool garder = false;
      if (octet >= 0x80) {
        const SequenceUtf8 sequence = sequenceUtf8(dossier.substr(i));
        longueur = sequence.longueur;
        garder = sequence.valide && garde(sequence.point);
      }
      if (garder) {
        unite = std::string(dossier.substr(i, longueur));
      } else {
        static constexpr char chiffres[] = "0123456789ABCDEF";
        for (std::size_t j = i; j < i + longueur; ++j) {
          const auto b = static_cast<unsigned char>(dossier[j]);
          unite += '%';
          unite += chiffres[b >> 4];
          unite += chiffres[b & 0xF];
        }
      }
    }
    // The cut falls between units, so that neither a character kept nor a %XX group is split.
    // Names that agree up to the cut get the same stem, and nomsTranscriptions tells them apart.
    if (radical.size() + unite.size() > longueurMax) {
      break;
    }
    radical += unite;
    i += longueur;
  }
  // Tested after the cut, which can itself leave a reserved stem: CON, 197 spaces and an x lose
  // the x and would be read as CON.
  if (reserve(radical)) {
    radical.insert(0, 1, '_');
  }
  return radical;
}

std::string cleCasse(std::string_view nom) {
  std::string cle;
  std::size_t i = 0;
  while (i < nom.size()) {
    const auto octet = static_cast<unsigned char>(nom[i]);
    if (octet < 0x80) {
      ajouterUtf8(cle, majuscule(octet));
      ++i;
      continue;
    }
    const SequenceUtf8 sequence = sequenceUtf8(nom.substr(i));
    if (sequence.valide && garde(sequence.point)) {
      ajouterUtf8(cle, majuscule(sequence.point));
    } else {
      cle.append(nom.substr(i, sequence.longueur));
    }
    i += sequence.longueur;
  }
  return cle;
}

std::vector<std::string> nomsTranscriptions(const std::vector<std::string>& dossiers) {
  std::vector<std::string> noms;
  std::set<std::string> pris;
  for (const std::string& dossier : dossiers) {
    const std::string radical = radicalTranscription(dossier);
    std::string nom = radical + ".txt";
    // insert both tests and reserves the key. Numbered names are tested too, as an earlier one may
    // hold the key: Ana, ana and ANA give Ana.txt, ana~2.txt and ANA~3.txt.
    for (unsigned n = 2; !pris.insert(cleCasse(nom)).second; ++n) {
      nom = radical + '~' + std::to_string(n) + ".txt";
    }
    noms.push_back(std::move(nom));
  }
  return noms;
}

/*
 * Turns the raw bytes of a source into the text handed to the reader of words, detecting a leading
 * byte order mark and converting UTF-16 to UTF-8. The first call to lire settles the encoding;
 * later calls either pass bytes straight through or go through lireUtf16, which decodes from a
 * read-ahead buffer. Bytes that do not fit the caller's buffer wait in enAttente and go out before
 * anything else. The end of the source and its error are kept in finSource and erreurSource, so
 * later calls report the same outcome without reading again.
 */
#include "codage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

struct MarqueConnue {
  unsigned char octets[3];
  std::size_t longueur;
  Codage codage;
};

// The two-byte marks carry a filler third byte, which longueur keeps out of the comparison.
constexpr MarqueConnue marquesConnues[] = {
    {{0xEF, 0xBB, 0xBF}, 3, Codage::UTF8},
    {{0xFF, 0xFE, 0}, 2, Codage::UTF16LE},
    {{0xFE, 0xFF, 0}, 2, Codage::UTF16BE},
};

// The longest mark.
constexpr std::size_t longueurMarqueMax = 3;

// The UTF-16 read ahead of the text handed out.
constexpr std::size_t tailleEntree = 1 << 15;

bool estSurrogat(std::uint16_t unite) {
  return unite >= 0xD800 && unite <= 0xDFFF;
}

bool estSurrogatHaut(std::uint16_t unite) {
  return unite >= 0xD800 && unite <= 0xDBFF;
}

bool estSurrogatBas(std::uint16_t unite) {
  return unite >= 0xDC00 && unite <= 0xDFFF;
}

}  // namespace

// An empty result asks for more bytes: EF BB may still become the UTF-8 mark, so it is undecided
// until a third byte or `fin` settles it. With `fin` set there is always an answer, which is what
// ends the loop in lire.
std::optional<Marque> reconnaitreMarque(const unsigned char* octets, std::size_t n, bool fin) {
  bool encorePossible = false;
  for (const MarqueConnue& marque : marquesConnues) {
    const std::size_t comparables = std::min(n, marque.longueur);
    if (comparables > 0 && std::memcmp(octets, marque.octets, comparables) != 0) {
      continue;
    }
    if (n >= marque.longueur) {
      return Marque{marque.codage, marque.longueur};
    }
    encorePossible = true;
  }
  if (encorePossible && !fin) {
    return std::nullopt;
  }
  return Marque{Codage::SANS_MARQUE, 0};
}

Decodage::Decodage(const LectureOctets& brute) : brute(brute) {}

// Judges by the first four bytes of an unmarked source: 41 00 42 00 looks little-endian, 00 41 00
// 42 big-endian. With fewer than four bytes it does not guess.
Codage Decodage::ressemblance() const {
  if (codageSource != Codage::SANS_MARQUE || nombrePremiers < 4) {
    return Codage::SANS_MARQUE;
  }
  const auto ascii = [](unsigned char octet) { return octet != 0 && octet < 0x80; };
  const unsigned char* p = premiers;
  if (ascii(p[0]) && p[1] == 0 && ascii(p[2]) && p[3] == 0) {
    return Codage::UTF16LE;
  }
  if (p[0] == 0 && ascii(p[1]) && p[2] == 0 && ascii(p[3])) {
    return Codage::UTF16BE;
  }
  return Codage::SANS_MARQUE;
}

std::size_t Decodage::lire(char* octets, std::size_t n, int& erreur) {
  // Nothing asked for is no end of the source.
  if (n == 0) {
    return 0;
  }
  if (!marqueLue) {
    marqueLue = true;
    std::optional<Marque> marque;
    // A read may give a single byte, hence the loop. Three bytes decide every mark, so the size
    // asked for stays above zero.
    while (!(marque = reconnaitreMarque(premiers, nombrePremiers, finSource))) {
      int echec = 0;
      const std::size_t lus = brute(reinterpret_cast<char*>(premiers) + nombrePremiers,
                                    longueurMarqueMax - nombrePremiers, echec);
      nombrePremiers += lus;
      if (echec != 0 || lus == 0) {
        erreurSource = echec;
        finSource = true;
      }
    }
    codageSource = marque->codage;
    // Bytes read past the mark are already text and must be kept: FF FE 41 leaves one byte, the
    // first half of a UTF-16 unit.
    const std::size_t apres = nombrePremiers - marque->longueur;
    if (codageSource == Codage::UTF16LE || codageSource == Codage::UTF16BE) {
      entree.reset(new char[tailleEntree]);
      std::memcpy(entree.get(), premiers + marque->longueur, apres);
      finEntree = apres;
    } else {
      std::memcpy(enAttente, premiers + marque->longueur, apres);
      finAttente = apres;
      if (codageSource == Codage::SANS_MARQUE) {
        nulVu = std::memchr(premiers, 0, nombrePremiers) != nullptr;
      }
    }
  }
  if (entree) {
    return lireUtf16(octets, n, erreur);
  }
  // The bytes are the text: they come straight from the source.
  const std::size_t faits = viderAttente(octets, n);
  if (faits > 0 || finSource) {
    // The error is held back until the waiting bytes are all out, so that text read before a
    // failure is not lost.
    if (debutAttente == finAttente) {
      erreur = erreurSource;
    }
    return faits;
  }
  int echec = 0;
  const std::size_t lus = brute(octets, n, echec);
  if (echec != 0 || lus == 0) {
    erreurSource = echec;
    finSource = true;
    erreur = echec;
  }
  if (codageSource == Codage::SANS_MARQUE) {
    // Completes the sample that ressemblance needs, since the search for a mark stops at three
    // bytes or fewer.
    if (nombrePremiers < 4) {
      const std::size_t pris = std::min(lus, 4 - nombrePremiers);
      std::memcpy(premiers + nombrePremiers, octets, pris);
      nombrePremiers += pris;
    }
    if (!nulVu) {
      nulVu = std::memchr(octets, 0, lus) != nullptr;
    }
  }
  return lus;
}

std::size_t Decodage::lireUtf16(char* octets, std::size_t n, int& erreur) {
  std::size_t faits = viderAttente(octets, n);
  const bool petitBout = codageSource == Codage::UTF16LE;
  const auto uniteEn = [this, petitBout](std::size_t i) {
    const unsigned char a = static_cast<unsigned char>(entree[i]);
    const unsigned char b = static_cast<unsigned char>(entree[i + 1]);
    return static_cast<std::uint16_t>(petitBout ? a | b << 8 : a << 8 | b);
  };
  // A waiting byte means the caller's buffer is full; decoding another character would overwrite
  // it in enAttente.
  while (faits < n && debutAttente == finAttente) {
    const std::size_t reste = finEntree - debutEntree;
    // Four bytes hold any character; two are enough unless they are a high surrogate, whose other
    // half must be there before it is decoded.
    const bool entier = reste >= 4 || (reste >= 2 && !estSurrogatHaut(uniteEn(debutEntree)));
    if (!entier) {
      if (!finSource) {
        // What is decoded is handed out before the source is read again,
        // so that a pipe's text is read as soon as it comes.
        if (faits > 0) {
          break;
        }
        remplirEntree();
        continue;
      }
      // A failed read takes precedence: bytes it left incomplete are not reported as a flaw of the
      // encoding.
      if (reste == 0 || erreurSource != 0) {
        erreur = erreurSource;
        break;
      }
      if (reste >= 2) {
        constaterDefaut(DefautUtf16::SURROGAT_ISOLE, uniteEn(debutEntree));
      } else {
        constaterDefaut(DefautUtf16::OCTET_FINAL_IMPAIR, 0);
      }
      erreur = erreurSource;
      break;
    }
    const std::uint16_t premiere = uniteEn(debutEntree);
    std::uint32_t point = premiere;
    std::size_t longueur = 2;
    if (estSurrogat(premiere)) {
      // A low surrogate coming first gets 0 as its partner, which fails the next test like a high
      // one without its low half.
      const std::uint16_t seconde = estSurrogatHaut(premiere) ? uniteEn(debutEntree + 2) : 0;
      if (!estSurrogatBas(seconde)) {
        constaterDefaut(DefautUtf16::SURROGAT_ISOLE, premiere);
        erreur = erreurSource;
        break;
      }
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      point = 0x10000 + ((static_cast<std::uint32_t>(premiere) - 0xD800) << 10) +
              (static_cast<std::uint32_t>(seconde) - 0xDC00);
      longueur = 4;
    }
    debutEntree += longueur;
    faits += ecrireUtf8(point, octets + faits, n - faits);
  }
  return faits;
}

// Moves the undecoded tail, under four bytes when lireUtf16 calls, to the front so that a split
// character joins its next bytes. This also leaves room to read; a request for zero bytes would
// pass for the end of the source.
void Decodage::remplirEntree() {
  const std::size_t reste = finEntree - debutEntree;
  std::memmove(entree.get(), entree.get() + debutEntree, reste);
  debutEntree = 0;
  finEntree = reste;
  int echec = 0;
  const std::size_t lus = brute(entree.get() + reste, tailleEntree - reste, echec);
  finEntree += lus;
  if (echec != 0 || lus == 0) {
    erreurSource = echec;
    finSource = true;
  }
}

std::size_t Decodage::viderAttente(char* octets, std::size_t n) {
  const std::size_t pris = std::min(n, finAttente - debutAttente);
  std::memcpy(octets, enAttente + debutAttente, pris);
  debutAttente += pris;
  if (debutAttente == finAttente) {
    debutAttente = finAttente = 0;
  }
  return pris;
}

// Needs enAttente empty, as it refills it from the start. With one byte of room, U+20AC gives out
// E2 and leaves 82 AC waiting.
std::size_t Decodage::ecrireUtf8(std::uint32_t point, char* octets, std::size_t n) {
  char utf8[4];
  std::size_t longueur;
  if (point < 0x80) {
    utf8[0] = static_cast<char>(point);
    longueur = 1;
  } else if (point < 0x800) {
    utf8[0] = static_cast<char>(0xC0 | point >> 6);
    utf8[1] = static_cast<char>(0x80 | (point & 0x3F));
    longueur = 2;
  } else if (point < 0x10000) {
    utf8[0] = static_cast<char>(0xE0 | point >> 12);
    utf8[1] = static_cast<char>(0x80 | (point >> 6 & 0x3F));
    utf8[2] = static_cast<char>(0x80 | (point & 0x3F));
    longueur = 3;
  } else {
    utf8[0] = static_cast<char>(0xF0 | point >> 18);
    utf8[1] = static_cast<char>(0x80 | (point >> 12 & 0x3F));
    utf8[2] = static_cast<char>(0x80 | (point >> 6 & 0x3F));
    utf8[3] = static_cast<char>(0x80 | (point & 0x3F));
    longueur = 4;
  }
  // Counts the waiting bytes too, so places follow the text decoded rather than the text handed
  // out.
  ecrits += longueur;
  if (point == '\n') {
    ++lignesFinies;
    debutLigne = ecrits;
  }
  const std::size_t directs = std::min(n, longueur);
  std::memcpy(octets, utf8, directs);
  std::memcpy(enAttente, utf8 + directs, longueur - directs);
  debutAttente = 0;
  finAttente = longueur - directs;
  return directs;
}

// The place is that of the character that would have come next, its column counted in UTF-8 bytes:
// after a line feed and one two-byte character, column 3.
void Decodage::constaterDefaut(DefautUtf16 defaut, std::uint16_t uniteFautive) {
  defautVu = defaut;
  ligneDefaut = lignesFinies + 1;
  colonneDefaut = ecrits - debutLigne + 1;
  unite = uniteFautive;
  // Nothing after the flaw is text.
  debutEntree = finEntree;
  finSource = true;
  // Kept as the source's error, so every later call ends with it too.
  erreurSource = EILSEQ;
}

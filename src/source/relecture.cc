/*
 * Reads chosen lines of a source again, for excerpts around a word. relire has allerA bring the
 * reader to the start of the line, then gathers the bytes near the word. allerA moves forward from
 * newline to newline and goes back through revenirA, which restarts from a position that remplir
 * noted before a read. ligne and colonne describe the byte at position, so all three must move
 * together.
 */
#include "relecture.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The columns kept on each side of the word's first byte: more than an
// excerpt shows, so that it can be cut where it should be.
constexpr std::size_t margeRelue = 2 * largeurExtrait;

}  // namespace

SourceRelisible sourceRelisibleTexte(std::string texte) {
  struct Etat {
    std::string texte;
    std::size_t position = 0;
  };
  // The three functions share this one state, so that going back to a mark moves the position the
  // next read starts from.
  const auto etat = std::make_shared<Etat>();
  etat->texte = std::move(texte);
  return SourceRelisible{[etat](char* octets, std::size_t n, int&) {
                           const std::size_t lus = std::min(n, etat->texte.size() - etat->position);
                           std::memcpy(octets, etat->texte.data() + etat->position, lus);
                           etat->position += lus;
                           return lus;
                         },
                         [etat] { return static_cast<std::uint64_t>(etat->position); },
                         [etat](std::uint64_t marque) {
                           // A mark equal to the size is the end of the text and is accepted; a
                           // larger one would make the subtraction in the read wrap around.
                           if (marque > etat->texte.size()) {
                             return false;
                           }
                           etat->position = static_cast<std::size_t>(marque);
                           return true;
                         }};
}

Relecture::Relecture(SourceRelisible source, std::size_t tailleTampon)
    : source(std::move(source)), taille(std::max<std::size_t>(tailleTampon, 1)) {}

bool Relecture::remplir() {
  if (fini) {
    return false;
  }
  // The buffer grows from a page to its full size as it fills, so that a
  // small source costs a small one.
  if (!tampon || (remplis == utilise && utilise < taille)) {
    utilise = tampon ? std::min(taille, 2 * utilise) : std::min<std::size_t>(taille, 1 << 12);
    tampon.reset(new char[utilise]);
  }
  // A note only past the last one: going back and forth adds none.
  if (reperes.empty() || reperes.back().ligne < ligne ||
      (reperes.back().ligne == ligne && reperes.back().colonne < colonne)) {
    // The mark is taken before the read, so that it matches ligne and colonne, the place of the
    // first byte to come.
    reperes.push_back({source.marque(), ligne, colonne});
  }
  int erreur = 0;
  remplis = source.lire(tampon.get(), utilise, erreur);
  position = 0;
  debutLigne = 0;
  debutDansTampon = colonne == 1;
  if (remplis == 0) {
    fini = true;
    return false;
  }
  return true;
}

bool Relecture::revenirA(std::size_t numero) {
  // The last note at or before the start of that line.
  auto repere = std::find_if(reperes.rbegin(), reperes.rend(), [numero](const Repere& r) {
    return r.ligne < numero || (r.ligne == numero && r.colonne == 1);
  });
  if (repere == reperes.rend() || !source.revenir(repere->marque)) {
    return false;
  }
  ligne = repere->ligne;
  colonne = repere->colonne;
  position = 0;
  remplis = 0;
  fini = false;
  debutDansTampon = false;
  return true;
}

bool Relecture::allerA(std::size_t numero) {
  if (numero < ligne || (numero == ligne && colonne != 1)) {
    // When the line's first byte is still in the buffer, moving position back is enough.
    if (numero == ligne && debutDansTampon) {
      position = debutLigne;
      colonne = 1;
    } else if (!revenirA(numero)) {
      return false;
    }
  }
  while (ligne < numero) {
    if (position == remplis && !remplir()) {
      return false;
    }
    const char* debut = tampon.get() + position;
    const void* fin = std::memchr(debut, '\n', remplis - position);
    if (fin == nullptr) {
      colonne += remplis - position;
      position = remplis;
      continue;
    }
    position += static_cast<std::size_t>(static_cast<const char*>(fin) - debut) + 1;
    ++ligne;
    colonne = 1;
    debutLigne = position;
    debutDansTampon = true;
  }
  return true;
}

bool Relecture::relire(std::size_t numero, std::size_t colonneMot, LigneRelue& resultat) {
  if (numero == 0 || !allerA(numero)) {
    return false;
  }
  // The columns kept: [garderDe, garderA).
  const std::size_t garderDe = colonneMot > margeRelue ? colonneMot - margeRelue : 1;
  // With a margin of 100, a word at column 250 keeps columns 150 to 349 and is given column 101 of
  // the excerpt.
  const std::size_t garderA = std::max<std::size_t>(colonneMot, 1) + margeRelue;
  morceau.clear();
  bool coupeeApres = false;
  for (;;) {
    if (position == remplis && !remplir()) {
      break;
    }
    const char* debut = tampon.get() + position;
    const void* fin = std::memchr(debut, '\n', remplis - position);
    std::size_t n = fin != nullptr ? static_cast<std::size_t>(static_cast<const char*>(fin) - debut)
                                   : remplis - position;
    bool finLigne = fin != nullptr;
    // A line whose newline stands exactly at garderA is not cut; one more byte before it makes it
    // so.
    if (colonne + n > garderA) {
      n = garderA - colonne;
      coupeeApres = true;
      finLigne = true;
    }
    const std::size_t saut = colonne < garderDe ? std::min(n, garderDe - colonne) : 0;
    morceau.append(debut + saut, n - saut);
    position += n;
    colonne += n;
    if (finLigne) {
      break;
    }
  }
  // The carriage return of a CRLF ending is dropped, but after a cut the last byte kept is inside
  // the line.
  if (!coupeeApres && !morceau.empty() && morceau.back() == '\r') {
    morceau.pop_back();
  }
  resultat.octets = morceau;
  resultat.colonne = colonneMot == 0 ? 0 : colonneMot - garderDe + 1;
  resultat.coupeeAvant = garderDe > 1;
  resultat.coupeeApres = coupeeApres;
  return true;
}

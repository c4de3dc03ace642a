// The words of a source, one by one: the bytes between white space, taken
// from wherever the source's bytes come from, with the place where each word
// stands, for the diagnostics.
//
// The reader fills a buffer of its own from the source and hands out views
// into it, so that most words are never copied here; a word that spans two
// fills of the buffer is gathered in a string of the reader's. The buffer
// lives on the heap: its size is the caller's choice, small in the tests
// that cross its refills.
#ifndef SIMULATEUR_LECTEUR_MOTS_H
#define SIMULATEUR_LECTEUR_MOTS_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "conversion.h"
#include "place.h"

// Where the reader takes the source's bytes from: puts up to `n` bytes at
// `octets` and gives how many, 0 at the end of the source. A failed read
// sets `erreur` to its errno value; the bytes it gives before are kept.
// EINTR is a read cut short by a request to stop the run.
using LectureOctets = std::function<std::size_t(char* octets, std::size_t n, int& erreur)>;

// The bytes of `texte`, as a source.
LectureOctets sourceTexte(std::string texte);

class LecteurMots {
 public:
  static constexpr std::size_t TAILLE_TAMPON = 1 << 16;

  // Reads `source`, which must outlive the reader, `tailleTampon` bytes at a
  // time (at least one).
  explicit LecteurMots(const LectureOctets& source, std::size_t tailleTampon = TAILLE_TAMPON);

  // Reads the next word into `mot`; at the end of the input returns false
  // and leaves `mot` as it was.
  bool lire(std::string& mot);

  // As above, the word seen where it lies. The view is valid until the next
  // read. Inline for a word that lies whole in the buffer, as most do.
  bool lire(std::string_view& mot) {
    if (!sauterBlancs()) {
      return false;
    }
    ligneDernierMot = lignesFinies + 1;
    colonneDernierMot = avantTampon + debut - debutLigne + 1;
    motLu = true;
    const std::size_t fin = finDuMot(debut);
    if (fin == remplis) {
      return lireAuDela(mot);
    }
    mot = std::string_view(tampon.get() + debut, fin - debut);
    debut = fin;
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

  // The place of the last word read; before any word, the line of the
  // input's end and no column.
  Place place() const { return {ligne(), motLu ? colonneDernierMot : 0}; }

  // The errno of a failed read, or 0 when the input simply ended.
  int erreur() const { return erreurLecture; }

 private:
  // Skips the white space before the next word; false at the end of the
  // input.
  bool sauterBlancs() { return sauterBlancsDuTampon() || sauterBlancsApresRemplissage(); }
  // Skips the white space left in the buffer; false when it ends there.
  bool sauterBlancsDuTampon() {
    while (debut < remplis && estBlanc(static_cast<unsigned char>(tampon[debut]))) {
      if (tampon[debut] == '\n') {
        ++lignesFinies;
        ligneOuverte = false;
        debutLigne = avantTampon + debut + 1;
      } else {
        ligneOuverte = true;
      }
      ++debut;
    }
    if (debut < remplis) {
      ligneOuverte = true;
      return true;
    }
    return false;
  }
  bool sauterBlancsApresRemplissage();
  // The word that begins at `debut` runs to the end of the buffer, and maybe
  // on into the next fills: it is gathered in `morceaux`.
  bool lireAuDela(std::string_view& mot);
  bool remplir();
  // The first byte at or after `fin` that ends a word, within the buffer.
  std::size_t finDuMot(std::size_t fin) const {
    while (fin < remplis && !estBlanc(static_cast<unsigned char>(tampon[fin]))) {
      ++fin;
    }
    return fin;
  }
  // The buffer or `morceaux` is about to be written over: the word kept by
  // retenir moves to a string of its own.
  void proteger();

  const LectureOctets& source;
  std::size_t taille;
  std::unique_ptr<char[]> tampon;
  std::string morceaux;
  std::string_view garde;
  std::string copieGarde;
  std::size_t debut = 0;
  std::size_t remplis = 0;
  // The bytes of the source before the buffer's first, and the source's
  // offset where the current line begins: the column of a word is its
  // offset from there.
  std::size_t avantTampon = 0;
  std::size_t debutLigne = 0;
  std::size_t lignesFinies = 0;
  bool ligneOuverte = false;
  std::size_t ligneDernierMot = 0;
  std::size_t colonneDernierMot = 0;
  bool motLu = false;
  int erreurLecture = 0;
  // The source ended or failed: it is not read again.
  bool fini = false;
};

#endif

/*
 * Puts a decoding in front of a byte source while keeping its three functions. The first call of
 * any of them looks at the leading bytes and settles the path for good: calls then go straight to
 * the byte source, or through a decoder for UTF-16. Marks change meaning with that path: the byte
 * source's own marks in the first case, the count of decoded bytes handed out in the second. The
 * three closures own one shared object, so a read through one moves the position that the others
 * see.
 */
#include "relecture_decodee.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "codage.h"

namespace {

class TexteRelu {
 public:
  explicit TexteRelu(SourceRelisible octets) : brute(std::move(octets)) {}
  // Its decoding reads through a reference to it.
  TexteRelu(const TexteRelu&) = delete;
  TexteRelu& operator=(const TexteRelu&) = delete;

  std::size_t lire(char* octets, std::size_t n, int& erreur) {
    preparer();
    if (!decodage) {
      return brute.lire(octets, n, erreur);
    }
    const std::size_t lus = decodage->lire(octets, n, erreur);
    donnes += lus;
    return lus;
  }

  std::uint64_t marque() {
    preparer();
    return decodage ? donnes : brute.marque();
  }

  bool revenir(std::uint64_t marque) {
    preparer();
    if (!decodage) {
      return brute.revenir(marque);
    }
    // Only a mark behind the count needs a restart; one ahead is reached by decoding on. From 9000
    // back to 5000, full reads skip 4096 bytes, then 904.
    if (marque < donnes) {
      if (!brute.revenir(debut)) {
        return false;
      }
      decodage.emplace(lectureBrute);
      donnes = 0;
    }
    char sautes[4096];
    while (donnes < marque) {
      int erreur = 0;
      const std::size_t voulus =
          static_cast<std::size_t>(std::min<std::uint64_t>(sizeof sautes, marque - donnes));
      const std::size_t lus = decodage->lire(sautes, voulus, erreur);
      // Nothing more comes before the mark is reached, at the end or on an error, so the line
      // cannot be read again.
      if (lus == 0) {
        return false;
      }
      donnes += lus;
    }
    return true;
  }

 private:
  // Tells the encoding from the first bytes, then stands past a UTF-8 mark,
  // or at the start of a UTF-16 source for its decoding.
  void preparer() {
    if (prepare) {
      return;
    }
    prepare = true;
    debut = brute.marque();
    unsigned char premiers[3];
    std::size_t nombre = 0;
    std::optional<Marque> marque;
    bool fin = false;
    // A read that gives nothing sets `fin`, so that a source shorter than three bytes still gets
    // an answer.
    while (!(marque = reconnaitreMarque(premiers, nombre, fin))) {
      int erreur = 0;
      const std::size_t lus =
          brute.lire(reinterpret_cast<char*>(premiers) + nombre, sizeof premiers - nombre, erreur);
      nombre += lus;
      fin = lus == 0;
    }
    switch (marque->codage) {
      case Codage::UTF16LE:
      case Codage::UTF16BE:
        // The decoding reads its mark itself.
        brute.revenir(debut);
        decodage.emplace(lectureBrute);
        break;
      case Codage::UTF8:
      case Codage::SANS_MARQUE:
        brute.revenir(debut);
        // The bytes looked at were given back just above; only those of the mark are dropped, in
        // several reads if they come short.
        for (std::size_t sautes = 0; sautes < marque->longueur;) {
          char saute[3];
          int erreur = 0;
          const std::size_t lus = brute.lire(saute, marque->longueur - sautes, erreur);
          if (lus == 0) {
            break;
          }
          sautes += lus;
        }
        break;
    }
  }

  SourceRelisible brute;
  // Captures `this`, so the object must keep its address: relectureDecodee makes it on the heap
  // and shares the pointer.
  LectureOctets lectureBrute = [this](char* octets, std::size_t n, int& erreur) {
    return brute.lire(octets, n, erreur);
  };
  bool prepare = false;
  std::uint64_t debut = 0;
  std::optional<Decodage> decodage;
  // The text the decoding has handed out since the start.
  std::uint64_t donnes = 0;
};

}  // namespace

SourceRelisible relectureDecodee(SourceRelisible octets) {
  const auto texte = std::make_shared<TexteRelu>(std::move(octets));
  return SourceRelisible{
      [texte](char* octets, std::size_t n, int& erreur) { return texte->lire(octets, n, erreur); },
      [texte] { return texte->marque(); },
      [texte](std::uint64_t marque) { return texte->revenir(marque); }};
}

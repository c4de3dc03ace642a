// Runs the whole program on any bytes taken as the source: the reader, the
// listing and the unattended run, with both output streams going through
// the program's own output buffer or straight to a writer that drops every
// byte, standard error showing UTF-8 or ASCII alone. Small buffers, for the
// output and for the reader, take every way through their refills. The
// diagnostics' excerpts read the same bytes again, through a buffer of a
// few bytes for some inputs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "contexte.h"
#include "lecture.h"
#include "relecture.h"
#include "signalement.h"
#include "tampon_sortie.h"

namespace {

int ouvrirNeant(int mode) {
  const int descripteur = open("/dev/null", mode | O_CLOEXEC);
  if (descripteur < 0) {
    std::abort();
  }
  return descripteur;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The waits read keys from fd 0: at the end of /dev/null they never block.
  const int entree = ouvrirNeant(O_RDONLY);
  if (dup2(entree, STDIN_FILENO) < 0) {
    std::abort();
  }
  close(entree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  // Fresh buffers for each input, so that no failure or leftover byte of
  // one input reaches the next.
  const Ecrivain neant = [](const char*, std::size_t) { return 0; };
  // Half the inputs use a tiny buffer, so that every way through it (fill,
  // flush, text longer than the buffer) is taken all the time.
  const std::size_t capacite = taille % 2 == 0 ? 1 << 16 : 1 + taille % 61;
  Reglages reglages{neant, neant, Traduction(), false, nullptr, {}, capacite};
  // Half the inputs show their words to a standard error of UTF-8, so that
  // the letters, widths and cuts of the excerpts are taken too.
  reglages.affichageErreur = (taille / 2) % 2 == 0 ? Affichage::UTF8 : Affichage::ASCII;
  Contexte contexte(std::move(reglages));

  // A third of the inputs are read through a reader's buffer of a few bytes,
  // so that words straddle its refills everywhere.
  Lecture lecteur(contexte, taille % 3 == 0 ? 1 + (taille / 3) % 13 : LecteurMots::TAILLE_TAMPON);
  const std::string texte(reinterpret_cast<const char*>(donnees), taille);
  Relecture relecture(sourceRelisibleTexte(texte),
                      taille % 5 == 0 ? 1 + (taille / 5) % 7 : std::size_t{1} << 16);
  int statut = 0;
  {
    const ExtraitsDe extraits(contexte.signalement, &relecture);
    statut = lecteur.lireSource(sourceTexte(texte), TableDirectives(), std::vector<Instruction>());
  }

  const bool sortieIntacte = contexte.sortie.vider() && contexte.sortie.erreur() == 0;
  // Those writes never fail, and the status is 0 or 1 by contract.
  if ((statut != 0 && statut != 1) || !sortieIntacte) {
    std::abort();
  }
  return 0;
}

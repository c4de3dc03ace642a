// The source reader and the start of a run: Lecture opens the source, reads
// it into its own copies of the tables (see Chargement), prints the listing,
// and hands the tables and the origin to the fetch-execute cycle. The tables
// live until the run has ended. A thin face of deroulement.h, for the run
// whose context it is given, which outlives it.
#ifndef SIMULATEUR_LECTURE_H
#define SIMULATEUR_LECTURE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "contexte.h"
#include "enregistrements.h"
#include "lecteur_mots.h"
#include "table_directives.h"

class Lecture {
 public:
  explicit Lecture(Contexte& contexte) : Lecture(contexte, LecteurMots::TAILLE_TAMPON) {}
  // A reader that takes the source `tailleTampon` bytes at a time.
  Lecture(Contexte& contexte, std::size_t tailleTampon)
      : contexte(contexte), ORG(0), tailleTampon(tailleTampon) {}

  // Reads the run's source (the context names it), lists it and runs it.
  // Returns the exit status: 0, or 1 when the source could not be read whole.
  int lire(TableDirectives constructeur, std::vector<Instruction> instructions);

  // As lire, with the source's bytes taken from `source`.
  int lireSource(const LectureOctets& source, TableDirectives constructeur,
                 std::vector<Instruction> instructions);

  // Reads the source into the tables and the origin, printing the echo line
  // and the header's empty line, then writes the warnings about the source as
  // a whole. On an early end or a read error, writes those warnings and one
  // diagnostic, and returns false.
  bool charger(const LectureOctets& source, TableDirectives& constructeur,
               std::vector<Instruction>& instructions);

  // The origin read from the ORG line; 0 without one.
  std::int32_t retourneORG() const { return ORG; }

  // Where the words of each entry that the last charger appended to the
  // instruction table stand, in table order; earlier entries have none.
  const std::vector<LignesInstruction>& retourneLignes() const { return lignesInstructions; }

 private:
  Contexte& contexte;
  std::int32_t ORG;
  std::size_t tailleTampon;
  std::vector<LignesInstruction> lignesInstructions;
};

#endif

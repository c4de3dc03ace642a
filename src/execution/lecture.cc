/*
 * Adapts the Lecture class to the free functions of deroulement.h: each method packs the caller's
 * tables into a SourceLue and passes it on with the context and the buffer size.
 */
#include "lecture.h"

#include <utility>

#include "deroulement.h"

int Lecture::lire(TableDirectives constructeur, std::vector<Instruction> instructions) {
  return deroulerFichier(contexte, tailleTampon,
                         SourceLue{std::move(constructeur), std::move(instructions), 0, {}});
}

int Lecture::lireSource(const LectureOctets& source, TableDirectives constructeur,
                        std::vector<Instruction> instructions) {
  return deroulerSource(contexte, source, tailleTampon,
                        SourceLue{std::move(constructeur), std::move(instructions), 0, {}});
}

bool Lecture::charger(const LectureOctets& source, TableDirectives& constructeur,
                      std::vector<Instruction>& instructions) {
  SourceLue lue{std::move(constructeur), std::move(instructions), ORG, {}};
  // The leading :: is needed: inside this method a plain charger names the member, which hides the
  // free function.
  const bool lu = ::charger(contexte, source, tailleTampon, lue);
  // The tables were moved out above, so they are handed back even when the read fails.
  constructeur = std::move(lue.directives);
  instructions = std::move(lue.instructions);
  ORG = lue.ORG;
  lignesInstructions = std::move(lue.lignes);
  return lu;
}

// What a teacher expects of a run (`--expect TARGET=VALUE`) and how each
// expectation fared. An Attente names a word of memory by its address, by a
// symbol of the DIRECTIVES section (the words STA would store into) or D0,
// and the 16-bit value it must hold once the run has ended. A Verification
// is the outcome of one, as the state file and the class's rows carry it.
#ifndef SIMULATEUR_ATTENTES_H
#define SIMULATEUR_ATTENTES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"
#include "memoire.h"
#include "messages.h"
#include "table_directives.h"

struct Attente {
  enum class Genre { ADRESSE, D0, SYMBOLE };
  // The target as written on the command line.
  std::string cible;
  Genre genre = Genre::ADRESSE;
  // The word's address, for ADRESSE.
  std::int32_t adresse = 0;
  std::int16_t valeur = 0;
};

inline bool operator==(const Attente& a, const Attente& b) {
  return a.cible == b.cible && a.genre == b.genre && a.adresse == b.adresse && a.valeur == b.valeur;
}

// Reads `TARGET=VALUE`, split at its last `=`; on a malformed one, gives
// none and sets `erreur` to the usage error (the text shown is `texte`).
std::optional<Attente> lireAttente(std::string_view texte, std::optional<Diagnostic>& erreur);

// Why a check failed; REUSSIE when it passed.
enum class Raison { REUSSIE, ECART, SYMBOLE_INDEFINI, HORS_MEMOIRE, NON_EXECUTEE };

// The identifier of `raison` in the state file ("mismatch", ...); empty for
// REUSSIE.
std::string_view identifiantRaison(Raison raison);

struct Verification {
  Attente attente;
  // The value read, when one was.
  std::optional<std::int16_t> obtenu;
  // The word that was read or that failed, when the target names one.
  std::optional<std::int32_t> mot;
  Raison raison = Raison::NON_EXECUTEE;

  bool reussie() const { return raison == Raison::REUSSIE; }
};

// The checks of a run that did not reach its end: each one not run.
std::vector<Verification> verificationsNonExecutees(const std::vector<Attente>& attentes);

// What the directive table says of each symbol that `attentes` names, in
// their order (none for the other targets and for a symbol that no
// directive defines): looked up before the cycle takes the table over.
std::vector<std::optional<Symbole>> symbolesAttendus(const std::vector<Attente>& attentes,
                                                     const TableDirectives& directives);

// Checks each of `attentes` against the machine that the run left, with
// the symbols that symbolesAttendus gave.
std::vector<Verification> verifier(const std::vector<Attente>& attentes, const Memoire& memoire,
                                   const std::vector<std::optional<Symbole>>& symboles);

// The diagnostic of a failed check that ran; none for one that passed or
// did not run.
std::optional<Diagnostic> diagnosticVerification(const Verification& verification);

// True for the messages of the checks, which the state file carries in its
// checks rather than as the run's error.
bool messageDeVerification(Message message);

// The checks as a JSON array: `[{"target": ..., "expected": ..., "got": ...,
// "passed": ..., "reason": ...}, ...]`.
std::string jsonVerifications(const std::vector<Verification>& verifications);

// The exit status of a run that reached its end with these checks: 3 when
// one failed, 0 otherwise.
int statutVerifications(const std::vector<Verification>& verifications);

inline constexpr int statutAttenteManquee = 3;

#endif

/*
 * Reads expectations of the form target=value, compares them with the machine a run leaves, and
 * reports the results as diagnostics, JSON and an exit status. lireAttente makes each expectation;
 * symbolesAttendus then copies the symbols they name out of the directive table. verifier pairs
 * the two lists by index, so both must come from the same expectations in the same order. A run
 * that cannot be checked gets its list from verificationsNonExecutees instead, in the same form.
 */
#include "attentes.h"

#include <algorithm>
#include <string>

#include "texte_json.h"

namespace {

// `texte` as a decimal number from `min` to `max`, with an optional sign
// when `signe`; none otherwise.
std::optional<std::int32_t> lireNombre(std::string_view texte, bool signe, std::int32_t min,
                                       std::int32_t max) {
  bool negatif = false;
  if (signe && !texte.empty() && (texte[0] == '-' || texte[0] == '+')) {
    negatif = texte[0] == '-';
    texte.remove_prefix(1);
  }
  // Tested after the sign is removed, so a lone "-" or "+" is refused like an empty text.
  if (texte.empty()) {
    return std::nullopt;
  }
  std::int64_t valeur = 0;
  for (const char c : texte) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    // Past seven digits of a nonzero value, the number is out of range
    // whatever follows: it stops growing there.
    valeur = std::min<std::int64_t>(valeur * 10 + (c - '0'), 100000000);
  }
  if (negatif) {
    valeur = -valeur;
  }
  // The sign is applied before the range is tested: with the limits -32768 and 32767, "-32768" is
  // accepted and "32768" refused. A value held at the cap fails here too, since the cap lies
  // beyond every limit this file passes.
  if (valeur < min || valeur > max) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(valeur);
}

// Decides whether a target is an address. A sign is not a digit, so "12" is an address while "-1"
// is taken as a symbol.
bool chiffres(std::string_view texte) {
  return !texte.empty() &&
         std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A symbol is one word of the source: no blank or control character.
bool motValide(std::string_view texte) {
  // The cast matters where char is signed: without it, the bytes of accented UTF-8 letters would
  // be negative, pass for control characters and make the symbol invalid.
  return !texte.empty() && std::none_of(texte.begin(), texte.end(), [](char c) {
    const auto octet = static_cast<unsigned char>(c);
    return octet <= 0x20 || octet == 0x7f;
  });
}

}  // namespace

std::optional<Attente> lireAttente(std::string_view texte, std::optional<Diagnostic>& erreur) {
  // Splits at the last equals sign, because a symbol may contain one and a number cannot: "A=B=5"
  // expects 5 in the symbol "A=B".
  const std::size_t egal = texte.rfind('=');
  const std::string montre = echapper(texte);
  if (egal == std::string_view::npos || !motValide(texte.substr(0, egal))) {
    erreur = diagnostic(Message::ATTENTE_MALFORMEE, Place{}, {montre});
    return std::nullopt;
  }
  Attente attente;
  attente.cible = std::string(texte.substr(0, egal));
  const std::string_view valeur = texte.substr(egal + 1);
  // A target made of digits is never looked up as a symbol, so one past the last word is an
  // address error. "007" gives address 7, while cible keeps the text as typed.
  if (chiffres(attente.cible)) {
    const auto adresse =
        lireNombre(attente.cible, false, 0, static_cast<std::int32_t>(motsMemoire) - 1);
    if (!adresse) {
      erreur = diagnostic(Message::ATTENTE_ADRESSE, Place{}, {montre, echapper(attente.cible)});
      return std::nullopt;
    }
    attente.adresse = *adresse;
  } else {
    // The comparison is exact: "d0" names a symbol, not the register.
    attente.genre = attente.cible == "D0" ? Attente::Genre::D0 : Attente::Genre::SYMBOLE;
  }
  // These limits are those of a signed 16-bit word, which makes the narrowing below lossless.
  // 65535 is refused, although it has the same bits as -1.
  const auto nombre = lireNombre(valeur, true, -32768, 32767);
  if (!nombre) {
    erreur = diagnostic(Message::ATTENTE_VALEUR, Place{}, {montre, echapper(valeur)});
    return std::nullopt;
  }
  attente.valeur = static_cast<std::int16_t>(*nombre);
  return attente;
}

// Words for the "reason" key of the JSON. A passed check has none, and jsonVerifications writes
// null for it without calling this.
std::string_view identifiantRaison(Raison raison) {
  switch (raison) {
    case Raison::REUSSIE:
      return {};
    case Raison::ECART:
      return "mismatch";
    case Raison::SYMBOLE_INDEFINI:
      return "undefined-symbol";
    case Raison::HORS_MEMOIRE:
      return "outside-memory";
    case Raison::NON_EXECUTEE:
      return "not-run";
  }
  return {};
}

std::vector<Verification> verificationsNonExecutees(const std::vector<Attente>& attentes) {
  std::vector<Verification> verifications;
  for (const Attente& attente : attentes) {
    verifications.push_back(
        Verification{attente, std::nullopt, std::nullopt, Raison::NON_EXECUTEE});
  }
  return verifications;
}

namespace {

// The check of one word: passed when it holds the value.
Verification verifierMot(const Attente& attente, const Memoire& memoire, std::int32_t mot) {
  // The index is not checked here. Callers must pass an address inside memory: lireAttente bounds
  // the numeric ones and verifierSymbole filters those of a symbol.
  const std::int16_t obtenu = memoire.memoire[static_cast<std::size_t>(mot)];
  return Verification{attente, obtenu, mot,
                      obtenu == attente.valeur ? Raison::REUSSIE : Raison::ECART};
}

// The check of a symbol: every word that STA stores into must hold the
// value; the first that does not is the one reported.
Verification verifierSymbole(const Attente& attente, const Memoire& memoire,
                             const std::optional<Symbole>& symbole) {
  if (!symbole) {
    return Verification{attente, std::nullopt, std::nullopt, Raison::SYMBOLE_INDEFINI};
  }
  // Holds the latest word that matched, so a symbol whose words 10 and 12 both hold the value is
  // reported with word 12. It stays empty when no address of the symbol lies in memory.
  std::optional<Verification> reussie;
  for (const std::int16_t valeur : symbole->valeurs) {
    if (!Memoire::contient(valeur)) {
      // An address outside memory does not fail the check as long as another one is inside and
      // matches.
      continue;
    }
    Verification verification = verifierMot(attente, memoire, valeur);
    if (!verification.reussie()) {
      return verification;
    }
    reussie = verification;
  }
  if (reussie) {
    return *reussie;
  }
  // Reached only when every address was skipped; the first is reported as the example. front()
  // needs a symbol with at least one value.
  return Verification{attente, std::nullopt, symbole->valeurs.front(), Raison::HORS_MEMOIRE};
}

}  // namespace

// Gives one entry per expectation, empty for addresses, D0 and unknown symbols, so that indexes
// stay aligned for verifier. The symbols are copied, so the result does not depend on the table
// afterwards.
std::vector<std::optional<Symbole>> symbolesAttendus(const std::vector<Attente>& attentes,
                                                     const TableDirectives& directives) {
  std::vector<std::optional<Symbole>> symboles;
  for (const Attente& attente : attentes) {
    const Symbole* const symbole =
        attente.genre == Attente::Genre::SYMBOLE ? directives.symbole(attente.cible) : nullptr;
    symboles.push_back(symbole != nullptr ? std::optional<Symbole>(*symbole) : std::nullopt);
  }
  return symboles;
}

std::vector<Verification> verifier(const std::vector<Attente>& attentes, const Memoire& memoire,
                                   const std::vector<std::optional<Symbole>>& symboles) {
  std::vector<Verification> verifications;
  for (std::size_t i = 0; i < attentes.size(); ++i) {
    const Attente& attente = attentes[i];
    switch (attente.genre) {
      case Attente::Genre::ADRESSE:
        verifications.push_back(verifierMot(attente, memoire, attente.adresse));
        break;
      case Attente::Genre::D0:
        verifications.push_back(
            Verification{attente, memoire.D0, std::nullopt,
                         memoire.D0 == attente.valeur ? Raison::REUSSIE : Raison::ECART});
        break;
      case Attente::Genre::SYMBOLE:
        // symboles must be at least as long as attentes, since this index is not checked.
        verifications.push_back(verifierSymbole(attente, memoire, symboles[i]));
        break;
    }
  }
  return verifications;
}

// Chooses the message by reason first; only a mismatch goes on to the second switch, where the
// wording depends on the kind of target. The order of the arguments in each list must follow the
// numbered placeholders of the message's text.
std::optional<Diagnostic> diagnosticVerification(const Verification& verification) {
  const Attente& attente = verification.attente;
  const std::string attendu = std::to_string(attente.valeur);
  // Empty when no word was read; the messages for those reasons do not use it.
  const std::string obtenu = verification.obtenu ? std::to_string(*verification.obtenu) : "";
  const std::string mot = verification.mot ? std::to_string(*verification.mot) : "";
  switch (verification.raison) {
    case Raison::REUSSIE:
    case Raison::NON_EXECUTEE:
      return std::nullopt;
    case Raison::SYMBOLE_INDEFINI:
      return diagnostic(Message::VERIFICATION_SYMBOLE_INDEFINI, Place{},
                        {echapper(attente.cible), attendu});
    case Raison::HORS_MEMOIRE:
      return diagnostic(Message::VERIFICATION_HORS_MEMOIRE, Place{},
                        {echapper(attente.cible), mot, attendu});
    case Raison::ECART:
      break;
  }
  switch (attente.genre) {
    case Attente::Genre::ADRESSE:
      return diagnostic(Message::VERIFICATION_MOT, Place{}, {mot, obtenu, attendu});
    case Attente::Genre::D0:
      return diagnostic(Message::VERIFICATION_D0, Place{}, {obtenu, attendu});
    case Attente::Genre::SYMBOLE:
      break;
  }
  return diagnostic(Message::VERIFICATION_SYMBOLE, Place{},
                    {mot, echapper(attente.cible), obtenu, attendu});
}

// Recognises the five messages that diagnosticVerification can produce. A message added there must
// be added here as well.
bool messageDeVerification(Message message) {
  switch (message) {
    case Message::VERIFICATION_MOT:
    case Message::VERIFICATION_SYMBOLE:
    case Message::VERIFICATION_D0:
    case Message::VERIFICATION_SYMBOLE_INDEFINI:
    case Message::VERIFICATION_HORS_MEMOIRE:
      return true;
    default:
      return false;
  }
}

std::string jsonVerifications(const std::vector<Verification>& verifications) {
  std::string texte = "[";
  for (const Verification& verification : verifications) {
    // More than the opening bracket means an element is already written, so a comma must come
    // first.
    if (texte.size() > 1) {
      texte += ", ";
    }
    texte += "{\"target\": ";
    ajouterChaineJson(texte, verification.attente.cible);
    texte += ", \"expected\": " + std::to_string(verification.attente.valeur);
    texte += ", \"got\": ";
    texte += verification.obtenu ? std::to_string(*verification.obtenu) : "null";
    texte += verification.reussie() ? ", \"passed\": true" : ", \"passed\": false";
    texte += ", \"reason\": ";
    if (verification.reussie()) {
      texte += "null";
    } else {
      ajouterChaineJson(texte, identifiantRaison(verification.raison));
    }
    texte += '}';
  }
  return texte + ']';
}

// One failed check is enough for the failure status; an empty list gives 0.
int statutVerifications(const std::vector<Verification>& verifications) {
  const bool echec = std::any_of(verifications.begin(), verifications.end(),
                                 [](const Verification& v) { return !v.reussie(); });
  return echec ? statutAttenteManquee : 0;
}

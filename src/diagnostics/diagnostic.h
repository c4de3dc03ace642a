// One diagnostic or warning, as one record: which message it is, its
// severity, the place in the source it is about, and the texts that fill the
// message's placeholders. Standard error's line is made from the record, and
// so is anything else that reports it, so that no one reads standard error
// back.
#ifndef SIMULATEUR_DIAGNOSTIC_H
#define SIMULATEUR_DIAGNOSTIC_H

#include <string>
#include <string_view>
#include <vector>

#include "messages.h"
#include "place.h"

// The program's name, as a diagnostic about no place of the source starts.
inline constexpr std::string_view nomProgramme = "simulateur: ";

// The source that a run reads when the command line names none, in the
// current folder.
inline constexpr std::string_view nomSourceParDefaut = "New.asm";

// The name of a run's source, as given (UTF-8): the file that is read, and
// as diagnostics show it (see echapperNom).
struct NomSource {
  explicit NomSource(std::string nom = std::string(nomSourceParDefaut));
  std::string nom;
  std::string montre;
};

struct Diagnostic {
  Message message;
  Gravite gravite;
  // The word the message is about; none for the command line, a file that
  // cannot be read, or standard output.
  Place place;
  // The texts of the placeholders, in order, each already made safe for a
  // line (see echapper); a list stays its elements, joined as the message
  // is written (see liste.h).
  std::vector<std::string> arguments;
};

inline bool operator==(const Diagnostic& a, const Diagnostic& b) {
  return a.message == b.message && a.gravite == b.gravite && a.place == b.place &&
         a.arguments == b.arguments;
}

// The diagnostic `message` about `place`, with the severity the catalogue
// gives it.
Diagnostic diagnostic(Message message, Place place, std::vector<std::string> arguments = {});

// The identifier of its message, as the catalogue gives it.
const char* identifiant(const Diagnostic& diagnostic);

// Its message in English, placeholders filled in, without the place or the
// severity, as the state file gives it in every language.
std::string texteMessage(const Diagnostic& diagnostic);
// Appends that message to `texte`.
void ajouterMessage(std::string& texte, const Diagnostic& diagnostic);

// Its message in `langue`, placeholders filled in, without the place or the
// severity, as standard error's line ends with it: the system's text of an
// error translated when the catalogue has it, and the lists joined in
// `langue`.
std::string texteMessage(const Diagnostic& diagnostic, const Traduction& langue);
// Appends that message to `texte`.
void ajouterMessage(std::string& texte, const Diagnostic& diagnostic, const Traduction& langue);

// Its line on standard error, without the line end. About a place of the
// source, the name of `source`, the line and the column, as compilers write
// them ("New.asm:7:5: ", the column left out when unknown); about none, the
// program's name ("simulateur: "). Then its severity ("warning: " or
// "error: ", in every language), the name of `source` when it is about the
// source as a whole ("New.asm: "), and the message in `langue`.
std::string ligneDiagnostic(const Diagnostic& diagnostic, const NomSource& source,
                            const Traduction& langue);
// Appends that line to `texte`.
void ajouterLigne(std::string& texte, const Diagnostic& diagnostic, const NomSource& source,
                  const Traduction& langue);

// `mot` made safe for a diagnostic line: bytes outside printable ASCII and
// the backslash become \xNN escapes, and a long word is cut short.
std::string echapper(std::string_view mot);

// Appends `octet` to `texte` as those lines show a byte that cannot stand
// for itself: \xNN, in lower-case hexadecimal.
void ajouterOctetEchappe(std::string& texte, unsigned char octet);

// A file's name made safe for a diagnostic line: as echapper, except that
// well-formed UTF-8 and the backslash, a Windows folder separator, are
// kept, and that the name is never cut short.
std::string echapperNom(std::string_view nom);

#endif

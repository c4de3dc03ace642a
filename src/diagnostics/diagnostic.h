// One diagnostic or warning, as one record: which message it is, its
// severity, the place in the source it is about, and the texts that fill the
// message's placeholders. Standard error's line is made from the record, and
// so is anything else that reports it, so that no one reads standard error
// back.
#ifndef SIMULATEUR_DIAGNOSTIC_H
#define SIMULATEUR_DIAGNOSTIC_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "messages.h"
#include "place.h"
#include "utf8.h"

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
  // line that shows UTF-8 (see echapper); the line for a terminal that
  // shows ASCII alone escapes the letters of the words among them. A list
  // stays its elements, joined as the message is written (see liste.h).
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
// severity, as standard error's line ends with it for a terminal that shows
// `affichage`: the system's text of an error translated when the catalogue
// has it, the lists joined in `langue`, and with ASCII each byte beyond
// ASCII of the words shown as \xNN (see echapperHorsAscii), file names and
// the program's own texts keeping their UTF-8.
void ajouterMessage(std::string& texte, const Diagnostic& diagnostic, const Traduction& langue,
                    Affichage affichage);
// That message in `langue` for a display of UTF-8, as the page shows it.
std::string texteMessage(const Diagnostic& diagnostic, const Traduction& langue);

// Its line on standard error, without the line end. About a place of the
// source, the name of `source`, the line and the column, as compilers write
// them ("New.asm:7:5: ", the column left out when unknown); about none, the
// program's name ("simulateur: "). Then its severity ("warning: " or
// "error: ", in every language), the name of `source` when it is about the
// source as a whole ("New.asm: "), and the message as ajouterMessage makes
// it.
std::string ligneDiagnostic(const Diagnostic& diagnostic, const NomSource& source,
                            const Traduction& langue, Affichage affichage);
// Appends that line to `texte`.
void ajouterLigne(std::string& texte, const Diagnostic& diagnostic, const NomSource& source,
                  const Traduction& langue, Affichage affichage);

// How a diagnostic shows the bytes at the start of a text that is not empty:
// one character as it is, or bytes that cannot stand for themselves, each as
// \xNN.
struct Montre {
  // The bytes taken, at least one.
  std::size_t octets;
  // Shown as they are; otherwise each byte as \xNN.
  bool tel;
  // The columns they take on a terminal: the character's, or four a byte.
  std::size_t colonnes;
  // A combining mark after them has a character to sit on: they are shown
  // as they are and are not a blank.
  bool base;
};

// Printable ASCII shows as it is, the backslash aside; with `affichage`
// UTF8, so does a visible character of valid UTF-8 (see caractereVisible),
// except a combining mark that has no character to sit on (`apresBase`
// false), which would be drawn over whatever stands before it. Anything else
// is shown as \xNN: controls, the backslash, bytes that are not UTF-8, and
// the characters that are invisible or may move or hide the text around
// them, such as the bidirectional controls and the zero-width ones. An
// invalid sequence takes the bytes of its start that sequenceUtf8 gives.
Montre montrer(std::string_view texte, bool apresBase, Affichage affichage);

// `mot` made safe for a diagnostic line that shows UTF-8: each character as
// montrer shows it, and a long word is cut short after its first 40 bytes,
// or before the character that the 40th is in, with "...".
std::string echapper(std::string_view mot);

// `texte`, made by echapper, for a terminal that shows ASCII alone: each
// byte beyond ASCII as \xNN, as echapper shows a byte that is not UTF-8.
std::string echapperHorsAscii(std::string_view texte);

// Appends `octet` to `texte` as those lines show a byte that cannot stand
// for itself: \xNN, in lower-case hexadecimal.
void ajouterOctetEchappe(std::string& texte, unsigned char octet);

// A file's name made safe for a diagnostic line: as echapper, except that
// the backslash, a Windows folder separator, is kept, and that the name is
// never cut short. It keeps its letters on every terminal, as it is given:
// the bytes of a name are the system's, not the student's words.
std::string echapperNom(std::string_view nom);

#endif

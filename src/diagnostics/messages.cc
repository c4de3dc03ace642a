/*
 * Keeps the constant table that gives a message its identifier, severity and English text, and
 * answers what that text cannot tell about its arguments. A Message serves directly as the index
 * of its row, so two compile-time checks hold the table to the enumeration. Three switches tell
 * code that fills the placeholders which argument is a system error text, which is a list and
 * which are file names. Their answers are the numbers of {n} in the table's texts, so a text and
 * its cases must change together. System error texts are looked up in a second table before they
 * are translated.
 */
#include "messages.h"

#include <cstddef>

#include "traduction.h"

namespace {

// Short names for the severity column of the table below. diagnostic() copies a row's severity
// into the record it makes (see diagnostic.h), so moving a row from one severity to the other
// changes the "warning: " or "error: " of its line without any change where the diagnostic is
// raised.
constexpr Gravite erreur = Gravite::ERREUR;
// As the table stands, the rows with this severity all have true in the column after it, while the
// errors have true or false, so for a new error that flag has to be chosen for the row itself.
constexpr Gravite avertissement = Gravite::AVERTISSEMENT;

// In the order of the enumeration, which the checks below hold it to.
constexpr DefinitionMessage catalogue[] = {
    {Message::SOURCE_UTF16, "source-utf16", avertissement, true,
     aTraduire("the source is UTF-16 {0}; it is read as the UTF-8 text it stands for")},
    {Message::SOURCE_SEMBLE_UTF16, "source-looks-utf16", avertissement, true,
     aTraduire("the source looks like UTF-16 {0} without a byte-order mark; its bytes, NUL bytes "
               "included, are read as they are: save it as UTF-8")},
    {Message::SOURCE_OCTETS_NULS, "source-nul-bytes", avertissement, true,
     aTraduire(
         "the source holds NUL bytes, which are read as they are; if it is UTF-16 or another wide "
         "encoding, save it as UTF-8")},
    {Message::DIRECTIVES_CASSE, "directives-case", avertissement, true,
     aTraduire(
         "{0} is not DIRECTIVES (keywords are upper case), so the source has no DIRECTIVES section "
         "and its words are read as instruction lines")},
    {Message::DIRECTIVES_VOISIN, "directives-misspelt", avertissement, true,
     aTraduire(
         "{0} is not DIRECTIVES, so the source has no DIRECTIVES section and its words are read as "
         "instruction lines")},
    {Message::DIRECTIVES_COMMENTAIRE, "first-word-comment", avertissement, true,
     aTraduire("{0} does not start a comment: the language has no comments, so {0} is the first "
               "word, not DIRECTIVES; the source has no DIRECTIVES section and its words are read "
               "as instruction lines")},
    {Message::NOMBRE_MANQUANT, "number-missing", avertissement, true,
     aTraduire("{0}: the number is missing; the machine reads it as {1}")},
    {Message::NOMBRE_INVALIDE, "number-invalid", avertissement, true,
     aTraduire("{0}: {1} is not a number; the machine reads it as {2}")},
    {Message::NOMBRE_SUIVI_DE_TEXTE, "number-trailing-text", avertissement, true,
     aTraduire("{0}: {1} has text after its digits; the machine reads it as {2}")},
    {Message::NOMBRE_SUIVI_DE_TEXTE_TROP_GRAND, "number-trailing-text-too-wide", avertissement,
     true,
     aTraduire(
         "{0}: {1} has text after its digits, and {2} does not fit in {3} bits; the machine reads "
         "it as {4}")},
    {Message::NOMBRE_TROP_GRAND, "number-too-wide", avertissement, true,
     aTraduire("{0}: {1} does not fit in {2} bits; the machine reads it as {3}")},
    {Message::DIRECTIVE_A_CHEVAL, "directive-line-split", avertissement, true,
     aTraduire("directive line {0} starts on line {1} and ends on line {2}; is a word missing?")},
    {Message::ORG_A_CHEVAL, "org-line-split", avertissement, true,
     aTraduire("the ORG line {0} starts on line {1} and ends on line {2}; is a word missing?")},
    {Message::OPERANDE_SUR_LIGNE_SUIVANTE, "operand-on-later-line", avertissement, true,
     aTraduire("{0} on line {1} takes its operand from line {2} ({3}); is an operand missing?")},
    {Message::ORG_CASSE, "org-case", avertissement, true,
     aTraduire("{0} is not ORG (keywords are upper case), so this line does not end the DIRECTIVES "
               "section")},
    {Message::ORG_VOISIN, "org-misspelt", avertissement, true,
     aTraduire("{0} is not ORG, so this line does not end the DIRECTIVES section")},
    {Message::COMMENTAIRE_DIRECTIVE, "comment-in-directives", avertissement, true,
     aTraduire("{0} does not start a comment: the language has no comments, so the machine reads "
               "{1} as a "
               "symbol, {2} as its directive word and {3} as its number")},
    {Message::SYMBOLE_REDEFINI, "symbol-defined-twice", avertissement, true,
     aTraduire("{0} is defined twice, on lines {1} and {2}: LDA and DUMP read the one on line {2}, "
               "and STA "
               "stores into the words of both")},
    {Message::SYMBOLE_REDEFINI_PLUSIEURS, "symbol-defined-many-times", avertissement, true,
     aTraduire(
         "{0} is defined {1} times, on lines {2}: LDA and DUMP read the last, on line {3}, and STA "
         "stores into the words of all {1}")},
    {Message::PROG_MANQUANT, "prog-missing", avertissement, true,
     aTraduire(
         "PROG is missing before {0}: the machine takes {0} as the header word, so the words after "
         "it pair up one place off")},
    {Message::SET_SANS_DIESE, "set-without-hash", avertissement, true,
     aTraduire("{0} loads {1}: the first character is dropped; write SET #{2}")},
    {Message::SET_SANS_NOMBRE, "set-without-number", avertissement, true,
     aTraduire(
         "{0} loads {1}: the first character is dropped; write # and a number, as in SET #42")},
    {Message::ADD_AVEC_DIESE, "add-with-hash", avertissement, true,
     aTraduire("{0} adds 0: ADD takes a bare number; write ADD {1}")},
    {Message::SYMBOLE_INDEFINI_STA, "undefined-symbol-store", avertissement, true,
     aTraduire("{0}: no directive defines {1}, so nothing is stored")},
    {Message::SYMBOLE_INDEFINI_STA_VOISIN, "undefined-symbol-store-near", avertissement, true,
     aTraduire(
         "{0}: no directive defines {1}, so nothing is stored; did you mean {2}, on line {3}?")},
    {Message::SYMBOLE_INDEFINI_STA_VOISINS, "undefined-symbol-store-near-several", avertissement,
     true, aTraduire("{0}: no directive defines {1}, so nothing is stored; did you mean {2}?")},
    {Message::SYMBOLE_INDEFINI, "undefined-symbol", avertissement, true,
     aTraduire("{0}: no directive defines {1}, so D0 is unchanged")},
    {Message::SYMBOLE_INDEFINI_VOISIN, "undefined-symbol-near", avertissement, true,
     aTraduire(
         "{0}: no directive defines {1}, so D0 is unchanged; did you mean {2}, on line {3}?")},
    {Message::SYMBOLE_INDEFINI_VOISINS, "undefined-symbol-near-several", avertissement, true,
     aTraduire("{0}: no directive defines {1}, so D0 is unchanged; did you mean {2}?")},
    {Message::ADRESSE_HORS_MEMOIRE, "address-outside-memory", avertissement, true,
     aTraduire("{0}: address {1} is outside memory (0 to {2}); nothing stored")},
    {Message::EN_TETE_STOP, "header-stop", avertissement, true,
     aTraduire("the header word is {0}, not PROG, so the program ends at its header")},
    {Message::EN_TETE_INSTRUCTION, "header-instruction", avertissement, true,
     aTraduire(
         "the header word is {0}, not PROG, so this step runs {1} with a blank operand; is PROG "
         "missing?")},
    {Message::EN_TETE_CASSE, "header-case", avertissement, true,
     aTraduire(
         "the header word is {0}, not PROG (keywords are upper case); this step does nothing")},
    {Message::EN_TETE_COMMENTAIRE, "header-comment", avertissement, true,
     aTraduire(
         "the header word is {0}, not PROG: the language has no comments, so the machine reads {0} "
         "as the header word; this step does nothing")},
    {Message::EN_TETE_AUTRE, "header-other", avertissement, true,
     aTraduire("the header word is {0}, not PROG; this step does nothing")},
    {Message::PROG_HORS_EN_TETE, "prog-not-header", avertissement, true,
     aTraduire("PROG is the header word, not an instruction; this step does nothing")},
    {Message::MNEMONIQUE_INCONNU, "unknown-mnemonic", avertissement, true,
     aTraduire("{0} is not an instruction; this step does nothing")},
    {Message::MNEMONIQUE_CASSE, "mnemonic-case", avertissement, true,
     aTraduire("{0} is not an instruction (mnemonics are upper case: {1})")},
    {Message::MNEMONIQUE_VOISIN, "mnemonic-misspelt", avertissement, true,
     aTraduire("{0} is not an instruction, so this step does nothing; did you mean {1}?")},
    {Message::MNEMONIQUE_SAUT, "jump-mnemonic", avertissement, true,
     aTraduire("{0} is not an instruction: this machine has no jumps or tests, and every step runs "
               "once, in order; this step does nothing")},
    {Message::COMMENTAIRE_INSTRUCTION, "comment-as-mnemonic", avertissement, true,
     aTraduire(
         "{0} is not an instruction: the language has no comments, so the machine reads {0} as a "
         "mnemonic and {1} as its operand; this step does nothing")},
    {Message::OPTION_INCONNUE, "unknown-option", erreur, false, aTraduire("unknown option {0}")},
    {Message::OPTION_SANS_FICHIER, "option-file-missing", erreur, false,
     aTraduire("option {0} needs a file name")},
    {Message::SOURCES_MULTIPLES, "several-sources", erreur, false,
     aTraduire("one source only: {0} and {1}")},
    {Message::SOURCE_NOM_VIDE, "source-name-empty", erreur, false,
     aTraduire("the source's name is empty")},
    {Message::ETAT_EST_SOURCE, "state-is-source", erreur, false,
     aTraduire("--state {0} is the source {1}: name another file for the state")},
    {Message::ETAT_EST_SORTIE, "state-is-output", erreur, false,
     aTraduire("--state {0} is the file that standard output or standard error goes to: name "
               "another file for the state")},
    {Message::ATTENTE_MALFORMEE, "expect-malformed", erreur, false,
     aTraduire("--expect {0}: write TARGET=VALUE, where TARGET is a word's address (0 to 999), D0 "
               "or a symbol of the DIRECTIVES section")},
    {Message::ATTENTE_ADRESSE, "expect-address", erreur, false,
     aTraduire("--expect {0}: the address {1} lies outside the memory (0 to 999)")},
    {Message::ATTENTE_VALEUR, "expect-value", erreur, false,
     aTraduire("--expect {0}: the value {1} is not a number from -32768 to 32767")},
    {Message::OPTION_SANS_VALEUR, "option-value-missing", erreur, false,
     aTraduire("option {0} needs a value")},
    {Message::TACHES_INVALIDES, "jobs-invalid", erreur, false,
     aTraduire("--jobs {0}: write a number of jobs from 1 to 1024")},
    {Message::FORMAT_INCONNU, "format-unknown", erreur, false,
     aTraduire("--format {0}: write tsv, csv or json")},
    {Message::OPTION_HORS_CLASSE, "class-option-alone", erreur, false,
     aTraduire("{0} is an option of --class: name the class's folder with --class DIR")},
    {Message::CLASSE_ET_SOURCE, "class-and-source", erreur, false,
     aTraduire("--class runs the source of each of its folders: name no SOURCE beside it ({0})")},
    {Message::CLASSE_ET_ETAT, "class-and-state", erreur, false,
     aTraduire("--class writes the state of each run in its rows: --state is not used with it")},
    {Message::NOM_SOURCE_INVALIDE, "source-name-invalid", erreur, false,
     aTraduire("--source-name {0}: name a file of each folder, without a folder before it")},
    {Message::CLASSE_INDISPONIBLE, "class-unavailable", erreur, false,
     aTraduire("--class grades the folders of a computer: the page has none")},
    {Message::SOURCE_ILLISIBLE, "source-unreadable", erreur, true, aTraduire("{0}")},
    {Message::SOURCE_ABSENTE_NOM_VOISIN, "source-missing-near-name", erreur, true,
     aTraduire("{0}; the folder holds {1}: rename it New.asm")},
    {Message::SOURCE_ABSENTE_ELEVE, "source-missing", erreur, true,
     aTraduire("the student's folder holds no file of this name")},
    {Message::SOURCE_NON_REGULIERE, "source-not-regular", erreur, true,
     aTraduire("not a regular file (a folder, a FIFO or a device): it is not read")},
    {Message::SOURCE_HORS_DOSSIER, "source-outside-folder", erreur, true,
     aTraduire("a link that leads out of the student's folder: it is not read")},
    {Message::SOURCE_TROP_GRANDE, "source-too-large", erreur, true,
     aTraduire("{0} bytes, over the {1} bytes that a source of a class may hold: it is not read")},
    {Message::DOSSIER_LIEN, "folder-link", erreur, false,
     aTraduire("{0} is a link to a folder, which is not followed: it is not graded")},
    {Message::TRANSCRIPTION_NON_ECRITE, "transcript-not-written", erreur, false,
     aTraduire("--transcripts {0}: {1}")},
    {Message::CLASSE_ILLISIBLE, "class-unreadable", erreur, false, aTraduire("--class {0}: {1}")},
    {Message::SOURCE_VIDE, "source-empty", erreur, true, aTraduire("the source holds no word")},
    {Message::FIN_DANS_DIRECTIVES, "end-in-directives", erreur, true,
     aTraduire(
         "ended inside the DIRECTIVES section, before the ORG line that ends it (such as MAIN ORG "
         "100)")},
    {Message::ORG_MANQUANT, "org-line-missing", erreur, true,
     aTraduire("no ORG line ends the DIRECTIVES section before {0}, so the source ended inside it; "
               "an ORG "
               "line such as MAIN ORG 100 ends the section and gives the origin")},
    {Message::FIN_SUR_LIGNE_ORG, "end-on-org-line", erreur, true,
     aTraduire("ended on the ORG line, before the origin")},
    {Message::FIN_AVANT_EN_TETE, "end-before-header", erreur, true,
     aTraduire("ended after the ORG line, before the program header")},
    {Message::FIN_AVANT_STOP, "end-before-stop", erreur, true,
     aTraduire("ended before the STOP instruction; add a line STOP 0 at the end of the source")},
    {Message::OPERANDE_MANQUANT, "operand-missing", erreur, true, aTraduire("{0} has no operand")},
    {Message::STOP_PRIS_COMME_OPERANDE, "stop-taken-as-operand", erreur, true,
     aTraduire("{0} took STOP, on line {1}, as its operand, so the source ended before its STOP "
               "instruction")},
    {Message::STOP_PRIS_COMME_OPERANDE_MEME_LIGNE, "stop-taken-as-operand-same-line", erreur, true,
     aTraduire("{0} took STOP as its operand, so the source ended before its STOP instruction")},
    {Message::STOP_CASSE, "stop-case", erreur, true,
     aTraduire("{0} is not STOP (mnemonics are upper case), so the source ended before its STOP "
               "instruction")},
    {Message::STOP_VOISIN, "stop-misspelt", erreur, true,
     aTraduire("{0} is not STOP, so the source ended before its STOP instruction")},
    {Message::UTF16_SURROGAT_ISOLE, "utf16-lone-surrogate", erreur, true,
     aTraduire("invalid UTF-16 {0}: the code unit {1} is a lone surrogate, which stands for no "
               "character, "
               "so the source cannot be read past it")},
    {Message::UTF16_OCTET_IMPAIR, "utf16-odd-length", erreur, true,
     aTraduire("invalid UTF-16 {0}: the source ends with an odd byte, half of a code unit")},
    {Message::COMMENTAIRE_PREND_STOP, "comment-took-stop", erreur, true,
     aTraduire(
         "{0} is not an instruction: the language has no comments, so the machine reads {0} as a "
         "mnemonic and STOP, on line {1}, as its operand, and the source ended before its STOP "
         "instruction")},
    {Message::COMMENTAIRE_DECALE_STOP, "comment-shifts-stop", erreur, true,
     aTraduire(
         "{0} is not an instruction: the language has no comments, so the machine reads {0} as a "
         "mnemonic and {1} as its operand, the words after them are shifted by one, and {2} took "
         "STOP, on line {3}, as its operand, so the source ended before its STOP instruction")},
    {Message::EN_TETE_COMMENTAIRE_DECALE_STOP, "header-comment-shifts-stop", erreur, true,
     aTraduire("the header word is {0}, not PROG: the language has no comments, so the words after "
               "it are "
               "shifted by one, and {1} took STOP, on line {2}, as its operand, so the source "
               "ended before "
               "its STOP instruction")},
    {Message::COMMENTAIRE_DECALE_ORG, "comment-shifts-org", erreur, true,
     aTraduire("{0} does not start a comment: the language has no comments, so the machine reads "
               "{1} as a directive line and the words after it are shifted: ORG, on line {2}, is "
               "not read as the directive word of an ORG line, and the source ended inside the "
               "DIRECTIVES section")},
    {Message::PROG_MANQUANT_STOP_PRIS, "prog-missing-stop-taken", erreur, true,
     aTraduire(
         "PROG is missing before {0}: the machine took {0} as the header word, so the words after "
         "it "
         "pair up one place off and {1} took STOP, on line {2}, as its operand; the source ended "
         "before its STOP instruction")},
    {Message::PROG_MANQUANT_FIN, "prog-missing-end", erreur, true,
     aTraduire("PROG is missing before {0}: the machine took {0} as the header word, so the words "
               "after it "
               "pair up one place off and the source ended before its STOP instruction")},
    {Message::SORTIE_EN_ECHEC, "output-failed", erreur, false, aTraduire("standard output: {0}")},
    {Message::ETAT_NON_ECRIT, "state-not-written", erreur, false, aTraduire("--state {0}: {1}")},
    {Message::VERIFICATION_MOT, "check-failed-word", erreur, true,
     aTraduire("word {0} holds {1}, expected {2}")},
    {Message::VERIFICATION_SYMBOLE, "check-failed", erreur, true,
     aTraduire("word {0} ({1}) holds {2}, expected {3}")},
    {Message::VERIFICATION_D0, "check-failed-d0", erreur, true,
     aTraduire("D0 holds {0}, expected {1}")},
    {Message::VERIFICATION_SYMBOLE_INDEFINI, "check-undefined-symbol", erreur, true,
     aTraduire("no directive defines {0}, so no word of it can hold {1} as expected")},
    {Message::VERIFICATION_HORS_MEMOIRE, "check-outside-memory", erreur, true,
     aTraduire("{0} names word {1}, outside the memory (0 to 999), so it cannot hold {2} as "
               "expected")},
    {Message::MEMOIRE_EPUISEE, "out-of-memory", erreur, false, aTraduire("out of memory")},
};

// Gives whether the row at each index holds the message whose value is that index. It is constexpr
// so that the static_assert below can run it while compiling; it costs a run nothing. It assumes
// that the enumerators count up from 0 without gaps, so an enumerator given a value by hand that
// leaves a gap makes it false.
constexpr bool dansLOrdre() {
  // The bound is the number of rows really written, not the number of messages. Rows missing at
  // the end of the table are therefore not noticed here, and the second static_assert is there to
  // catch them.
  for (std::size_t i = 0; i < sizeof catalogue / sizeof catalogue[0]; ++i) {
    // With the rows of DIRECTIVES_VOISIN (4) and DIRECTIVES_COMMENTAIRE (5) exchanged, index 4
    // would hold the value 5 and the check would fail there. A row left out in the middle fails in
    // the same way, since each row after it sits one index too low, and a row written twice fails
    // at its second copy.
    if (static_cast<std::size_t>(catalogue[i].message) != i) {
      return false;
    }
  }
  // Reached when no row is out of place; the number of rows is still to be checked.
  return true;
}

// definitionMessage indexes the table without looking at the row's own message. Without this check
// a row in the wrong place would still compile, and a diagnostic would come out with another
// message's identifier, severity and text.
static_assert(dansLOrdre(), "the catalogue lists the messages in their order");
// The last enumerator's value plus one is the number of messages, so this catches what the order
// check lets through: a table that stops early. It counts on MEMOIRE_EPUISEE being the last
// enumerator. A new message goes before it, in the enumeration and in the table alike; one added
// after it needs this line changed to name the new last one.
static_assert(sizeof catalogue / sizeof catalogue[0] ==
                  static_cast<std::size_t>(Message::MEMOIRE_EPUISEE) + 1,
              "every message has its entry");

// The texts of errors that the files of a run may give, as glibc, musl
// and the Windows C runtime write them.
constexpr const char* textesSysteme[] = {
    aTraduire("No such file or directory"),
    aTraduire("Permission denied"),
    aTraduire("Is a directory"),
    aTraduire("Not a directory"),
    aTraduire("No space left on device"),
    aTraduire("Input/output error"),
    aTraduire("I/O error"),
    aTraduire("Read-only file system"),
    aTraduire("Broken pipe"),
    aTraduire("Too many levels of symbolic links"),
    aTraduire("Symbolic link loop"),
    aTraduire("File name too long"),
    aTraduire("Filename too long"),
    aTraduire("Cannot allocate memory"),
    aTraduire("Not enough space"),
    aTraduire("Out of memory"),
    aTraduire("File too large"),
    aTraduire("Disk quota exceeded"),
    aTraduire("Too many open files"),
    aTraduire("No such device or address"),
    aTraduire("Device or resource busy"),
    aTraduire("Resource busy"),
    aTraduire("Invalid argument"),
    aTraduire("Operation not permitted"),
    aTraduire("Bad file descriptor"),
    aTraduire("Interrupted system call"),
};

}  // namespace

// Finds the row in constant time, by position and not by search. The reference is to a constant
// with static storage, so it stays valid for the whole run and the caller has nothing to copy or
// free.
const DefinitionMessage& definitionMessage(Message message) {
  // There is no bounds check: `message` must be one of the enumerators. The two assertions above
  // prove that each of them has its row, but an integer cast to Message from elsewhere has to be
  // checked before it comes here.
  return catalogue[static_cast<std::size_t>(message)];
}

// Gives the number of the argument that is the system's own text of an error, or -1 when the
// message has none. Such a text comes from the C library and not from the table, so it has to be
// translated on its own, by traduireTexteSysteme, before it fills its placeholder. The result is
// signed for the sake of -1: a caller tests it before using it as an index.
int argumentTexteSysteme(Message message) {
  switch (message) {
    // In these texts the system's words are {0}. For SOURCE_ILLISIBLE they are the whole message;
    // for SOURCE_ABSENTE_NOM_VOISIN they come first, as in "No such file or directory; the folder
    // holds new.asm: rename it New.asm", where only the part before the semicolon is the system's.
    case Message::SOURCE_ILLISIBLE:
    case Message::SOURCE_ABSENTE_NOM_VOISIN:
    case Message::SORTIE_EN_ECHEC:
      return 0;
    // These texts name the file or folder first, as in "--state {0}: {1}", so the system's words
    // are {1}. Argument 0 of the same three messages is a file name for argumentNomFichier, and
    // the two answers must not come to overlap.
    case Message::ETAT_NON_ECRIT:
    case Message::TRANSCRIPTION_NON_ECRITE:
    case Message::CLASSE_ILLISIBLE:
      return 1;
    // A new message that quotes a system error needs a case above. The default accepts it
    // silently, and the compiler will not warn that the enumerator is not handled.
    default:
      return -1;
  }
}

// Gives the number of the argument that holds a list, with the word to put before the list's last
// element. That argument is meant to be made by argumentListe, which keeps the elements apart so
// that ajouterListe can join them in the language of the line: the elements STA and STOP with OU
// give "STA or STOP" in English. A message has one list at most, as the result has room for a
// single number.
ListeMessage listeMessage(Message message) {
  switch (message) {
    // Argument 0 is the unknown word itself; the suggestions are {1}, after "did you mean". They
    // are alternatives, hence OU.
    case Message::MNEMONIQUE_VOISIN:
      return {1, Conjonction::OU};
    // The forms for several near names. Their texts have no {3}, unlike the forms for one near
    // name, so a line number can only appear inside an element, as elementALaLigne writes it. Such
    // elements hold commas, and ajouterListe then puts a comma before the last "or" as well.
    case Message::SYMBOLE_INDEFINI_STA_VOISINS:
    case Message::SYMBOLE_INDEFINI_VOISINS:
      return {2, Conjonction::OU};
    case Message::SYMBOLE_REDEFINI_PLUSIEURS:
      return {2, Conjonction::ET};
    // -1 means that no argument is a list. The conjunction beside it only fills the member and has
    // no meaning, so the number has to be tested first.
    default:
      return {-1, Conjonction::OU};
  }
}

// Gives whether argument number `argument`, from 0, is treated as a file name. It matters on a
// terminal that shows ASCII alone: a file name keeps its UTF-8 there, while the letters beyond
// ASCII of the student's words become \xNN (see ajouterMessage in diagnostic.h). It takes the
// argument's number, unlike the two functions above, because a message can hold two names.
bool argumentNomFichier(Message message, std::size_t argument) {
  switch (message) {
    // Both placeholders are names here: the two sources given, or the state file and the source it
    // would overwrite.
    case Message::SOURCES_MULTIPLES:
    case Message::ETAT_EST_SOURCE:
      return argument <= 1;
    // Only {0} is a name. Where these texts also have a {1}, it is the system's error text, which
    // argumentTexteSysteme points out, so the comparison must not be widened to take it in.
    case Message::ETAT_EST_SORTIE:
    case Message::ETAT_NON_ECRIT:
    case Message::CLASSE_ET_SOURCE:
    case Message::NOM_SOURCE_INVALIDE:
    case Message::DOSSIER_LIEN:
    case Message::TRANSCRIPTION_NON_ECRITE:
    case Message::CLASSE_ILLISIBLE:
      return argument == 0;
    // False is also the answer for an argument number that the message does not have, so a caller
    // can ask about each argument in turn without knowing how many names to expect.
    default:
      return false;
  }
}

// Translates a system error text when it is one of textesSysteme, and otherwise gives it back as
// it came. The result may be a view of the caller's own characters, so the string behind `texte`
// must outlive it.
std::string_view traduireTexteSysteme(std::string_view texte, const Traduction& langue) {
  // A plain walk through the table is enough, as it is short and is searched only for a diagnostic
  // that quotes a system error.
  for (const char* systeme : textesSysteme) {
    // This compares characters, not pointers, and the whole text must match, case included.
    // "Permission denied" is found; "permission denied" or "Permission denied." is not. That is
    // why the table lists the wordings of several C libraries for one error, such as "Input/output
    // error" and "I/O error". A text with a file name added to it would not match either.
    if (texte == systeme) {
      return langue.traduire(texte);
    }
  }
  // An unknown wording, or one the system already gives in another language, is shown unchanged:
  // the reader still learns the cause, though perhaps not in the language of the rest of the line.
  // An empty text matches no entry and comes back empty.
  return texte;
}

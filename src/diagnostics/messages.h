// The catalogue of the program's diagnostics and warnings: for each message,
// its stable identifier (for graders and tools, whatever the wording), its
// severity, whether it is about a place in the source, and its English text
// with numbered placeholders ({0}, {1}, ...) that a Diagnostic's arguments
// fill in.
#ifndef SIMULATEUR_MESSAGES_H
#define SIMULATEUR_MESSAGES_H

#include <cstddef>
#include <string_view>

#include "liste.h"
#include "traduction.h"

enum class Gravite { ERREUR, AVERTISSEMENT };

enum class Message {
  // The source as a whole, written once it has been read.
  SOURCE_UTF16,
  SOURCE_SEMBLE_UTF16,
  SOURCE_OCTETS_NULS,
  DIRECTIVES_CASSE,
  DIRECTIVES_VOISIN,
  DIRECTIVES_COMMENTAIRE,
  NOMBRE_MANQUANT,
  NOMBRE_INVALIDE,
  NOMBRE_SUIVI_DE_TEXTE,
  NOMBRE_SUIVI_DE_TEXTE_TROP_GRAND,
  NOMBRE_TROP_GRAND,
  DIRECTIVE_A_CHEVAL,
  ORG_A_CHEVAL,
  OPERANDE_SUR_LIGNE_SUIVANTE,
  ORG_CASSE,
  ORG_VOISIN,
  COMMENTAIRE_DIRECTIVE,
  SYMBOLE_REDEFINI,
  SYMBOLE_REDEFINI_PLUSIEURS,
  PROG_MANQUANT,
  // One step of the run, written after the step's own lines.
  SET_SANS_DIESE,
  SET_SANS_NOMBRE,
  ADD_AVEC_DIESE,
  SYMBOLE_INDEFINI_STA,
  SYMBOLE_INDEFINI_STA_VOISIN,
  SYMBOLE_INDEFINI_STA_VOISINS,
  SYMBOLE_INDEFINI,
  SYMBOLE_INDEFINI_VOISIN,
  SYMBOLE_INDEFINI_VOISINS,
  ADRESSE_HORS_MEMOIRE,
  EN_TETE_STOP,
  EN_TETE_INSTRUCTION,
  EN_TETE_CASSE,
  EN_TETE_COMMENTAIRE,
  EN_TETE_AUTRE,
  PROG_HORS_EN_TETE,
  MNEMONIQUE_INCONNU,
  MNEMONIQUE_CASSE,
  MNEMONIQUE_VOISIN,
  MNEMONIQUE_SAUT,
  COMMENTAIRE_INSTRUCTION,
  // The command line, whose errors run nothing.
  OPTION_INCONNUE,
  OPTION_SANS_FICHIER,
  SOURCES_MULTIPLES,
  SOURCE_NOM_VIDE,
  ETAT_EST_SOURCE,
  ETAT_EST_SORTIE,
  ATTENTE_MALFORMEE,
  ATTENTE_ADRESSE,
  ATTENTE_VALEUR,
  OPTION_SANS_VALEUR,
  TACHES_INVALIDES,
  FORMAT_INCONNU,
  OPTION_HORS_CLASSE,
  CLASSE_ET_SOURCE,
  CLASSE_ET_ETAT,
  NOM_SOURCE_INVALIDE,
  CLASSE_INDISPONIBLE,
  // Why the run could not go on.
  SOURCE_ILLISIBLE,
  SOURCE_ABSENTE_NOM_VOISIN,
  // A student's folder of a class that cannot be run, and the class itself.
  SOURCE_ABSENTE_ELEVE,
  SOURCE_NON_REGULIERE,
  SOURCE_HORS_DOSSIER,
  SOURCE_TROP_GRANDE,
  DOSSIER_LIEN,
  TRANSCRIPTION_NON_ECRITE,
  CLASSE_ILLISIBLE,
  SOURCE_VIDE,
  FIN_DANS_DIRECTIVES,
  ORG_MANQUANT,
  FIN_SUR_LIGNE_ORG,
  FIN_AVANT_EN_TETE,
  FIN_AVANT_STOP,
  OPERANDE_MANQUANT,
  STOP_PRIS_COMME_OPERANDE,
  STOP_PRIS_COMME_OPERANDE_MEME_LIGNE,
  STOP_CASSE,
  STOP_VOISIN,
  UTF16_SURROGAT_ISOLE,
  UTF16_OCTET_IMPAIR,
  COMMENTAIRE_PREND_STOP,
  COMMENTAIRE_DECALE_STOP,
  EN_TETE_COMMENTAIRE_DECALE_STOP,
  COMMENTAIRE_DECALE_ORG,
  PROG_MANQUANT_STOP_PRIS,
  PROG_MANQUANT_FIN,
  SORTIE_EN_ECHEC,
  ETAT_NON_ECRIT,
  // The checks of --expect, once the run has ended.
  VERIFICATION_MOT,
  VERIFICATION_SYMBOLE,
  VERIFICATION_D0,
  VERIFICATION_SYMBOLE_INDEFINI,
  VERIFICATION_HORS_MEMOIRE,
  MEMOIRE_EPUISEE,
};

struct DefinitionMessage {
  Message message;
  // Lower case words joined by dashes, never changed once published.
  const char* identifiant;
  Gravite gravite;
  // The line begins with the source's name (and the line, when known).
  bool surSource;
  const char* texte;
};

// The entry of `message` in the catalogue.
const DefinitionMessage& definitionMessage(Message message);

// The argument of `message` that is the system's text of an error, as
// std::strerror gives it (English: the program sets no locale of the C
// library); -1 for a message without one.
int argumentTexteSysteme(Message message);

// The argument of a message that is a list (see liste.h), and the word
// before its last element.
struct ListeMessage {
  // -1 for a message without one.
  int argument;
  Conjonction conjonction;
};

// The list argument of `message`.
ListeMessage listeMessage(Message message);

// True when argument `argument` of `message` is a file's name, made by
// echapperNom, which keeps its UTF-8 on every terminal, as the source's name
// does; the other arguments are words, numbers and the program's texts.
bool argumentNomFichier(Message message, std::size_t argument);

// `texte`, the system's text of an error, in `langue` when it is
// one of the texts of the C libraries that the catalogues translate;
// otherwise `texte` itself.
std::string_view traduireTexteSysteme(std::string_view texte, const Traduction& langue);

#endif

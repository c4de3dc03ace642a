/*
 * Looks at the tables of a source already read, or at words as they are read, for the mistake that
 * shifted or cut short the rest. Most functions compare a word with a keyword, by case first and
 * then by nearness, and return nothing when they find no sign. Disposition alone keeps state: it
 * holds one warning back until the next line of the format begins or reading ends. The instruction
 * functions walk two parallel tables, the words and their source lines, so both must use the same
 * index for an entry.
 */
#include "avertissements_source.h"

#include <string>
#include <utility>

#include "commentaires.h"
#include "liste.h"
#include "mnemoniques.h"
#include "ressemblance.h"

namespace {

constexpr std::string_view motStop = nomMnemonique(Mnemonique::STOP);

// A header word that is an instruction: one of the mnemonics that take an
// operand, or any mnemonic in another case.
bool instructionEnTete(std::string_view nom) {
  for (const MotReconnu& mot : listeMnemoniques) {
    // STOP written exactly is left out, but "stop" still counts through the second test, as "set"
    // does.
    if ((nom == mot.nom && mot.mnemonique != Mnemonique::STOP) || differeParCasse(nom, mot.nom)) {
      return true;
    }
  }
  return false;
}

// PROG or a mnemonic, exactly.
bool motCle(std::string_view mot) {
  return reconnaitre(mot) != Mnemonique::AUTRE;
}

// The lines "2, 5 and 7", as a list argument; past four, the first three
// and the last ("2, 3, 4, ... and 90").
std::string listeLignes(const TableDirectives& directives, const std::vector<std::size_t>& liste) {
  std::vector<std::string> lignes;
  const std::size_t n = liste.size();
  for (std::size_t k = 0; k < n; ++k) {
    // With six definitions, k goes 0, 1, 2, then the omission mark is added and k jumps to 5, so
    // the last line is written and the loop ends. Four or fewer are written in full.
    if (n > 4 && k == 3) {
      lignes.emplace_back(elementsOmis);
      k = n - 1;
    }
    lignes.push_back(std::to_string(directives.lignes(liste[k]).nom.ligne));
  }
  return argumentListe(lignes);
}

}  // namespace

std::optional<Diagnostic> avisDirectives(std::string_view mot, Place place) {
  if (std::optional<Diagnostic> commentaire = avisCommentairePremierMot(mot, place)) {
    return commentaire;
  }
  // The exact word is ruled out first, then words too far from it, so what remains differs either
  // by case or by a near spelling.
  if (mot == motDirectives || !presqueEgal(mot, motDirectives)) {
    return std::nullopt;
  }
  return diagnostic(
      differeParCasse(mot, motDirectives) ? Message::DIRECTIVES_CASSE : Message::DIRECTIVES_VOISIN,
      place, {echapper(mot)});
}

// commenceEnCours is copied because debut overwrites it for the next line before this warning's
// fate matters no more; the copy belongs to the line that waits.
void Disposition::attendre(Diagnostic avis, std::optional<std::size_t> entree) {
  attente = std::move(avis);
  entreeAttente = entree;
  commenceEnCoursAttente = commenceEnCours;
}

void Disposition::conclure(std::size_t ligneSuivante) {
  if (attente && (commenceEnCoursAttente || ligneSuivante == derniere)) {
    avertissements.push_back(std::move(*attente));
    // Pushed together with the warning, so that the same index in both vectors speaks of the same
    // line.
    entrees.push_back(entreeAttente);
  }
  attente.reset();
}

std::optional<Explication> stopManque(const std::vector<Instruction>& instructions,
                                      const std::vector<LignesInstruction>& lignes) {
  const std::string_view stop = nomMnemonique(Mnemonique::STOP);
  // The first pass accepts a STOP on a later line than its mnemonic, the stronger sign of a
  // missing operand; the second accepts one on the same line. Each pass goes from the last entry
  // to the first.
  for (int passe = 0; passe < 2; ++passe) {
    for (std::size_t i = lignes.size(); i-- > 0;) {
      const LignesInstruction& place = lignes[i];
      if (instructions[i].retournearg() == stop && !place.enTete &&
          (passe == 1 || place.argument > place.nom)) {
        // A comment-like word earlier on may be what shifted the words, so it is named in
        // preference to the entry that took STOP.
        if (auto commentaire = commentaireAvantStop(instructions, lignes, i)) {
          return Explication{std::move(commentaire->diagnostic), commentaire->entree};
        }
        const std::string nom = echapper(instructions[i].retournenom());
        return Explication{
            place.argument > place.nom
                ? diagnostic(Message::STOP_PRIS_COMME_OPERANDE, place.placeNom(),
                             {nom, std::to_string(place.argument)})
                : diagnostic(Message::STOP_PRIS_COMME_OPERANDE_MEME_LIGNE, place.placeNom(), {nom}),
            i};
      }
    }
  }
  // Reached when no entry outside the header took STOP as its operand. The test before the
  // decrement lets i stop at 0 without wrapping, and an empty table is passed over.
  for (std::size_t i = lignes.size(); i-- > 0;) {
    const std::string& nom = instructions[i].retournenom();
    if (!lignes[i].ligneCommentaire && presqueEgal(nom, stop)) {
      return Explication{
          diagnostic(differeParCasse(nom, stop) ? Message::STOP_CASSE : Message::STOP_VOISIN,
                     lignes[i].placeNom(), {echapper(nom)}),
          i};
    }
  }
  return std::nullopt;
}

std::optional<Diagnostic> orgManque(const TableDirectives& directives) {
  for (std::size_t i = 0; i < directives.taille(); ++i) {
    const std::string& mot = directives[i].retourneInstruction();
    // Only the middle word of a directive is compared, since that is where ORG stands; the first
    // near one in table order is reported.
    if (presqueEgal(mot, motOrg)) {
      return diagnostic(differeParCasse(mot, motOrg) ? Message::ORG_CASSE : Message::ORG_VOISIN,
                        directives.lignes(i).instruction, {echapper(mot)});
    }
  }
  return std::nullopt;
}

std::optional<DebutProgramme> orgAbsent(const TableDirectives& directives,
                                        const std::vector<MotPlace>& reste) {
  const auto debut = [](std::string_view mot, Place place, Place ligne) {
    return DebutProgramme{diagnostic(Message::ORG_MANQUANT, place, {echapper(mot)}), ligne};
  };
  for (std::size_t i = 0; i < directives.taille(); ++i) {
    const Directive& directive = directives[i];
    const LignesDirective& lignes = directives.lignes(i);
    // The three words are tested in the order they are written, so the first keyword found is the
    // earliest. Its own place goes to the error, and the place of the line's first word to
    // `ligne`.
    if (motCle(directive.retourneNom())) {
      return debut(directive.retourneNom(), lignes.nom, lignes.nom);
    }
    if (motCle(directive.retourneInstruction())) {
      return debut(directive.retourneInstruction(), lignes.instruction, lignes.nom);
    }
    if (motCle(directive.retourneAdresse())) {
      return debut(directive.retourneAdresse(), lignes.adresse, lignes.nom);
    }
  }
  for (const MotPlace& mot : reste) {
    if (motCle(mot.mot)) {
      return debut(mot.mot, mot.place, reste.front().place);
    }
  }
  return std::nullopt;
}

std::vector<Diagnostic> avisRedefinitions(const TableDirectives& directives, std::size_t nombre) {
  std::vector<Diagnostic> avis;
  for (const Symbole* symbole : directives.redefinis()) {
    std::vector<std::size_t> definitions;
    for (const std::size_t i : symbole->definitions) {
      // Definitions past `nombre` do not count: with definitions 1, 4 and 9 and `nombre` 5, only 1
      // and 4 remain, the message for two is used, and 4 is given as the one read.
      if (i < nombre) {
        definitions.push_back(i);
      }
    }
    if (definitions.size() < 2) {
      continue;
    }
    // LDA and DUMP read the last of them, as the table gives it.
    const std::size_t lue = definitions.size() == symbole->definitions.size()
                                ? symbole->definitionLue()
                                : definitions.back();
    const Place place = directives.lignes(definitions[1]).nom;
    const std::string nom = echapper(symbole->nom);
    const std::string ligneLue = std::to_string(directives.lignes(lue).nom.ligne);
    if (definitions.size() == 2) {
      avis.push_back(
          diagnostic(Message::SYMBOLE_REDEFINI, place,
                     {nom, std::to_string(directives.lignes(definitions[0]).nom.ligne), ligneLue}));
    } else {
      avis.push_back(diagnostic(Message::SYMBOLE_REDEFINI_PLUSIEURS, place,
                                {nom, std::to_string(definitions.size()),
                                 listeLignes(directives, definitions), ligneLue}));
    }
  }
  return avis;
}

std::optional<ProgManquant> progManque(const std::vector<Instruction>& instructions,
                                       const std::vector<LignesInstruction>& lignes) {
  std::size_t h = 0;
  while (h < lignes.size() && !lignes[h].enTete) {
    ++h;
  }
  if (h == lignes.size() || !instructionEnTete(instructions[h].retournenom())) {
    return std::nullopt;
  }
  ProgManquant manque{h, std::nullopt};
  for (std::size_t i = h + 1; i < lignes.size(); ++i) {
    if (lignes[i].argument != 0 && instructions[i].retournearg() == motStop) {
      manque.stop = i;
      break;
    }
  }
  const bool operandeSurSaLigne = h + 1 < lignes.size() && lignes[h + 1].nom == lignes[h].nom &&
                                  lignes[h + 1].argument > lignes[h + 1].nom;
  if (!operandeSurSaLigne && !manque.stop) {
    return std::nullopt;
  }
  return manque;
}

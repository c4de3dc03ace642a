// The end of a reading (see chargement.h): the warnings about the source,
// in the order of their places, and, for a source that ends early, the
// diagnostic that explains it best, after the warnings that are not mere
// consequences of it.
#include "chargement.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "avertissements.h"
#include "commentaires.h"
#include "mnemoniques.h"

namespace {

constexpr Place fin = {Chargement::partout, Chargement::partout};

// The end of line `ligne`: every place on it comes before.
Place finDeLigne(std::size_t ligne) {
  return {ligne, Chargement::partout};
}

// The place just before `place`, so that nothing at `place` is kept.
Place justeAvant(const Place& place) {
  return place.colonne > 0 ? Place{place.ligne, place.colonne - 1}
                           : Place{place.ligne - 1, Chargement::partout};
}

}  // namespace

void Chargement::Coupure::avant(Place a, Place b) {
  if (::avant(a, source)) {
    source = a;
  }
  if (::avant(b, etapes)) {
    etapes = b;
  }
}

void Chargement::signalerSource(std::optional<std::size_t> remplacee, const Coupure& coupure,
                                bool etapes) {
  disposition.terminer();
  // About the file as a whole, it comes first.
  if (const std::optional<Diagnostic> avis = avisCodage()) {
    sorties.signaler(*avis);
  }
  std::vector<const Diagnostic*> tous;
  for (const Diagnostic& avertissement : avertissements) {
    if (!avant(coupure.source, avertissement.place)) {
      tous.push_back(&avertissement);
    }
  }
  for (std::size_t k = 0; k < disposition.avertissements.size(); ++k) {
    const bool remplace = remplacee && disposition.entrees[k] == remplacee;
    if (!remplace && !avant(coupure.source, disposition.avertissements[k].place)) {
      tous.push_back(&disposition.avertissements[k]);
    }
  }
  std::vector<Diagnostic> desEtapes;
  if (etapes) {
    for (std::size_t i = 0; i < lignes.size(); ++i) {
      if (lignes[i].nom == 0 || !avant(lignes[i].placeNom(), coupure.etapes)) {
        continue;
      }
      const Instruction& instruction = instructions[i];
      const Mnemonique mnemonique = reconnaitre(instruction.retournenom());
      const Symbole* symbole =
          parSymbole(mnemonique) ? directives.symbole(instruction.retournearg()) : nullptr;
      for (Diagnostic& avis :
           avertissementsEtape(instruction, mnemonique, lignes[i], directives, symbole)) {
        desEtapes.push_back(std::move(avis));
      }
    }
  }
  for (const Diagnostic& avis : desEtapes) {
    tous.push_back(&avis);
  }
  std::stable_sort(tous.begin(), tous.end(), [](const Diagnostic* a, const Diagnostic* b) {
    return avant(a->place, b->place);
  });
  for (const Diagnostic* avertissement : tous) {
    sorties.signaler(*avertissement);
  }
}

Chargement::Coupure Chargement::decalage() {
  disposition.terminer();
  Coupure coupure{finVoulue, finVoulue};
  if (!disposition.avertissements.empty()) {
    const Place place = disposition.avertissements[0].place;
    coupure.avant(finDeLigne(place.ligne), place);
  }
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    const LignesInstruction& place = lignes[i];
    const std::string& argument = instructions[i].retournearg();
    if (place.nom != 0 && place.argument != 0 && reconnaitre(argument) != Mnemonique::AUTRE &&
        directives.symbole(argument) == nullptr) {
      coupure.avant(place.placeNom(), place.placeNom());
      break;
    }
  }
  return coupure;
}

bool Chargement::echec(Message raison, std::vector<std::string> arguments) {
  if (interrompue()) {
    return false;
  }
  if (decodage.defaut() != DefautUtf16::AUCUN) {
    sorties.signaler(defautCodage());
  } else if (mots.erreur() != 0) {
    sorties.signaler(
        diagnostic(Message::SOURCE_ILLISIBLE, Place{}, {std::strerror(mots.erreur())}));
  } else {
    sorties.signaler(diagnostic(raison, mots.place(), std::move(arguments)));
  }
  return false;
}

bool Chargement::echouer(Message raison, std::vector<std::string> arguments) {
  if (interrompue()) {
    return false;
  }
  signalerSource(std::nullopt, decalage(), true);
  return echec(raison, std::move(arguments));
}

bool Chargement::sansOrg(const std::vector<MotPlace>& reste) {
  if (interrompue()) {
    return false;
  }
  Coupure coupure = decalage();
  // A comment-like word that shifted the ORG line out of its place explains
  // the end, when the words are in place up to its line.
  std::optional<Diagnostic> commentaire;
  if (mots.erreur() == 0) {
    commentaire = commentaireDecaleOrg(directives, reste);
  }
  const bool decale = commentaire && !avant(coupure.source, commentaire->place);
  const std::optional<Diagnostic> org = orgManque(directives);
  const std::optional<DebutProgramme> programme = orgAbsent(directives, reste);
  const bool absent =
      !decale && programme && mots.erreur() == 0 && (!org || avant(programme->ligne, org->place));
  if (decale) {
    // The comment's own warning is what the diagnostic says better.
    coupure.avant(justeAvant(commentaire->place), fin);
  } else if (absent) {
    coupure.avant(justeAvant(programme->ligne), fin);
  } else if (org) {
    avertissements.push_back(*org);
    coupure.avant(finDeLigne(org->place.ligne), fin);
  }
  // The directives that follow the cut were never meant as such.
  std::size_t gardees = 0;
  while (gardees < directives.taille() && !avant(coupure.source, directives.lignes(gardees).nom)) {
    ++gardees;
  }
  for (Diagnostic& avis : avisRedefinitions(directives, gardees)) {
    avertissements.push_back(std::move(avis));
  }
  signalerSource(std::nullopt, coupure, false);
  if (decale) {
    sorties.signaler(*commentaire);
    return false;
  }
  if (absent) {
    sorties.signaler(programme->diagnostic);
    return false;
  }
  return echec(Message::FIN_DANS_DIRECTIVES);
}

bool Chargement::sansStop(Message raison, std::vector<std::string> arguments) {
  if (interrompue()) {
    return false;
  }
  if (mots.erreur() != 0) {
    return echouer(raison, std::move(arguments));
  }
  Coupure coupure = decalage();
  if (const std::optional<ProgManquant> manque = progManque(instructions, lignes)) {
    // Every word after the header is one place off: only what comes before
    // it holds.
    const Place enTete = lignes[manque->enTete].placeNom();
    coupure.avant(justeAvant(enTete), enTete);
    signalerSource(std::nullopt, coupure, true);
    const std::string nom = echapper(instructions[manque->enTete].retournenom());
    if (manque->stop) {
      const std::size_t i = *manque->stop;
      sorties.signaler(diagnostic(
          Message::PROG_MANQUANT_STOP_PRIS, enTete,
          {nom, echapper(instructions[i].retournenom()), std::to_string(lignes[i].argument)}));
    } else {
      sorties.signaler(diagnostic(Message::PROG_MANQUANT_FIN, enTete, {nom}));
    }
    return false;
  }
  const std::optional<Explication> mieux = stopManque(instructions, lignes);
  if (!mieux) {
    return echouer(raison, std::move(arguments));
  }
  // The words shift from the word the diagnostic names (a comment-like
  // word) or from the entry it is about, whichever comes first.
  const Place entree = lignes[mieux->entree].placeNom();
  const Place place = avant(mieux->diagnostic.place, entree) ? mieux->diagnostic.place : entree;
  coupure.avant(place, place);
  signalerSource(mieux->entree, coupure, true);
  sorties.signaler(mieux->diagnostic);
  return false;
}

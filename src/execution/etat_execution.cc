#include "etat_execution.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "attentes.h"
#include "plateforme.h"
#include "texte_decimal.h"
#include "texte_json.h"

namespace {

// The room that FichierEtat sets aside for the write of a run out of memory.
constexpr std::size_t tailleCoussin = 1 << 16;

// The keys, the numbers and the punctuation around the parts.
constexpr std::size_t longueurFixe = 256;

// A JSON string of `n` bytes: each byte takes at most six ("\u0001").
constexpr std::size_t longueurChaine(std::size_t n) {
  return 2 + 6 * n;
}

// Gives `texte` the capacity for `n` bytes, growing it by half at least, so
// that many small additions cost few copies.
void prevoir(std::string& texte, std::size_t n) {
  if (n > texte.capacity()) {
    texte.reserve(std::max(n, texte.capacity() + texte.capacity() / 2));
  }
}

void ajouterObjet(std::string& texte, const Diagnostic& diagnostic) {
  const bool place = definitionMessage(diagnostic.message).surSource && diagnostic.place.ligne != 0;
  texte += "{\"line\": ";
  texte += place ? std::to_string(diagnostic.place.ligne) : "null";
  texte += ", \"column\": ";
  texte +=
      place && diagnostic.place.colonne != 0 ? std::to_string(diagnostic.place.colonne) : "null";
  texte += ", \"id\": ";
  ajouterChaineJson(texte, identifiant(diagnostic));
  texte += ", \"message\": ";
  ajouterChaineJson(texte, texteMessage(diagnostic));
  texte += '}';
}

const DefinitionMessage& memoireEpuisee() {
  return definitionMessage(Message::MEMOIRE_EPUISEE);
}

// The error object of a run out of memory, appended without allocating
// into room already there.
void ajouterObjetMemoireEpuisee(std::string& texte) {
  texte += "{\"line\": null, \"column\": null, \"id\": ";
  ajouterChaineJson(texte, memoireEpuisee().identifiant);
  texte += ", \"message\": ";
  ajouterChaineJson(texte, memoireEpuisee().texte);
  texte += '}';
}

std::size_t longueurObjetMemoireEpuisee() {
  return 64 + longueurChaine(std::strlen(memoireEpuisee().identifiant)) +
         longueurChaine(std::strlen(memoireEpuisee().texte));
}

// Appends `n` in decimal, without allocating.
void ajouterNombre(std::string& texte, std::uint64_t n) {
  char chiffres[20];
  char* debut = chiffres + sizeof chiffres;
  do {
    *--debut = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  texte.append(debut, static_cast<std::size_t>(chiffres + sizeof chiffres - debut));
}

}  // namespace

EtatExecution::EtatExecution(const std::string& source) : source(source) {
  prevoir(texte, longueurMax(0, 0, 0, 0, verifications.size()));
}

std::size_t EtatExecution::longueurMax(std::size_t longueurIR, std::size_t longueurMemoire,
                                       std::size_t longueurAvertissements,
                                       std::size_t longueurErreur,
                                       std::size_t longueurVerifications) const {
  return longueurFixe + longueurChaine(source.size()) + longueurChaine(longueurIR) +
         longueurMemoire + longueurAvertissements + longueurVerifications +
         std::max(longueurErreur, longueurObjetMemoireEpuisee());
}

void EtatExecution::noterDiagnostic(const Diagnostic& diagnostic) {
  const bool avertissement = diagnostic.gravite == Gravite::AVERTISSEMENT;
  // The checks are in their own part, never the run's error.
  if (messageDeVerification(diagnostic.message) || (!avertissement && !erreur.empty())) {
    return;
  }
  // The object is made apart and added whole once there is room for it and
  // for the text: memory that runs out on the way leaves the state as it
  // was.
  std::string objet;
  ajouterObjet(objet, diagnostic);
  if (avertissement) {
    const std::size_t separateur = avertissements.empty() ? 0 : 2;
    const std::size_t longueur = avertissements.size() + separateur + objet.size();
    prevoir(texte,
            longueurMax(IR.size(), memoire.size(), longueur, erreur.size(), verifications.size()));
    prevoir(avertissements, longueur);
    if (separateur != 0) {
      avertissements += ", ";
    }
    avertissements += objet;
  } else {
    prevoir(texte, longueurMax(IR.size(), memoire.size(), avertissements.size(), objet.size(),
                               verifications.size()));
    erreur = std::move(objet);
  }
}

void EtatExecution::noterMachine(std::int16_t registre, std::string_view instruction,
                                 const std::int16_t* mots, std::size_t n) {
  // Made apart, then put in place once there is room for the text.
  std::string nouvelIR(instruction);
  std::string nouvelleMemoire;
  for (std::size_t i = 0; i < n; ++i) {
    if (mots[i] != 0) {
      if (!nouvelleMemoire.empty()) {
        nouvelleMemoire += ", ";
      }
      nouvelleMemoire += '"' + std::to_string(i) + "\": " + std::to_string(mots[i]);
    }
  }
  prevoir(texte, longueurMax(nouvelIR.size(), nouvelleMemoire.size(), avertissements.size(),
                             erreur.size(), verifications.size()));
  D0 = registre;
  IR.swap(nouvelIR);
  memoire.swap(nouvelleMemoire);
}

void EtatExecution::noterVerifications(std::string nouvelles) {
  prevoir(texte, longueurMax(IR.size(), memoire.size(), avertissements.size(), erreur.size(),
                             nouvelles.size()));
  verifications.swap(nouvelles);
}

std::string_view EtatExecution::json(int statut) {
  return construire(statut, false);
}

std::string_view EtatExecution::jsonMemoireEpuisee(int statut) {
  return construire(statut, true);
}

std::string_view EtatExecution::construire(int statut, bool epuisee) {
  // Within the capacity set aside, no addition allocates.
  texte.clear();
  texte += "{\"source\": ";
  ajouterChaineJson(texte, source);
  texte += ", \"status\": ";
  texte += TexteDecimal(statut).vue();
  texte += ", \"steps\": ";
  ajouterNombre(texte, etapes);
  texte += ", \"D0\": ";
  texte += TexteDecimal(D0).vue();
  texte += ", \"IR\": ";
  ajouterChaineJson(texte, IR);
  texte += ", \"memory\": {";
  texte += memoire;
  texte += "}, \"warnings\": [";
  texte += avertissements;
  texte += "], \"error\": ";
  if (epuisee) {
    ajouterObjetMemoireEpuisee(texte);
  } else if (erreur.empty()) {
    texte += "null";
  } else {
    texte += erreur;
  }
  texte += ", \"checks\": ";
  texte += verifications;
  texte += "}\n";
  return texte;
}

void FichierEtat::demanderEnMemoire(const std::string& source) {
  demander(std::string(), source);
  releve = std::make_unique<EtatExecution>(source);
  enMemoire = true;
}

void FichierEtat::demander(std::string nouveau, const std::string& source) {
  enMemoire = false;
  garde.clear();
  releve.reset();
  coussin.reset();
  cheminDemande = std::move(nouveau);
  montre = echapperNom(cheminDemande);
  ecrit = false;
  if (!cheminDemande.empty()) {
    releve = std::make_unique<EtatExecution>(source);
    coussin.reset(new char[tailleCoussin]);
  }
}

int FichierEtat::ecrire(int statut) {
  if (!releve || ecrit) {
    return 0;
  }
  const std::string_view texte = releve->json(statut);
  if (enMemoire) {
    garde.assign(texte);
    ecrit = true;
    return 0;
  }
  const int erreur = plateforme::ecrireFichier(cheminDemande, texte.data(), texte.size());
  ecrit = true;
  return erreur;
}

int FichierEtat::ecrireMemoireEpuisee(int statut) {
  if (!releve || ecrit) {
    return 0;
  }
  ecrit = true;
  const std::string_view texte = releve->jsonMemoireEpuisee(statut);
  coussin.reset();
  if (enMemoire) {
    try {
      garde.assign(texte);
      return 0;
    } catch (const std::bad_alloc&) {
      return ENOMEM;
    }
  }
  try {
    return plateforme::ecrireFichier(cheminDemande, texte.data(), texte.size());
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}

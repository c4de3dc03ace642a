/*
 * Builds the JSON report of a run piece by piece and writes it out at the end. demanderEtat
 * creates the single object, and etatExecution lends it, giving null when no report is wanted. The
 * note methods turn diagnostics and machine words into JSON text at once, so json only joins the
 * pieces, and ecrireEtat passes the result to the platform layer.
 */
#include "etat_execution.h"

#include <cerrno>
#include <memory>
#include <new>
#include <utility>

#include "plateforme.h"
#include "texte_json.h"

namespace {

std::string chemin;
std::unique_ptr<EtatExecution> etat;
bool ecrit = false;

void ajouterObjet(std::string& texte, const Diagnostic& diagnostic) {
  texte += "{\"line\": ";
  if (definitionMessage(diagnostic.message).surSource && diagnostic.place.ligne != 0) {
    texte += std::to_string(diagnostic.place.ligne);
  } else {
    texte += "null";
  }
  texte += ", \"id\": ";
  ajouterChaineJson(texte, identifiant(diagnostic));
  texte += ", \"message\": ";
  ajouterChaineJson(texte, texteMessage(diagnostic));
  texte += '}';
}

}  // namespace

void EtatExecution::noterDiagnostic(const Diagnostic& diagnostic) {
  if (diagnostic.gravite == Gravite::AVERTISSEMENT) {
    if (!avertissements.empty()) {
      avertissements += ", ";
    }
    ajouterObjet(avertissements, diagnostic);
  } else if (erreur.empty()) {
    ajouterObjet(erreur, diagnostic);
  }
}

void EtatExecution::noterMachine(std::int16_t registre, std::string_view instruction,
                                 const std::int16_t* mots, std::size_t n) {
  D0 = registre;
  IR.assign(instruction);
  // Each call replaces the previous snapshot. Words 0, 7, 0, -2 leave "1": 7, "3": -2, so an
  // absent address means zero.
  memoire.clear();
  for (std::size_t i = 0; i < n; ++i) {
    if (mots[i] != 0) {
      if (!memoire.empty()) {
        memoire += ", ";
      }
      memoire += '"' + std::to_string(i) + "\": " + std::to_string(mots[i]);
    }
  }
}

std::string EtatExecution::json(int statut) const {
  std::string texte = "{\"source\": ";
  ajouterChaineJson(texte, nomSource());
  texte += ", \"status\": " + std::to_string(statut);
  texte += ", \"steps\": " + std::to_string(etapes);
  texte += ", \"D0\": " + std::to_string(D0);
  texte += ", \"IR\": ";
  ajouterChaineJson(texte, IR);
  texte += ", \"memory\": {" + memoire + "}";
  texte += ", \"warnings\": [" + avertissements + "]";
  texte += ", \"error\": " + (erreur.empty() ? std::string("null") : erreur);
  texte += "}\n";
  return texte;
}

void demanderEtat(std::string nouveau) {
  chemin = std::move(nouveau);
  // Destroys the former object: a pointer obtained earlier from etatExecution must not be used
  // after this call.
  etat = chemin.empty() ? nullptr : std::make_unique<EtatExecution>();
  ecrit = false;
}

const std::string& cheminEtat() {
  return chemin;
}

EtatExecution* etatExecution() {
  return etat.get();
}

int ecrireEtat(int statut) {
  if (!etat || ecrit) {
    return 0;
  }
  // Set before the attempt, so a write that fails is not tried again and its error is given only
  // once.
  ecrit = true;
  // Out of memory, the text cannot be made: the file is not written.
  try {
    const std::string texte = etat->json(statut);
    return plateforme::ecrireFichier(chemin, texte.data(), texte.size());
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}

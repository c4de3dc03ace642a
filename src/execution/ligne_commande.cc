#include "ligne_commande.h"

#include "traduction.h"

Option lireOption(std::string_view argument, std::string_view autreAide) {
  if (argument == "-h" || argument == "--help" || (!autreAide.empty() && argument == autreAide)) {
    return Option::AIDE;
  }
  if (argument == "--version") {
    return Option::VERSION;
  }
  return Option::AUTRE;
}

namespace {

constexpr std::string_view optionEtat = "--state";

// True when `argument` is to be read as an option: it starts with a dash,
// or it is the platform's own spelling of -h.
bool estOption(std::string_view argument, std::string_view autreAide) {
  return (!argument.empty() && argument[0] == '-') || (!autreAide.empty() && argument == autreAide);
}

}  // namespace

LigneCommande analyserLigneCommande(const std::vector<std::string>& arguments,
                                    std::string_view autreAide) {
  LigneCommande resultat;
  std::optional<Demande> reponse;
  const auto erreur = [&resultat](Message message, std::vector<std::string> textes) {
    if (!resultat.erreur) {
      resultat.erreur = diagnostic(message, Place{}, std::move(textes));
    }
  };
  bool finOptions = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!finOptions && argument == "--") {
      finOptions = true;
      continue;
    }
    if (finOptions || !estOption(argument, autreAide)) {
      if (argument.empty()) {
        erreur(Message::SOURCE_NOM_VIDE, {});
      } else if (resultat.options.source) {
        erreur(Message::SOURCES_MULTIPLES,
               {echapperNom(*resultat.options.source), echapperNom(argument)});
      } else {
        resultat.options.source = argument;
      }
      continue;
    }
    switch (lireOption(argument, autreAide)) {
      case Option::AIDE:
        reponse = reponse.value_or(Demande::AIDE);
        continue;
      case Option::VERSION:
        reponse = reponse.value_or(Demande::VERSION);
        continue;
      case Option::AUTRE:
        break;
    }
    std::optional<std::string> fichier;
    if (argument == optionEtat) {
      if (i + 1 < arguments.size()) {
        fichier = arguments[++i];
      }
    } else if (argument.compare(0, optionEtat.size() + 1, std::string(optionEtat) + '=') == 0) {
      fichier = argument.substr(optionEtat.size() + 1);
    } else {
      erreur(Message::OPTION_INCONNUE, {echapper(argument)});
      continue;
    }
    if (!fichier || fichier->empty()) {
      erreur(Message::OPTION_SANS_FICHIER, {std::string(optionEtat)});
    } else {
      resultat.options.etat = std::move(fichier);
    }
  }
  if (reponse) {
    resultat.demande = *reponse;
    resultat.erreur.reset();
  } else if (resultat.erreur) {
    resultat.demande = Demande::ERREUR;
  }
  if (resultat.demande != Demande::EXECUTER) {
    resultat.options = Options();
  }
  return resultat;
}

std::string texteAide(const plateforme::Aide& aide, const Traduction& langue) {
  // {0}: the platform's other spelling of -h, {1}: how the steps are asked
  // for, {2}: the statuses of the stops.
  constexpr const char* modele = aTraduire(
      "Usage: simulateur [--state FILE] [SOURCE]\n"
      "       simulateur -h | --help{0} | --version\n"
      "\n"
      "Reads the program in SOURCE (New.asm, in the current folder, when none is\n"
      "named), lists it, then runs it one step per key press, showing the fetch\n"
      "and execute phases of each instruction.\n"
      "\n"
      "Options, before or after SOURCE:\n"
      "  --state FILE   writes the state of the run to FILE, as JSON, when it ends\n"
      "                 (or --state=FILE)\n"
      "  --             ends the options: a SOURCE after it may start with -\n"
      "\n"
      "{1}"
      "\n"
      "Exit status:\n"
      "  0    the run reached its end\n"
      "  1    the source could not be read or ended before its STOP instruction,\n"
      "       or standard output could not be written\n"
      "  2    the command line was wrong: nothing was run\n"
      "{2}");
  std::string texte;
  ajouterTexte(
      texte, langue.traduire(std::string_view(modele)),
      {aide.autreOption.empty() ? std::string() : " | " + std::string(aide.autreOption),
       std::string(langue.traduire(aide.etapes)), std::string(langue.traduire(aide.statutsArret))});
  return texte;
}

std::optional<Options> lireLigneCommande(Contexte& contexte,
                                         const std::vector<std::string>& arguments, int& statut) {
  const plateforme::Aide& aide = plateforme::aide();
  LigneCommande ligne = analyserLigneCommande(arguments, aide.autreOption);
  switch (ligne.demande) {
    case Demande::AIDE:
      contexte.sortie << texteAide(aide, contexte.langue);
      return std::nullopt;
    case Demande::VERSION:
      contexte.sortie << "simulateur " << SIMULATEUR_VERSION << '\n';
      return std::nullopt;
    case Demande::ERREUR:
      contexte.signalement.signaler(*ligne.erreur, contexte.langue.traduire(conseilAide));
      statut = statutUsage;
      return std::nullopt;
    case Demande::EXECUTER:
      break;
  }
  // The state file must not take the place of a file that the run reads or
  // writes: checked before the source is read, so that nothing is touched.
  if (ligne.options.etat) {
    const std::string source = ligne.options.source.value_or(std::string(nomSourceParDefaut));
    std::optional<Diagnostic> erreur;
    switch (plateforme::partageEtat(*ligne.options.etat, source)) {
      case plateforme::Partage::SOURCE:
        erreur = diagnostic(Message::ETAT_EST_SOURCE, Place{},
                            {echapperNom(*ligne.options.etat), echapperNom(source)});
        break;
      case plateforme::Partage::SORTIE:
        erreur = diagnostic(Message::ETAT_EST_SORTIE, Place{}, {echapperNom(*ligne.options.etat)});
        break;
      case plateforme::Partage::AUCUN:
        break;
    }
    if (erreur) {
      contexte.signalement.signaler(*erreur, contexte.langue.traduire(conseilAide));
      statut = statutUsage;
      return std::nullopt;
    }
  }
  return std::move(ligne.options);
}

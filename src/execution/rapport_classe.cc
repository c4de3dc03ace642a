/*
 * Writes a class's results as pieces of text to be put end to end: enTeteRapport, then
 * ligneRapport for each row, then finRapport, all with the same format. For TSV and CSV, text
 * fields are escaped by champTsv or champCsv before rangee joins them. The JSON pieces are valid
 * only together, since the header opens an object and an array that finRapport closes. No state is
 * kept between calls, so the caller says through `premiere` which row takes no comma before it.
 */
#include "rapport_classe.h"

#include <map>
#include <string>

#include "resume_classe.h"
#include "texte_json.h"
#include "utf8.h"

namespace {

// Two digits are written even for a small byte, so that the text after it cannot be read as part
// of the number: 7 gives \x07.
void ajouterOctet(std::string& texte, unsigned char octet) {
  static constexpr char chiffres[] = "0123456789abcdef";
  texte += "\\x";
  texte += chiffres[octet >> 4];
  texte += chiffres[octet & 0xF];
}

// Fields separated by `separateur`, the row ended by `fin`.
std::string rangee(const std::vector<std::string>& champs, char separateur, std::string_view fin) {
  std::string texte;
  for (std::size_t i = 0; i < champs.size(); ++i) {
    if (i != 0) {
      texte += separateur;
    }
    texte += champs[i];
  }
  texte += fin;
  return texte;
}

std::size_t reussies(const LigneClasse& ligne) {
  std::size_t n = 0;
  for (const VerificationLigne& verification : ligne.verifications) {
    n += verification.reussie ? 1 : 0;
  }
  return n;
}

// The text fields of a row, as they are, before a format writes them.
struct Textes {
  std::string avertissements;
  std::string erreur;
  std::string echecs;
};

Textes textes(const LigneClasse& ligne) {
  // The lists come with their own separators and escapes, and the format's escaping is applied on
  // top: a failed target `a;b` is `a\;b` here and `a\\;b` in a TSV row.
  return {listeAvertissements(ligne.avertissements), ligne.erreur, ciblesEchouees(ligne)};
}

// The summary's rows: the kind, the key and the count.
struct RangeeResume {
  std::string genre;
  std::string cle;
  std::size_t nombre;
};

std::vector<RangeeResume> rangeesResume(const ResumeClasse& resume) {
  std::vector<RangeeResume> rangees{{"folders", "", resume.dossiers}};
  for (const auto& [statut, n] : resume.statuts) {
    rangees.push_back({"status", std::to_string(statut), n});
  }
  const auto ajouter = [&rangees](const char* genre, const std::map<std::string, std::size_t>& m) {
    for (const auto& [cle, n] : m) {
      rangees.push_back({genre, cle, n});
    }
  };
  ajouter("status-1-error", resume.erreursStatut1);
  ajouter("status-3-failed", resume.echecsStatut3);
  ajouter("warning", resume.avertissements);
  ajouter("error", resume.erreurs);
  return rangees;
}

void ajouterObjetJson(std::string& texte, const std::map<std::string, std::size_t>& m) {
  texte += '{';
  bool premier = true;
  for (const auto& [cle, n] : m) {
    texte += premier ? "" : ", ";
    premier = false;
    ajouterChaineJson(texte, cle);
    texte += ": " + std::to_string(n);
  }
  texte += '}';
}

std::string resumeJson(const ResumeClasse& resume) {
  std::map<std::string, std::size_t> statuts;
  for (const auto& [statut, n] : resume.statuts) {
    // As text, the keys sort by their characters and no longer by value: 10 would come before 3.
    statuts[std::to_string(statut)] = n;
  }
  // Closes the array that enTeteRapport opened. The line feed comes first because a JSON row ends
  // without one.
  std::string texte = "\n], \"summary\": {\"folders\": " + std::to_string(resume.dossiers);
  const std::pair<const char*, const std::map<std::string, std::size_t>*> parties[] = {
      {"status", &statuts},
      {"status_1_errors", &resume.erreursStatut1},
      {"status_3_failed", &resume.echecsStatut3},
      {"warnings", &resume.avertissements},
      {"errors", &resume.erreurs}};
  for (const auto& [nom, m] : parties) {
    texte += ", \"";
    texte += nom;
    texte += "\": ";
    ajouterObjetJson(texte, *m);
  }
  texte += "}}\n";
  return texte;
}

}  // namespace

std::string champTsv(std::string_view texte) {
  std::string champ;
  // Only the first character matters: `-` gives `\-`, while `a-b` stays as it is. The dash itself
  // is added by the loop.
  if (!texte.empty() && texte[0] == '-') {
    champ += '\\';
  }
  std::size_t i = 0;
  while (i < texte.size()) {
    const auto octet = static_cast<unsigned char>(texte[i]);
    if (octet >= 0x80) {
      const SequenceUtf8 sequence = sequenceUtf8(texte.substr(i));
      // A valid character that is not visible is escaped byte by byte, just like an invalid
      // sequence.
      if (sequence.valide && caractereVisible(sequence.point)) {
        champ.append(texte.substr(i, sequence.longueur));
      } else {
        for (std::size_t j = 0; j < sequence.longueur; ++j) {
          ajouterOctet(champ, static_cast<unsigned char>(texte[i + j]));
        }
      }
      i += sequence.longueur;
      continue;
    }
    switch (octet) {
      case '\\':
        champ += "\\\\";
        break;
      case '\t':
        champ += "\\t";
        break;
      case '\n':
        champ += "\\n";
        break;
      case '\r':
        champ += "\\r";
        break;
      default:
        if (octet < 0x20 || octet == 0x7F) {
          ajouterOctet(champ, octet);
        } else {
          champ += static_cast<char>(octet);
        }
    }
    ++i;
  }
  return champ;
}

std::string champCsv(std::string_view texte) {
  std::string champ;
  // The apostrophe is added before the quoting is decided, so that it falls inside the quotes:
  // `=1,2` becomes `"'=1,2"`. A leading apostrophe gets a second one, so that removing one gives
  // back the text in either case.
  if (!texte.empty() && std::string_view("=+-@\t\r'").find(texte[0]) != std::string_view::npos) {
    champ += '\'';
  }
  champ += texte;
  if (champ.find_first_of(",\"\r\n") == std::string::npos) {
    return champ;
  }
  std::string cite = "\"";
  for (char c : champ) {
    cite += c;
    if (c == '"') {
      cite += '"';
    }
  }
  cite += '"';
  return cite;
}

std::string listeAvertissements(const std::vector<std::string>& ids) {
  std::map<std::string, std::size_t> comptes;
  for (const std::string& id : ids) {
    ++comptes[id];
  }
  std::string texte;
  for (const auto& [id, n] : comptes) {
    // An empty text is enough to tell the first entry, since each entry adds at least a colon and
    // a count.
    texte += texte.empty() ? "" : ";";
    texte += id + ':' + std::to_string(n);
  }
  return texte;
}

std::string ciblesEchouees(const LigneClasse& ligne) {
  std::string texte;
  // A flag and not a test of `texte`: an empty first target adds nothing, and the second would
  // then lose its separator.
  bool premiere = true;
  for (const VerificationLigne& verification : ligne.verifications) {
    if (verification.reussie) {
      continue;
    }
    texte += premiere ? "" : ";";
    premiere = false;
    for (char c : verification.cible) {
      if (c == '\\' || c == ';') {
        texte += '\\';
      }
      texte += c;
    }
  }
  return texte;
}

std::string enTeteRapport(FormatClasse format) {
  // The order of these names must match that of the fields in both the TSV and the CSV rows of
  // ligneRapport.
  const std::vector<std::string> noms = {"folder", "status", "D0",     "steps", "warnings",
                                         "error",  "passed", "checks", "failed"};
  switch (format) {
    case FormatClasse::TSV:
      return rangee(noms, '\t', "\n");
    case FormatClasse::CSV:
      return rangee(noms, ',', "\r\n");
    case FormatClasse::JSON:
      break;
  }
  return "{\"rows\": [";
}

std::string ligneRapport(const LigneClasse& ligne, FormatClasse format, bool premiere) {
  const Textes t = textes(ligne);
  const std::string nombres[] = {std::to_string(ligne.statut), std::to_string(ligne.D0),
                                 std::to_string(ligne.etapes), std::to_string(reussies(ligne)),
                                 std::to_string(ligne.verifications.size())};
  switch (format) {
    case FormatClasse::TSV: {
      // A bare `-` can only mean none here, because champTsv escapes a leading dash.
      const auto ou = [](const std::string& s) {
        return s.empty() ? std::string("-") : champTsv(s);
      };
      return rangee({champTsv(ligne.dossier), nombres[0], nombres[1], nombres[2],
                     ou(t.avertissements), ou(t.erreur), nombres[3], nombres[4], ou(t.echecs)},
                    '\t', "\n");
    }
    case FormatClasse::CSV:
      return rangee(
          {champCsv(ligne.dossier), nombres[0], nombres[1], nombres[2], champCsv(t.avertissements),
           champCsv(t.erreur), nombres[3], nombres[4], champCsv(t.echecs)},
          ',', "\r\n");
    case FormatClasse::JSON:
      break;
  }
  // The separator goes before the row, since a row does not know whether another follows and JSON
  // allows no comma after the last.
  std::string texte = premiere ? "\n{\"folder\": " : ",\n{\"folder\": ";
  ajouterChaineJson(texte, ligne.dossier);
  texte += ", \"transcript\": ";
  if (ligne.transcription.empty()) {
    texte += "null";
  } else {
    ajouterChaineJson(texte, ligne.transcription);
  }
  // The state's own members follow, its opening brace left out.
  const std::string_view etat = ligne.etat;
  // Two bytes or fewer hold no member, as in `{}`, so the row's object is closed here. Otherwise
  // the state's own last brace closes it: `{"a": 1}` adds `, "a": 1}`. The state must therefore
  // start with its opening brace.
  if (etat.size() > 2) {
    texte += ", ";
    texte += etat.substr(1);
  } else {
    texte += '}';
  }
  return texte;
}

std::string finRapport(const std::vector<LigneClasse>& lignes, FormatClasse format) {
  const ResumeClasse resume = resumer(lignes);
  if (format == FormatClasse::JSON) {
    return resumeJson(resume);
  }
  const bool tsv = format == FormatClasse::TSV;
  const auto champ = [tsv](const std::string& s) {
    return tsv ? (s.empty() ? std::string("-") : champTsv(s)) : champCsv(s);
  };
  const char separateur = tsv ? '\t' : ',';
  const std::string_view fin = tsv ? "\n" : "\r\n";
  // An empty line sets the summary apart, as it is a second table with three columns of its own.
  std::string texte(fin);
  texte += rangee({"summary", "key", "count"}, separateur, fin);
  for (const RangeeResume& r : rangeesResume(resume)) {
    texte += rangee({r.genre, champ(r.cle), std::to_string(r.nombre)}, separateur, fin);
  }
  return texte;
}

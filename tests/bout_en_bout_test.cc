// End-to-end cases kept as data: each folder of cas/ holds a New.asm (or a
// folder of that name, or none), the expected standard output in
// sortie.attendue and the expected exit status in statut.attendu; optionally
// the expected standard error in erreur.attendue (otherwise it must be empty),
// the bytes of standard input in entree (otherwise /dev/null) and the
// command-line arguments in arguments, one per line (otherwise none), and
// other files of the run's folder in a folder dossier (their copies are put
// beside New.asm, in folders of their own where they stand in one). A case
// that holds on some platforms only names them in plateformes, one per line,
// among posix, windows and web (otherwise it holds on all). A case whose
// arguments hold --state etat.json has the expected state file in
// etat.attendu: the run must leave exactly that file beside New.asm, and no
// other (no temporary file). In the expected outputs, @VERSION@ stands for
// the program's version. A case may set variables of the run's environment
// in environnement, one VAR=VALUE a line (otherwise the run has the locale
// C.UTF-8, and speaks English and shows UTF-8 on standard error); its
// standard output and status must then be those of the same run without
// them, whatever the language.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "outils.h"

namespace fs = std::filesystem;

namespace {

// The lines of the file at `chemin`, each without its line feed; none when
// there is no such file.
std::vector<std::string> lireLignes(const fs::path& chemin) {
  std::vector<std::string> lignes;
  const std::string texte = lireFichier(chemin.string()).value_or("");
  std::size_t debut = 0;
  while (debut < texte.size()) {
    std::size_t fin = texte.find('\n', debut);
    if (fin == std::string::npos) {
      fin = texte.size();
    }
    lignes.push_back(texte.substr(debut, fin - debut));
    debut = fin + 1;
  }
  return lignes;
}

// `texte` with the program's version in the place of each @VERSION@.
std::string avecVersion(std::string texte) {
  const std::string marque = "@VERSION@";
  for (std::size_t i = texte.find(marque); i != std::string::npos;
       i = texte.find(marque, i + std::string(SIMULATEUR_VERSION).size())) {
    texte.replace(i, marque.size(), SIMULATEUR_VERSION);
  }
  return texte;
}

// The folders directly in `racine`, sorted; with `fichier`, only those
// that hold that file.
std::vector<std::string> listerDossiers(const char* racine, const char* fichier = nullptr) {
  std::vector<std::string> noms;
  for (const auto& entree : fs::directory_iterator(racine)) {
    if (entree.is_directory() && (fichier == nullptr || fs::exists(entree.path() / fichier))) {
      noms.push_back(entree.path().filename().string());
    }
  }
  std::sort(noms.begin(), noms.end());
  return noms;
}

class BoutEnBout : public testing::TestWithParam<std::string> {};

TEST_P(BoutEnBout, SortieEtStatut) {
  const fs::path cas = fs::path(CAS_DIR) / GetParam();
  const std::vector<std::string> plateformes = lireLignes(cas / "plateformes");
  if (!plateformes.empty() &&
      std::find(plateformes.begin(), plateformes.end(), PLATEFORME) == plateformes.end()) {
    GTEST_SKIP() << "this case holds on other platforms";
  }
  Dossier dossier;
  if (fs::is_directory(cas / "dossier")) {
    for (const auto& entree : fs::recursive_directory_iterator(cas / "dossier")) {
      if (entree.is_regular_file()) {
        dossier.autres.emplace_back(
            entree.path().lexically_relative(cas / "dossier").generic_u8string(),
            lireFichier(entree.path().string()).value_or(""));
      }
    }
  }
  if (fs::is_directory(cas / "New.asm")) {
    dossier.sourceEstDossier = true;
  } else {
    dossier.source = lireFichier((cas / "New.asm").string());
  }
  const auto sortieAttendue = lireFichier((cas / "sortie.attendue").string());
  const auto statutAttendu = lireFichier((cas / "statut.attendu").string());
  ASSERT_TRUE(sortieAttendue && statutAttendu) << "incomplete case folder " << cas;

  Environnement environnement;
  for (const std::string& ligne : lireLignes(cas / "environnement")) {
    const std::size_t egal = ligne.find('=');
    ASSERT_NE(egal, std::string::npos) << "a line of environnement without =: " << ligne;
    environnement.emplace_back(ligne.substr(0, egal), ligne.substr(egal + 1));
  }
  if (!environnement.empty() && std::string_view(PLATEFORME) == "windows") {
    // A Windows program cannot set the Linux environment that Wine gives
    // the programs it starts: tests/wine/langue.sh runs these cases.
    GTEST_SKIP() << "a case with environnement, which tests/wine/langue.sh runs under Wine";
  }
  const std::vector<std::string> arguments = lireLignes(cas / "arguments");
  const std::optional<std::string> entree = lireFichier((cas / "entree").string());
  const Execution execution =
      executer(dossier, entree, delaiGardeSecondes, arguments, environnement);
  if (!environnement.empty()) {
    // The help, and it alone, is in the user's language on standard output.
    const bool aide = std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
      return a == "-h" || a == "--help" || a == "/?";
    });
    const Execution anglaise = executer(dossier, entree, delaiGardeSecondes, arguments);
    EXPECT_EQ(execution.statut, anglaise.statut) << "the status depends on the language";
    if (!aide) {
      EXPECT_EQ(execution.sortie, anglaise.sortie) << "standard output depends on the language";
    }
  }

  ASSERT_FALSE(execution.delaiDepasse) << "the program did not finish";
  EXPECT_EQ(execution.sortie, avecVersion(*sortieAttendue));
  EXPECT_EQ(execution.statut, std::stoi(*statutAttendu));
  EXPECT_EQ(execution.erreur,
            avecVersion(lireFichier((cas / "erreur.attendue").string()).value_or("")));
  const auto etatAttendu = lireFichier((cas / "etat.attendu").string());
  if (etatAttendu) {
    EXPECT_EQ(execution.etat, *etatAttendu);
    std::vector<std::string> attendus = {"etat.json"};
    if (dossier.sourceEstDossier || dossier.source) {
      attendus.push_back("New.asm");
    }
    for (const auto& [nom, octets] : dossier.autres) {
      attendus.push_back(nom);
    }
    std::vector<std::string> fichiers = execution.fichiers;
    std::sort(attendus.begin(), attendus.end());
    std::sort(fichiers.begin(), fichiers.end());
    EXPECT_EQ(fichiers, attendus);
  } else {
    EXPECT_FALSE(execution.etat) << "a state file that no etat.attendu describes";
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, BoutEnBout, testing::ValuesIn(listerDossiers(CAS_DIR)),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// Every bundled example (a folder of examples/ with a New.asm; the grading
// recipes beside them have none) runs unattended to its end, with no
// warning but those it shows on purpose, in its erreur.attendue.
class Exemple : public testing::TestWithParam<std::string> {};

TEST_P(Exemple, VaJusquAuStop) {
  const fs::path exemple = fs::path(EXEMPLES_DIR) / GetParam();
  Dossier dossier;
  dossier.source = lireFichier((exemple / "New.asm").string());
  ASSERT_TRUE(dossier.source);
  const Execution execution = executer(dossier);
  EXPECT_EQ(execution.statut, 0);
  EXPECT_EQ(execution.erreur, lireFichier((exemple / "erreur.attendue").string()).value_or(""));
  const std::string fin = "STOP => FINISHED !!!\n";
  ASSERT_GE(execution.sortie.size(), fin.size());
  EXPECT_EQ(execution.sortie.substr(execution.sortie.size() - fin.size()), fin);
}

INSTANTIATE_TEST_SUITE_P(Exemples, Exemple,
                         testing::ValuesIn(listerDossiers(EXEMPLES_DIR, "New.asm")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// A source named on the command line runs as it would run as New.asm, byte
// for byte, with its diagnostics naming it as given; names with accents and
// spaces too, which on Windows come through the wide command line.
TEST(SourceNommee, CommeNewAsmSousLeNomDonne) {
  const std::string source =
      "DIRECTIVES\nX VAR 10\nMAIN ORG 100\nPROG\nLDA X\nLAD X\nDUMP Y\nSTOP 0\n";
  Dossier commeNewAsm;
  commeNewAsm.source = source;
  const Execution attendue = executer(commeNewAsm);
  ASSERT_NE(attendue.erreur.find("New.asm:6:1: warning: "), std::string::npos) << attendue.erreur;
  for (const std::string nom :
       {"prog.asm", "classe/ana/prog.asm", "élèves/prog é.asm", "./classe/Zoé/ß€😀.asm"}) {
    Dossier dossier;
    dossier.autres.emplace_back(nom, source);
    const Execution execution = executer(dossier, std::nullopt, delaiGardeSecondes, {nom});
    EXPECT_EQ(execution.sortie, attendue.sortie) << nom;
    EXPECT_EQ(execution.statut, attendue.statut) << nom;
    // Each diagnostic about a place starts with the source's name; the
    // excerpts' lines start with spaces.
    std::string erreur;
    std::istringstream lignes(attendue.erreur);
    for (std::string ligne; std::getline(lignes, ligne);) {
      const std::string ancien = "New.asm:";
      erreur += ligne.compare(0, ancien.size(), ancien) == 0
                    ? nom + ':' + ligne.substr(ancien.size())
                    : ligne;
      erreur += '\n';
    }
    EXPECT_EQ(execution.erreur, erreur) << nom;
  }
}

}  // namespace

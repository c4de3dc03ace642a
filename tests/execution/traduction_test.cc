#include "traduction.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console.h"
#include "diagnostic.h"
#include "ligne_commande.h"
#include "messages.h"
#include "plateforme.h"

namespace {

// Each test writes its texts in French, about the source that a run reads
// when the command line names none.
class EnFrancais : public testing::Test {
 protected:
  const Traduction fr{"fr"};
  const NomSource source;
};

TEST_F(EnFrancais, LaLigneGardeLeNomLeLieuEtLesEtiquettes) {
  ASSERT_EQ(fr.langue(), "fr");
  EXPECT_EQ(ligneDiagnostic(diagnostic(Message::MNEMONIQUE_INCONNU, {6, 1}, {"LAD"}), source, fr,
                            Affichage::UTF8),
            "New.asm:6:1: warning: LAD n'est pas une instruction\u00a0; cette \u00e9tape ne fait "
            "rien");
  EXPECT_EQ(ligneDiagnostic(diagnostic(Message::OPERANDE_MANQUANT, {6, 1}, {"LDA"}), source, fr,
                            Affichage::UTF8),
            "New.asm:6:1: error: LDA n'a pas d'op\u00e9rande");
  EXPECT_EQ(ligneDiagnostic(diagnostic(Message::OPTION_INCONNUE, {}, {"--x"}), source, fr,
                            Affichage::UTF8),
            "simulateur: error: option inconnue --x");
}

// The state file gives the English message in every language.
TEST_F(EnFrancais, LeMessageDuFichierDEtatResteAnglais) {
  EXPECT_EQ(texteMessage(diagnostic(Message::MNEMONIQUE_INCONNU, {6, 1}, {"LAD"})),
            "LAD is not an instruction; this step does nothing");
}

// The student's words that fill the placeholders are never translated, in
// whatever order the translation puts them.
TEST_F(EnFrancais, LesArgumentsRestentCeuxDeLEleve) {
  EXPECT_EQ(texteMessage(diagnostic(Message::SYMBOLE_INDEFINI_STA_VOISIN, {9, 3},
                                    {"STA TOTL", "TOTL", "TOTAL", "2"})),
            "STA TOTL: no directive defines TOTL, so nothing is stored; did you mean TOTAL, on "
            "line 2?");
  EXPECT_EQ(ligneDiagnostic(diagnostic(Message::SYMBOLE_INDEFINI_STA_VOISIN, {9, 3},
                                       {"STA TOTL", "TOTL", "TOTAL", "2"}),
                            source, fr, Affichage::UTF8),
            "New.asm:9:3: warning: STA TOTL\u00a0: aucune directive ne d\u00e9finit TOTL, donc "
            "rien n'est rang\u00e9\u00a0; vouliez-vous dire TOTAL, \u00e0 la ligne 2\u00a0?");
}

// The system's text of an error is translated on standard error when the
// catalogue has it; the state file keeps it English, and the same words as
// a student's argument elsewhere stay as they are.
TEST_F(EnFrancais, LeTexteDUneErreurDuSysteme) {
  const Diagnostic absent =
      diagnostic(Message::SOURCE_ILLISIBLE, {}, {"No such file or directory"});
  EXPECT_EQ(ligneDiagnostic(absent, source, fr, Affichage::UTF8),
            "simulateur: error: New.asm: Aucun fichier ou dossier de ce nom");
  EXPECT_EQ(texteMessage(absent), "No such file or directory");
  EXPECT_EQ(ligneDiagnostic(
                diagnostic(Message::ETAT_NON_ECRIT, {}, {"Permission denied", "Permission denied"}),
                source, fr, Affichage::UTF8),
            "simulateur: error: --state Permission denied\u00a0: Permission refus\u00e9e");
  EXPECT_EQ(ligneDiagnostic(diagnostic(Message::SOURCE_ILLISIBLE, {}, {"Unknown error 999"}),
                            source, fr, Affichage::UTF8),
            "simulateur: error: New.asm: Unknown error 999");
  EXPECT_EQ(ligneDiagnostic(diagnostic(Message::OPTION_INCONNUE, {}, {"Invalid argument"}), source,
                            fr, Affichage::UTF8),
            "simulateur: error: option inconnue Invalid argument");
}

TEST(Traduction, AnglaisSansCatalogue) {
  const Traduction anglais("");
  EXPECT_EQ(anglais.langue(), "");
  EXPECT_STREQ(anglais.traduire(plateforme::invitePause), "Press any key to continue . . .");
  const Traduction inconnue("xx");
  EXPECT_EQ(inconnue.langue(), "");
  EXPECT_STREQ(inconnue.traduire(plateforme::invitePause), "Press any key to continue . . .");
  EXPECT_FALSE(catalogueExiste("xx"));
  EXPECT_FALSE(catalogueExiste(""));
  EXPECT_TRUE(catalogueExiste("fr"));
}

TEST_F(EnFrancais, UnTexteHorsDuCatalogueResteTelQuel) {
  EXPECT_EQ(fr.traduire(std::string_view("not a text of the program")),
            "not a text of the program");
  EXPECT_STREQ(fr.traduire(plateforme::invitePause), "Appuyez sur une touche pour continuer...");
}

// French typography, in every entry of every text of the program: a
// no-break space, never a plain one, before : ; ? and !, and inside « ».
TEST(Traduction, TypographieFrancaise) {
  const Catalogue* francais = nullptr;
  for (std::size_t i = 0; i < nombreCataloguesIntegres; ++i) {
    if (cataloguesIntegres[i].langue == "fr") {
      francais = &cataloguesIntegres[i];
    }
  }
  ASSERT_NE(francais, nullptr);
  ASSERT_GT(francais->nombre, 0u);
  const std::string insecable = "\u00a0";
  for (std::size_t i = 0; i < francais->nombre; ++i) {
    const std::string texte(francais->entrees[i].traduit);
    for (std::size_t j = 0; j < texte.size(); ++j) {
      const char c = texte[j];
      if (c == ':' || c == ';' || c == '?' || c == '!') {
        EXPECT_NE(j > 0 ? texte[j - 1] : '\n', ' ')
            << "a plain space before " << c << " in: " << texte;
      }
    }
    for (std::size_t j = texte.find("\u00ab"); j != std::string::npos;
         j = texte.find("\u00ab", j + 1)) {
      EXPECT_EQ(texte.compare(j + 2, insecable.size(), insecable), 0) << texte;
    }
    for (std::size_t j = texte.find("\u00bb"); j != std::string::npos;
         j = texte.find("\u00bb", j + 1)) {
      EXPECT_GE(j, insecable.size());
      EXPECT_EQ(texte.compare(j - insecable.size(), insecable.size(), insecable), 0) << texte;
    }
  }
}

// The help keeps to 80 columns in French too, and its second line stands
// under the first one's command.
TEST_F(EnFrancais, LAideTientEnQuatreVingtsColonnes) {
  const std::string aide = texteAide(plateforme::aide(), fr);
  ASSERT_EQ(aide.rfind("Usage\u00a0: simulateur [--state FICHIER] [--expect CIBLE=VALEUR]... "
                       "[SOURCE]\n"
                       "        simulateur --class DOSSIER",
                       0),
            0u)
      << aide;
  std::size_t debut = 0;
  for (std::size_t fin = aide.find('\n'); fin != std::string::npos;
       debut = fin + 1, fin = aide.find('\n', debut)) {
    EXPECT_LE(colonnesTexte(std::string_view(aide).substr(debut, fin - debut)), 80u)
        << aide.substr(debut, fin - debut);
  }
  EXPECT_EQ(aide.back(), '\n');
}

TEST(Traduction, ColonnesDesCaracteres) {
  EXPECT_EQ(colonnesTexte(""), 0u);
  EXPECT_EQ(colonnesTexte("abc"), 3u);
  EXPECT_EQ(colonnesTexte("fen\u00eatre\u00a0:"), 9u);
  EXPECT_EQ(colonnesTexte("\u20ac\U0001F600"), 2u);
}

TEST(Traduction, AjouterTexteRemplitLesMarques) {
  std::string texte = "> ";
  ajouterTexte(texte, "{1} puis {0}, {0}; {2} {x} {", {"a", "b"});
  EXPECT_EQ(texte, "> b puis a, a;  {x} {");
}

}  // namespace

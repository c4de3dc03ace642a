#include "commentaires.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(Commentaires, LesMotsQuiCommencentCommeUnCommentaire) {
  // # followed by a number is SET's operand, however shifted.
  const struct {
    const char* mot;
    bool commentaire;
  } cas[] = {
      {";", true},    {";comment", true}, {";;", true},   {"//", true},      {"//x", true},
      {"///", true},  {"#", true},        {"##", true},   {"#x", true},      {"#exercice", true},
      {"#-", true},   {"#+x", true},      {"/*", true},   {"/**", true},     {"/*x*/", true},
      {"--", true},   {"---", true},      {"--x", true},  {"%", true},       {"%x", true},
      {"#5", false},  {"#-3", false},     {"#+7", false}, {"#12abc", false}, {"/", false},
      {"/x/", false}, {"*/", false},      {"-", false},   {"-5", false},     {"-x", false},
      {"5%", false},  {"a;", false},      {"a//", false}, {"a#", false},     {"", false},
      {"LDA", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(estCommentaire(c.mot), c.commentaire) << '"' << c.mot << '"';
  }
}

TEST(Commentaires, LePremierMotQuiCommenceCommeUnCommentaire) {
  const struct {
    const char* mot;
    bool avis;
  } cas[] = {
      {"#", true},   {";", true},          {"//exercice", true},  {"--", true},
      {"%", true},   {"/*", true},         {"DIRECTIVES", false}, {"DIRECTIVE", false},
      {"#5", false}, {"PROGRAMME", false},
  };
  for (const auto& c : cas) {
    const std::optional<Diagnostic> avis = avisCommentairePremierMot(c.mot, {1, 3});
    ASSERT_EQ(avis.has_value(), c.avis) << c.mot;
    if (avis) {
      EXPECT_EQ(avis->place, (Place{1, 3}));
      EXPECT_EQ(avis->gravite, Gravite::AVERTISSEMENT);
      EXPECT_EQ(texteMessage(*avis),
                std::string(c.mot) +
                    " does not start a comment: the language has no comments, so " + c.mot +
                    " is the first word, not DIRECTIVES; the source has no DIRECTIVES section and "
                    "its words are read as instruction lines");
    }
  }
}

// A section that never found its ORG line, from line 2: each of `lignes`
// is a source line, its words split at spaces, read three to a directive
// line.
struct Section {
  TableDirectives directives;
  std::vector<std::string> mots;
  std::vector<Place> places;

  explicit Section(const std::vector<std::string>& lignes) {
    for (std::size_t l = 0; l < lignes.size(); ++l) {
      std::size_t colonne = 1;
      std::size_t debut = 0;
      const std::string& ligne = lignes[l];
      while (debut <= ligne.size()) {
        std::size_t fin = ligne.find(' ', debut);
        if (fin == std::string::npos) {
          fin = ligne.size();
        }
        if (fin > debut) {
          mots.push_back(ligne.substr(debut, fin - debut));
          places.push_back({l + 2, colonne + debut});
        }
        debut = fin + 1;
      }
    }
    for (std::size_t i = 0; i + 3 <= mots.size(); i += 3) {
      directives.ajouter(Directive(mots[i], mots[i + 1], mots[i + 2]),
                         {places[i], places[i + 1], places[i + 2]});
    }
  }

  // The words of the unfinished last line.
  std::vector<MotPlace> reste() const {
    std::vector<MotPlace> reste;
    for (std::size_t i = mots.size() / 3 * 3; i < mots.size(); ++i) {
      reste.push_back({mots[i], places[i]});
    }
    return reste;
  }
};

TEST(Commentaires, UnCommentaireQuiDecaleLaLigneOrg) {
  const struct {
    const char* nom;
    std::vector<std::string> lignes;
    // The place of the diagnostic, and its text after "does not start a
    // comment: ... so the machine reads "; none when the comment is not the
    // cause.
    std::optional<Place> place;
    const char* texte;
  } cas[] = {
      {"DeuxMots",
       {"X VAR 17", "# valeur", "D ORG 100", "PROG LDA X", "STOP 0"},
       Place{3, 1},
       "# valeur D as a directive line and the words after it are shifted: ORG, on line 4"},
      {"UnMot",
       {"X VAR 17", "#", "D ORG 100", "PROG LDA X", "STOP 0"},
       Place{3, 1},
       "# D ORG as a directive line and the words after it are shifted: ORG, on line 4"},
      {"ApresLeNombre",
       {"X VAR 10 ; counter", "MAIN ORG 100", "PROG LDA X", "STOP 0"},
       Place{2, 10},
       "; counter MAIN as a directive line and the words after it are shifted: ORG, on line 3"},
      {"DansLaLigneInachevee",
       {"X VAR 1", "; a", "M ORG 5"},
       Place{3, 1},
       "; a M as a directive line and the words after it are shifted: ORG, on line 4"},
      // The comment nearest before ORG is the one that shifted it.
      {"LeDernierAvantOrg",
       {"# a b", "X VAR 1", "// c", "D ORG 100", "PROG LDA X", "STOP 0"},
       Place{4, 1},
       "// c D as a directive line and the words after it are shifted: ORG, on line 5"},
      // No ORG out of its place: the ORG line is missing, not shifted.
      {"SansOrg", {"X VAR 17", "# valeur", "PROG LDA X", "STOP 0"}, std::nullopt, nullptr},
      {"OrgMalEcrit", {"X VAR 17", "# valeur", "D Org 100", "PROG"}, std::nullopt, nullptr},
      // ORG shifted with no comment before it.
      {"SansCommentaire", {"X VAR", "D ORG 100", "PROG LDA X", "STOP 0"}, std::nullopt, nullptr},
      // A comment after the shifted ORG did not shift it.
      {"CommentaireApres", {"X VAR", "D ORG 100", "; x y", "PROG"}, std::nullopt, nullptr},
  };
  for (const auto& c : cas) {
    const Section section(c.lignes);
    const std::optional<Diagnostic> avis =
        commentaireDecaleOrg(section.directives, section.reste());
    ASSERT_EQ(avis.has_value(), c.place.has_value()) << c.nom;
    if (avis) {
      EXPECT_EQ(avis->place, *c.place) << c.nom;
      EXPECT_EQ(avis->gravite, Gravite::ERREUR) << c.nom;
      const std::string mot = avis->arguments.at(0);
      EXPECT_EQ(texteMessage(*avis),
                mot +
                    " does not start a comment: the language has no comments, so the machine "
                    "reads " +
                    c.texte +
                    ", is not read as the directive word of an ORG line, and the source ended "
                    "inside the DIRECTIVES section")
          << c.nom;
    }
  }
}

}  // namespace

#include "commentaires.h"

#include <optional>
#include <string>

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

}  // namespace

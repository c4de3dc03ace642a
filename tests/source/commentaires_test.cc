#include "commentaires.h"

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

}  // namespace

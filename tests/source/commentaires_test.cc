#include "commentaires.h"

#include <gtest/gtest.h>

namespace {

TEST(Commentaires, LesMotsQuiCommencentCommeUnCommentaire) {
  const struct {
    const char* mot;
    bool commentaire;
  } cas[] = {
      {";", true},    {";comment", true}, {";;", true},  {"//", true},
      {"//x", true},  {"///", true},      {"#", true},   {"/", false},
      {"/x/", false}, {"#5", false},      {"##", false}, {"#x", false},
      {"a;", false},  {"a//", false},     {"", false},   {"LDA", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(estCommentaire(c.mot), c.commentaire) << '"' << c.mot << '"';
  }
}

}  // namespace

/*
 * Drives a JSON reader through its two entry points. lireJson turns a whole text into a tree of
 * ValeurJson, or a false result when the text is refused. parcourirJson walks just the outermost
 * object or array and hands a callback each name with the raw text of its value. The rejected
 * texts fix how strict the grammar is.
 */
#include "lecture_json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(LectureJson, Valeurs) {
  const auto v = lireJson(
      " {\"a\": [1, -9223372036854775808, true, null], \"b\\\"\": \"x\\u00e9\\ud83d\\ude00"
      "\\ud800\\n\", \"c\": {}} ");
  ASSERT_TRUE(v);
  ASSERT_EQ(v->membres.size(), 3u);
  const ValeurJson* a = v->membre("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->elements.size(), 4u);
  EXPECT_EQ(a->elements[0].nombre, 1);
  // The lowest 64-bit value is accepted although its magnitude exceeds INT64_MAX; the same digits
  // without the sign are among the refused texts below.
  EXPECT_EQ(a->elements[1].nombre, INT64_MIN);
  EXPECT_TRUE(a->elements[2].booleen);
  EXPECT_EQ(a->elements[3].genre, ValeurJson::Genre::NUL);
  ASSERT_NE(v->membre("b\""), nullptr);
  EXPECT_EQ(v->membre("b\"")->chaine, "x\xc3\xa9\xf0\x9f\x98\x80\xef\xbf\xbd\n");
  EXPECT_EQ(v->membre("c")->genre, ValeurJson::Genre::OBJET);
  for (const char* faux : {"", "{", "[1,]", "{\"a\" 1}", "01", "1.5", "9223372036854775808",
                           "\"a\nb\"", "tru", "[1] x", "\"\\x\""}) {
    EXPECT_FALSE(lireJson(faux)) << faux;
  }
}

TEST(LectureJson, ParcoursMembreParMembre) {
  std::vector<std::string> vus;
  EXPECT_TRUE(parcourirJson("{\"a\": [1, {\"b\": 2}], \"c\": \"}\"}",
                            [&vus](const std::string& nom, std::string_view valeur) {
                              // The value is a slice of the source: inner spaces and string quotes
                              // stay, and the nested "b" gets no call of its own.
                              vus.push_back(nom + '=' + std::string(valeur));
                              return true;
                            }));
  EXPECT_EQ(vus, (std::vector<std::string>{"a=[1, {\"b\": 2}]", "c=\"}\""}));
  vus.clear();
  // Array elements come with an empty name, and the blanks around them are left out.
  EXPECT_TRUE(parcourirJson("[ 1 , \"x\" ]", [&vus](const std::string& nom, std::string_view v) {
    vus.push_back(nom + '=' + std::string(v));
    return true;
  }));
  EXPECT_EQ(vus, (std::vector<std::string>{"=1", "=\"x\""}));
  EXPECT_FALSE(
      parcourirJson("{\"a\": 1,}", [](const std::string&, std::string_view) { return true; }));
  // A callback that returns false makes the walk return false, even on well-formed text.
  EXPECT_FALSE(
      parcourirJson("{\"a\": 1}", [](const std::string&, std::string_view) { return false; }));
}

}  // namespace

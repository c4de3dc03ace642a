/*
 * Asks nomVoisin which name in a list is probably the file meant by "New.asm", and compares its
 * choice with a table. The rows take one kind of slip at a time, then near misses that must give
 * nothing, then several kinds together to fix their rank. That rank is case, stray spaces, an
 * added extension, another extension, then a copy number.
 */
#include "nom_voisin.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(NomVoisin, LeNomQueLesGlissementsHabituelsDonnent) {
  // Among names that differ by case alone, byte order decides: "NEW.ASM" beats "nEw.asm" and
  // "new.asm" because 'N' (0x4E) sorts before 'n' (0x6E).
  const struct {
    std::vector<std::string> noms;
    std::optional<std::string> voisin;
  } cas[] = {
      {{}, std::nullopt},
      {{"New.asm"}, std::nullopt},
      {{"new.asm"}, "new.asm"},
      {{"NEW.ASM"}, "NEW.ASM"},
      {{"New.asm.txt"}, "New.asm.txt"},
      {{"new.ASM.TXT"}, "new.ASM.TXT"},
      {{"New.asm.asm"}, "New.asm.asm"},
      {{"New.txt"}, "New.txt"},
      {{"New .asm"}, "New .asm"},
      {{"New. asm"}, "New. asm"},
      {{" New.asm  "}, " New.asm  "},
      {{"New .asm .txt"}, "New .asm .txt"},
      {{"New (1).asm"}, "New (1).asm"},
      {{"New(12).asm"}, "New(12).asm"},
      // Names that come near by a letter or two are other files.
      {{"Ne w.asm", "News.asm", "New.as", "Nw.asm", "Old.asm", "New.asm.bak", "New.asm~", "New",
        "New.doc", "New ().asm", "New (a).asm", "New (1).txt", "New.asm (1)"},
       std::nullopt},
      // The likelier kind wins whatever the order; within a kind, byte order.
      {{"New (1).asm", "New.txt", "New.asm.txt", "New .asm", "new.asm"}, "new.asm"},
      {{"New (1).asm", "New.txt", "New.asm.txt", "New .asm"}, "New .asm"},
      {{"New (1).asm", "New.txt", "New.asm.txt"}, "New.asm.txt"},
      {{"New (1).asm", "New.txt"}, "New.txt"},
      {{"new.asm", "NEW.ASM", "nEw.asm"}, "NEW.ASM"},
      {{"README", "New.asm.txt", "notes.txt"}, "New.asm.txt"},
  };
  for (const auto& c : cas) {
    // The label is the first name of the list; an empty list has none to read.
    const std::string nom = c.noms.empty() ? "(none)" : c.noms[0];
    EXPECT_EQ(nomVoisin("New.asm", c.noms), c.voisin) << nom;
  }
}

}  // namespace

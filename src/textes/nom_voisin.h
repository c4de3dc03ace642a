// The file a student most likely meant as the source when there is none of
// its name: the names that the usual slips give, and only those, so that
// the diagnostic never sends anyone to an unrelated file.
#ifndef SIMULATEUR_NOM_VOISIN_H
#define SIMULATEUR_NOM_VOISIN_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Among `noms`, the files of a folder, the one most likely meant as `nom`
// (a name with one extension, as New.asm), or nothing. In that order of
// likelihood, ASCII letter case aside: `nom` in another case (new.asm);
// `nom` with spaces around its dot or at its ends (New .asm); `nom` with an
// extension added, .txt or .asm (New.asm.txt, whose editor added the
// extension that Windows hides); the .txt file of its stem (New.txt); a
// copy numbered by a download (New (1).asm). Between names of one kind the
// first in byte order is chosen.
std::optional<std::string> nomVoisin(std::string_view nom, const std::vector<std::string>& noms);

#endif

// What `--class DIR` asks for: the class's folder, the runs at a time, the
// name of the source in each student's folder, where the transcripts go and
// the format of the rows.
#ifndef SIMULATEUR_OPTIONS_CLASSE_H
#define SIMULATEUR_OPTIONS_CLASSE_H

#include <optional>
#include <string>

enum class FormatClasse { TSV, CSV, JSON };

struct OptionsClasse {
  std::string dossier;
  // The runs at a time; 0 for one per core.
  unsigned taches = 0;
  std::string nomSource = "New.asm";
  // The folder of the transcripts, one per student; none writes none.
  std::optional<std::string> transcriptions;
  FormatClasse format = FormatClasse::TSV;
};

inline bool operator==(const OptionsClasse& a, const OptionsClasse& b) {
  return a.dossier == b.dossier && a.taches == b.taches && a.nomSource == b.nomSource &&
         a.transcriptions == b.transcriptions && a.format == b.format;
}

#endif

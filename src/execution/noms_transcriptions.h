// The file names of a class's transcripts, one per student folder, that
// every file system of the three platforms takes as they are and keeps
// apart. A name is the folder's name with `.txt` added, where each
// character is kept only when it is printable ASCII outside <>:"/\|?*% or a
// letter whose case the fold below knows (Latin-1, Latin Extended-A, Greek,
// Cyrillic); every other byte is written %XX, so that the name can be told
// back from it. A stem that Windows reserves for a device (CON, PRN, AUX,
// NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, whatever the case, with or without
// an extension, trailing spaces aside) gets a leading `_`. Two names that a
// case-insensitive file system would take for one, the later in the order
// given gets `~2` (`~3`...) before its `.txt`. Plain functions of texts,
// owned by nobody.
#ifndef SIMULATEUR_NOMS_TRANSCRIPTIONS_H
#define SIMULATEUR_NOMS_TRANSCRIPTIONS_H

#include <string>
#include <string_view>
#include <vector>

// The name of the transcript of the folder `dossier`, its stem alone: the
// characters kept or encoded and a reserved stem guarded, with no `.txt`.
std::string radicalTranscription(std::string_view dossier);

// `nom` as a case-insensitive file system compares it: the simple
// uppercase of each character that radicalTranscription keeps.
std::string cleCasse(std::string_view nom);

// The transcripts' file names of the folders `dossiers`, in their order,
// all different under cleCasse.
std::vector<std::string> nomsTranscriptions(const std::vector<std::string>& dossiers);

#endif

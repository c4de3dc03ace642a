// A test's text as a UTF-16 source would hold it.
#ifndef SIMULATEUR_TESTS_UTF16_H
#define SIMULATEUR_TESTS_UTF16_H

#include <string>

// `texte`, ASCII only, in UTF-16 LE or BE, after its byte-order mark.
inline std::string utf16(const std::string& texte, bool petitBout) {
  std::string octets = petitBout ? "\xFF\xFE" : "\xFE\xFF";
  for (const char c : texte) {
    octets += petitBout ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return octets;
}

#endif

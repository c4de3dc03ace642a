// Texts of JSON documents: a string of any bytes as a JSON string.
#ifndef SIMULATEUR_TEXTE_JSON_H
#define SIMULATEUR_TEXTE_JSON_H

#include <string>
#include <string_view>

// Appends `octets` to `texte` as a JSON string, quotes included. Valid UTF-8
// is kept as it is; each maximal part of an invalid sequence (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate, a code
// point past U+10FFFF) becomes one U+FFFD. The quote, the backslash and the
// control characters below U+0020 are escaped, so that the result is always
// valid JSON.
void ajouterChaineJson(std::string& texte, std::string_view octets);

// The same, as a new text.
std::string chaineJson(std::string_view octets);

#endif

/*
 * Chooses the language of the messages and the character set of the terminal from locale names
 * passed in as plain text, without reading the environment itself. Both choices take the first
 * variable that is not empty, then cut the name into its parts; an empty language means the
 * program's own English texts.
 */
#include "langue.h"

namespace {

char minuscule(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True for the name of the codeset UTF-8, in any case, with or without its
// dash.
bool codesetUtf8(std::string_view nom) {
  // Every dash is dropped before comparing, so "UTF-8" and "utf8" both match.
  std::string minuscules;
  for (const char c : nom) {
    if (c != '-') {
      minuscules += minuscule(c);
    }
  }
  return minuscules == "utf8";
}

// The language of `code` when the program has it, or else empty.
std::string siDisponible(std::string code, const LangueDisponible& disponible) {
  return !code.empty() && disponible(code) ? code : std::string();
}

}  // namespace

std::string codeLangue(std::string_view nom) {
  // Without a separator, `fin` is npos and the whole name is kept. "fr-CA" gives "fr"; "C.UTF-8"
  // is cut to "c", hence empty.
  const std::size_t fin = nom.find_first_of("_-.@");
  const std::string_view premier = nom.substr(0, fin);
  std::string code;
  for (const char c : premier) {
    code += minuscule(c);
  }
  if (code == "c" || code == "posix") {
    return {};
  }
  return code;
}

std::string langueDesVariables(const VariablesLocale& variables,
                               const LangueDisponible& disponible) {
  std::string_view locale = variables.lcAll;
  if (locale.empty()) {
    locale = variables.lcMessages;
  }
  if (locale.empty()) {
    locale = variables.lang;
  }
  const std::string codeLocale = codeLangue(locale);
  // Tested before the list is looked at, so a C locale gives English whatever LANGUAGE says.
  if (codeLocale.empty()) {
    return {};
  }
  std::string_view liste = variables.language;
  while (!liste.empty()) {
    const std::size_t fin = liste.find(':');
    const std::string_view nom = liste.substr(0, fin);
    const std::string code = codeLangue(nom);
    // English is the program's own language: it needs no catalogue.
    if (code == "en") {
      return {};
    }
    if (std::string choisi = siDisponible(code, disponible); !choisi.empty()) {
      return choisi;
    }
    liste = fin == std::string_view::npos ? std::string_view() : liste.substr(fin + 1);
  }
  return codeLocale == "en" ? std::string() : siDisponible(codeLocale, disponible);
}

Affichage affichageDesVariables(std::string_view lcAll, std::string_view lcCtype,
                                std::string_view lang) {
  // Only the first name that is set counts: LC_ALL=C gives ASCII even with a UTF-8 LC_CTYPE.
  std::string_view locale = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
  // The modifier goes first, or "UTF-8@euro" would be compared as the codeset.
  locale = locale.substr(0, locale.find('@'));
  const std::size_t point = locale.find('.');
  const std::string_view codeset =
      point == std::string_view::npos ? locale : locale.substr(point + 1);
  return codesetUtf8(codeset) ? Affichage::UTF8 : Affichage::ASCII;
}

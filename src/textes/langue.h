// Which language the program's texts take, decided from plain values as
// other programs decide it: on POSIX systems from the locale's variables,
// elsewhere from a language tag that the system or the page gives. And, on
// POSIX systems, whether the locale's characters are UTF-8.
#ifndef SIMULATEUR_LANGUE_H
#define SIMULATEUR_LANGUE_H

#include <functional>
#include <string>
#include <string_view>

#include "utf8.h"

// The locale's variables as the environment holds them; empty for one that
// is unset. Each field is named after its variable.
struct VariablesLocale {
  std::string_view lcAll;
  std::string_view lcMessages;
  std::string_view lang;
  std::string_view language;
};

// Gives true for the code of a language whose texts the program has.
using LangueDisponible = std::function<bool(std::string_view)>;

// The language of a locale or language name ("fr_FR.UTF-8", "fr_BE",
// "fr@euro", "fr-CA", "FR"): its first part, in lower case; empty for C,
// POSIX and their variants (C.UTF-8).
std::string codeLangue(std::string_view nom);

// The language of the messages: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty names the locale. Unless that locale is C or
// POSIX (or there is none), LANGUAGE, a list of languages separated by
// colons in the order of preference, gives the first of them that the
// program has; otherwise the locale's own language, when the program has it.
// Empty (English) in every other case.
std::string langueDesVariables(const VariablesLocale& variables,
                               const LangueDisponible& disponible);

// What a terminal of the locale shows, from the variables LC_ALL, LC_CTYPE
// and LANG (each empty when unset): the first of them that is set and not
// empty names the locale, and its characters are UTF-8 when its codeset,
// after the dot, is UTF-8 in any case, with or without its dash
// ("fr_FR.UTF-8", "C.UTF-8", "en_US.utf8", "de_DE.UTF-8@euro"), or when the
// whole name is that codeset ("UTF-8", as macOS sets LC_CTYPE). Any other
// locale, C and POSIX among them, and none at all, show ASCII alone.
Affichage affichageDesVariables(std::string_view lcAll, std::string_view lcCtype,
                                std::string_view lang);

#endif

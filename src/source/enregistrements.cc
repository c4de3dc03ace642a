/*
 * Builds the records: a directive's three strings are moved into place, while an instruction's two
 * views are copied into strings it owns.
 */
#include "enregistrements.h"

#include <utility>

Directive::Directive(std::string nomRegistre_temp, std::string nomDirective,
                     std::string adresse_temp)
    : nomRegistre(std::move(nomRegistre_temp)),
      adresse(std::move(adresse_temp)),
      instruction(std::move(nomDirective)) {}

Instruction::Instruction(std::string_view nomTemp, std::string_view argumentTemp)
    : nom(nomTemp), argument(argumentTemp) {}

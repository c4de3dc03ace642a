/*
 * Writes arbitrary bytes as a quoted JSON string in one pass. ASCII bytes are escaped or copied
 * one at a time, while longer sequences are measured by sequenceUtf8 and copied whole or replaced.
 */
#include "texte_json.h"

#include <cstddef>

#include "utf8.h"

namespace {

constexpr std::string_view remplacement = "\xEF\xBF\xBD";

void ajouterControle(std::string& texte, unsigned char octet) {
  switch (octet) {
    case '\b':
      texte += "\\b";
      return;
    case '\f':
      texte += "\\f";
      return;
    case '\n':
      texte += "\\n";
      return;
    case '\r':
      texte += "\\r";
      return;
    case '\t':
      texte += "\\t";
      return;
    default:
      break;
  }
  constexpr char chiffres[] = "0123456789abcdef";
  texte += "\\u00";
  texte += chiffres[octet >> 4];
  texte += chiffres[octet & 0xF];
}

}  // namespace

void ajouterChaineJson(std::string& texte, std::string_view octets) {
  texte += '"';
  std::size_t i = 0;
  while (i < octets.size()) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for ASCII without this
    // cast.
    const auto octet = static_cast<unsigned char>(octets[i]);
    if (octet < 0x80) {
      if (octet == '"' || octet == '\\') {
        texte += '\\';
        texte += static_cast<char>(octet);
      } else if (octet < 0x20) {
        ajouterControle(texte, octet);
      } else {
        texte += static_cast<char>(octet);
      }
      ++i;
      continue;
    }
    const SequenceUtf8 sequence = sequenceUtf8(octets.substr(i));
    if (sequence.valide) {
      texte.append(octets.substr(i, sequence.longueur));
    } else {
      texte += remplacement;
    }
    // An invalid sequence is skipped by its length too; the loop advances only if that length is
    // at least 1.
    i += sequence.longueur;
  }
  texte += '"';
}

std::string chaineJson(std::string_view octets) {
  std::string texte;
  ajouterChaineJson(texte, octets);
  return texte;
}

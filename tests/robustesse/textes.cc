/*
 * Compares long transcripts and builds the texts they are compared with. Both forms of the
 * comparison end in the one that walks a list of pieces along the obtained text, and a mismatch is
 * shown through an escaping helper that takes a window of at most 60 bytes. The builders return
 * new strings and keep no state, so their order does not matter.
 */
#include "textes.h"

#include <algorithm>
#include <vector>

namespace {

std::string extrait(std::string_view texte, std::size_t position) {
  // The subtraction is unsigned, so a position below 20 starts at 0 instead of wrapping.
  const std::size_t debut = position < 20 ? 0 : position - 20;
  std::string resultat;
  for (std::size_t i = debut; i < texte.size() && i < position + 40; ++i) {
    const unsigned char c = static_cast<unsigned char>(texte[i]);
    // The backslash is escaped too, so a \x in the excerpt comes from here and not from the text.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      resultat += static_cast<char>(c);
    } else {
      static const char chiffres[] = "0123456789abcdef";
      resultat += "\\x";
      resultat += chiffres[c >> 4];
      resultat += chiffres[c & 0xF];
    }
  }
  return resultat;
}

}  // namespace

testing::AssertionResult memeTexte(std::string_view obtenu, std::string_view attendu) {
  return memeTexte(obtenu, {attendu});
}

testing::AssertionResult memeTexte(std::string_view obtenu,
                                   std::initializer_list<std::string_view> pieces) {
  std::size_t taille = 0;
  for (const std::string_view piece : pieces) {
    taille += piece.size();
  }
  // position moves on only after a whole piece has matched, so it stays within obtenu. When obtenu
  // ends early, suite is shorter than the piece and the comparison below stops at its end.
  std::size_t position = 0;
  for (const std::string_view piece : pieces) {
    const std::string_view suite = obtenu.substr(std::min(position, obtenu.size()), piece.size());
    if (suite != piece) {
      std::size_t i = 0;
      while (i < suite.size() && suite[i] == piece[i]) {
        ++i;
      }
      const std::size_t ecart = position + i;
      std::string attenduAutour(piece.substr(0, std::min<std::size_t>(piece.size(), i + 40)));
      return testing::AssertionFailure()
             << "sizes " << obtenu.size() << " (got) and " << taille
             << " (expected); first difference at byte " << ecart << "\n  got:      \""
             << extrait(obtenu, ecart) << "\"\n  expected: \"" << extrait(attenduAutour, i)
             << "\" (in the expected piece)";
    }
    position += piece.size();
  }
  if (obtenu.size() != taille) {
    return testing::AssertionFailure()
           << "sizes " << obtenu.size() << " (got) and " << taille
           << " (expected); the output goes on with \"" << extrait(obtenu, taille) << "\"";
  }
  return testing::AssertionSuccess();
}

std::size_t lignes(std::string_view texte) {
  return static_cast<std::size_t>(std::count(texte.begin(), texte.end(), '\n'));
}

std::string motSansBlanc(std::size_t taille) {
  std::vector<char> valeurs;
  for (int c = 0; c < 256; ++c) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') {
      valeurs.push_back(static_cast<char>(c));
    }
  }
  std::string mot(taille, '\0');
  for (std::size_t i = 0; i < taille; ++i) {
    // Six blanks are left out of 256 values, so the cycle is 250 long and byte 250 is NUL again.
    mot[i] = valeurs[i % valeurs.size()];
  }
  return mot;
}

std::string octets(std::string_view gabarit) {
  std::string texte;
  for (std::size_t i = 0; i < gabarit.size(); ++i) {
    if (gabarit[i] == '{' && i + 3 < gabarit.size() && gabarit[i + 3] == '}') {
      texte += static_cast<char>(std::stoi(std::string(gabarit.substr(i + 1, 2)), nullptr, 16));
      // With the loop's own step this passes four characters: a{0a}b gives three bytes. Two
      // characters that do not start a hex number, as in {zz}, make std::stoi throw.
      i += 3;
    } else {
      texte += gabarit[i];
    }
  }
  return texte;
}

std::string phaseFetch(std::int64_t compteur) {
  const std::string pc = std::to_string(compteur);
  return "\n\nphase FETCH\nPC : " + pc + "\nMAR <- " + pc + "\n";
}

std::string lectureMemoire(std::string_view mnemonique, std::string_view operande) {
  std::string texte = "Lecture Memoire\nMBR <- ";
  texte.append(mnemonique).append(" ").append(operande).append("\nIR <-  ");
  texte.append(mnemonique).append(" ").append(operande).append("\n");
  return texte;
}

const char finStop[] = "STOP => FINISHED !!!\n";

std::string extraitAttendu(long ligne, std::string_view texte, std::size_t colonne,
                           std::size_t longueur) {
  std::string numero = std::to_string(ligne);
  if (numero.size() < 5) {
    numero.insert(0, 5 - numero.size(), ' ');
  }
  // Both counts start at 1, since 0 - 1 would wrap to a huge length. Column 5 and length 3 give
  // four spaces, then ^~~.
  return numero + " | " + std::string(texte) + "\n" + std::string(numero.size(), ' ') + " | " +
         std::string(colonne - 1, ' ') + "^" + std::string(longueur - 1, '~') + "\n";
}

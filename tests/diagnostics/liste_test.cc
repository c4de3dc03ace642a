#include "liste.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "diagnostic.h"
#include "messages.h"

namespace {

const Traduction anglais;
const Traduction francais("fr");

std::string joindre(const std::vector<std::string>& elements, Conjonction conjonction,
                    const Traduction& langue) {
  std::string texte = "> ";
  ajouterListe(texte, argumentListe(elements), conjonction, langue);
  return texte;
}

std::vector<std::string> aLaLigne(const std::vector<const char*>& noms) {
  std::vector<std::string> elements;
  std::size_t ligne = 2;
  for (const char* nom : noms) {
    elements.push_back(elementALaLigne(nom, ligne++));
  }
  return elements;
}

const std::string omis(elementsOmis);

struct CasListe {
  std::vector<std::string> elements;
  Conjonction conjonction;
  const char* anglais;
  const char* francais;
};

const std::vector<CasListe>& casListes() {
  static const std::vector<CasListe> cas = {
      {{"ADD"}, Conjonction::OU, "> ADD", "> ADD"},
      {{"STA", "STOP"}, Conjonction::OU, "> STA or STOP", "> STA ou STOP"},
      {{"SET", "STA", "STOP"}, Conjonction::OU, "> SET, STA or STOP", "> SET, STA ou STOP"},
      {{"3", "5"}, Conjonction::ET, "> 3 and 5", "> 3 et 5"},
      {{"2", "5", "7"}, Conjonction::ET, "> 2, 5 and 7", "> 2, 5 et 7"},
      {{"2", "3", "4", "5"}, Conjonction::ET, "> 2, 3, 4 and 5", "> 2, 3, 4 et 5"},
      // The lines cut short: the first three, then the last.
      {{"2", "3", "4", omis, "6"},
       Conjonction::ET,
       "> 2, 3, 4, ... and 6",
       "> 2, 3, 4, \u2026 et 6"},
      // Names at their lines hold commas of their own, and so the last one
      // is set off by a comma too.
      {aLaLigne({"TOTAL"}), Conjonction::OU, "> TOTAL, on line 2", "> TOTAL, \u00e0 la ligne 2"},
      {aLaLigne({"TOTAL", "TOTALE"}), Conjonction::OU, "> TOTAL, on line 2, or TOTALE, on line 3",
       "> TOTAL, \u00e0 la ligne 2, ou TOTALE, \u00e0 la ligne 3"},
      {aLaLigne({"NB2", "NB1", "NB3"}), Conjonction::OU,
       "> NB2, on line 2, NB1, on line 3, or NB3, on line 4",
       "> NB2, \u00e0 la ligne 2, NB1, \u00e0 la ligne 3, ou NB3, \u00e0 la ligne 4"},
      {aLaLigne({"A", "B"}), Conjonction::ET, "> A, on line 2, and B, on line 3",
       "> A, \u00e0 la ligne 2, et B, \u00e0 la ligne 3"},
      // The student's words stay as they are, braces included.
      {{"{0}", "{1}"}, Conjonction::OU, "> {0} or {1}", "> {0} ou {1}"},
  };
  return cas;
}

TEST(Liste, JointeDansLaLangueDuTexte) {
  ASSERT_EQ(francais.langue(), "fr");
  for (const CasListe& c : casListes()) {
    EXPECT_EQ(joindre(c.elements, c.conjonction, anglais), c.anglais);
    EXPECT_EQ(joindre(c.elements, c.conjonction, francais), c.francais);
  }
}

// A text made otherwise is one element, itself, in every language.
TEST(Liste, UnTexteOrdinaireResteTelQuel) {
  for (const char* texte : {"STA or STOP", "", "a, b"}) {
    for (const Traduction* langue : {&anglais, &francais}) {
      std::string jointe;
      ajouterListe(jointe, texte, Conjonction::ET, *langue);
      EXPECT_EQ(jointe, texte);
    }
  }
}

// The messages whose arguments are lists, and the one that is.
TEST(Liste, LesMessagesAListes) {
  const struct {
    Message message;
    int argument;
    Conjonction conjonction;
  } cas[] = {
      {Message::MNEMONIQUE_VOISIN, 1, Conjonction::OU},
      {Message::SYMBOLE_INDEFINI_STA_VOISINS, 2, Conjonction::OU},
      {Message::SYMBOLE_INDEFINI_VOISINS, 2, Conjonction::OU},
      {Message::SYMBOLE_REDEFINI_PLUSIEURS, 2, Conjonction::ET},
      {Message::MNEMONIQUE_CASSE, -1, Conjonction::OU},
      {Message::SYMBOLE_REDEFINI, -1, Conjonction::OU},
  };
  for (const auto& c : cas) {
    const ListeMessage liste = listeMessage(c.message);
    EXPECT_EQ(liste.argument, c.argument) << definitionMessage(c.message).identifiant;
    if (c.argument >= 0) {
      EXPECT_EQ(liste.conjonction, c.conjonction) << definitionMessage(c.message).identifiant;
    }
  }
}

// Every message with a list argument, in French, its list of two, three
// and five elements, of names at their lines, and cut short: none of the
// words that join an English list is left, every element shows, and no
// byte that marks the list's parts.
TEST(Liste, ChaqueMessageAListeEnFrancais) {
  const std::vector<std::vector<std::string>> listes = {
      {"AAA", "BBB"},
      {"AAA", "BBB", "CCC"},
      {"AAA", "BBB", "CCC", "DDD", "EEE"},
      aLaLigne({"AAA", "BBB"}),
      aLaLigne({"AAA", "BBB", "CCC"}),
      aLaLigne({"AAA", "BBB", "CCC", "DDD", "EEE"}),
      {"20", "30", "40", omis, "60"},
  };
  const std::vector<std::string> anglaises = {" or ", " and ", "on line", "..."};
  for (std::size_t m = 0; m <= static_cast<std::size_t>(Message::MEMOIRE_EPUISEE); ++m) {
    const Message message = static_cast<Message>(m);
    const ListeMessage liste = listeMessage(message);
    if (liste.argument < 0) {
      continue;
    }
    const char* const identifiant = definitionMessage(message).identifiant;
    // The list fills a placeholder of the message.
    const std::string marque = "{" + std::to_string(liste.argument) + "}";
    EXPECT_NE(std::string(definitionMessage(message).texte).find(marque), std::string::npos)
        << identifiant;
    for (const std::vector<std::string>& elements : listes) {
      std::vector<std::string> arguments = {"w0", "w1", "w2", "w3", "w4"};
      arguments[static_cast<std::size_t>(liste.argument)] = argumentListe(elements);
      const Diagnostic d = diagnostic(message, {3, 1}, arguments);
      const std::string texte = texteMessage(d, francais);
      // The same list in English has its joining words: the check below
      // can fail.
      const std::string enAnglais = texteMessage(d);
      EXPECT_NE(enAnglais.find(liste.conjonction == Conjonction::OU ? " or " : " and "),
                std::string::npos)
          << enAnglais;
      EXPECT_NE(texte, enAnglais);
      for (const std::string& mot : anglaises) {
        EXPECT_EQ(texte.find(mot), std::string::npos) << identifiant << ": " << texte;
      }
      for (const std::string& element : elements) {
        if (element != omis) {
          EXPECT_NE(texte.find(element.substr(0, 3)), std::string::npos) << texte;
        }
      }
      for (const char c : texte) {
        EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << identifiant << ": " << texte;
      }
    }
  }
}

// Standard error's line in French, the state file's message in English.
TEST(Liste, LaLigneEnFrancaisLeFichierDEtatEnAnglais) {
  const Diagnostic d =
      diagnostic(Message::SYMBOLE_INDEFINI_STA_VOISINS, {9, 5},
                 {"STA TOTALS", "TOTALS", argumentListe(aLaLigne({"TOTAL", "TOTALE"}))});
  const std::string message = texteMessage(d, francais);
  EXPECT_EQ(message,
            "STA TOTALS\u00a0: aucune directive ne d\u00e9finit TOTALS, donc rien n'est "
            "rang\u00e9\u00a0; vouliez-vous dire TOTAL, \u00e0 la ligne 2, ou TOTALE, \u00e0 la "
            "ligne 3\u00a0?");
  EXPECT_EQ(texteMessage(d),
            "STA TOTALS: no directive defines TOTALS, so nothing is stored; did you mean TOTAL, "
            "on line 2, or TOTALE, on line 3?");
  EXPECT_EQ(texteMessage(d, anglais), texteMessage(d));
  // The line ends with the message in its language.
  for (const auto& [langue, texte] : {std::pair{&francais, message}, {&anglais, texteMessage(d)}}) {
    const std::string ligne = ligneDiagnostic(d, NomSource(), *langue, Affichage::UTF8);
    ASSERT_GE(ligne.size(), texte.size());
    EXPECT_EQ(ligne.substr(ligne.size() - texte.size()), texte);
  }
}

}  // namespace

#include "invite.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console.h"
#include "traduction.h"

namespace {

const std::string invite = plateforme::invitePause;
const std::size_t longueurInvite = invite.size();
// The French prompt, longer: its erasure takes back the rows it wraps over.
const std::string inviteFrancaise(traduction("fr", plateforme::invitePause));

// A terminal's screen as wide as asked, that knows what the prompt and its
// erasure use: text that wraps at the right margin, the cursor kept on the
// last column until the next character comes (as VT100 terminals do), \r,
// ESC [ n A (up, stopping at the top), ESC [ K and ESC [ J.
class Ecran {
 public:
  explicit Ecran(std::size_t largeur) : largeur(largeur) { lignes.emplace_back(largeur, ' '); }

  void ecrire(const std::string& octets) {
    for (std::size_t i = 0; i < octets.size(); ++i) {
      const char c = octets[i];
      if (c == '\r') {
        colonne = 0;
        enAttenteDeRetour = false;
      } else if (c == '\n') {
        descendre();
        colonne = 0;
        enAttenteDeRetour = false;
      } else if (c == '\033' && i + 1 < octets.size() && octets[i + 1] == '[') {
        std::size_t j = i + 2;
        std::size_t nombre = 0;
        bool donne = false;
        while (j < octets.size() && octets[j] >= '0' && octets[j] <= '9') {
          nombre = nombre * 10 + static_cast<std::size_t>(octets[j] - '0');
          donne = true;
          ++j;
        }
        ASSERT_LT(j, octets.size()) << "a sequence cut short";
        commande(octets[j], donne ? nombre : 1);
        i = j;
      } else {
        if (enAttenteDeRetour) {
          descendre();
          colonne = 0;
          enAttenteDeRetour = false;
        }
        lignes[rangee][colonne] = c;
        if (colonne + 1 == largeur) {
          enAttenteDeRetour = true;
        } else {
          ++colonne;
        }
      }
    }
  }

  // The rows, without their trailing blanks.
  std::vector<std::string> texte() const {
    std::vector<std::string> rangees;
    for (const std::string& ligne : lignes) {
      rangees.push_back(ligne.substr(0, ligne.find_last_not_of(' ') + 1));
    }
    return rangees;
  }

 private:
  void descendre() {
    ++rangee;
    if (rangee == lignes.size()) {
      lignes.emplace_back(largeur, ' ');
    }
  }

  void commande(char finale, std::size_t nombre) {
    enAttenteDeRetour = false;
    switch (finale) {
      case 'A':
        rangee = nombre > rangee ? 0 : rangee - nombre;
        break;
      case 'J':
        for (std::size_t r = rangee + 1; r < lignes.size(); ++r) {
          lignes[r].assign(largeur, ' ');
        }
        [[fallthrough]];
      case 'K':
        lignes[rangee].replace(colonne, largeur - colonne, largeur - colonne, ' ');
        break;
      default:
        ADD_FAILURE() << "a sequence the erasure should not use: " << finale;
    }
  }

  std::size_t largeur;
  std::vector<std::string> lignes;
  std::size_t rangee = 0;
  std::size_t colonne = 0;
  bool enAttenteDeRetour = false;
};

struct CasEffacement {
  const std::string* invite;
  std::size_t largeur;
};

std::ostream& operator<<(std::ostream& flux, const CasEffacement& cas) {
  return flux << '"' << *cas.invite << "\" on " << cas.largeur << " columns";
}

class EffacementInvite : public testing::TestWithParam<CasEffacement> {};

// The prompt after a line of output, then its erasure: the output stays,
// nothing of the prompt does, and the cursor is back where the prompt began.
TEST_P(EffacementInvite, NeLaisseRienDeLInvite) {
  const std::size_t largeur = GetParam().largeur;
  const std::string& texte = *GetParam().invite;
  Ecran ecran(largeur);
  ecran.ecrire("x\n");
  ecran.ecrire(texte);
  ecran.ecrire(effacementInvite(colonnesTexte(texte), largeur));
  ecran.ecrire("y");
  const std::vector<std::string> rangees = ecran.texte();
  ASSERT_GE(rangees.size(), 2u);
  EXPECT_EQ(rangees[0], "x");
  EXPECT_EQ(rangees[1], "y");
  for (std::size_t r = 2; r < rangees.size(); ++r) {
    EXPECT_EQ(rangees[r], "") << "row " << r;
  }
}

std::vector<CasEffacement> casEffacement(const std::string& texte) {
  std::vector<CasEffacement> cas;
  for (const std::size_t largeur :
       {std::size_t{1}, std::size_t{2}, std::size_t{15}, std::size_t{16}, std::size_t{20},
        texte.size() - 1, texte.size(), texte.size() + 1, std::size_t{80}}) {
    cas.push_back({&texte, largeur});
  }
  return cas;
}

INSTANTIATE_TEST_SUITE_P(Anglais, EffacementInvite, testing::ValuesIn(casEffacement(invite)));
INSTANTIATE_TEST_SUITE_P(Francais, EffacementInvite,
                         testing::ValuesIn(casEffacement(inviteFrancaise)));

class RetourInvite : public testing::TestWithParam<CasEffacement> {};

// The cursor back on the prompt's first cell, then the erasure from there:
// the output stays, nothing of the prompt does, and the next text starts
// where the prompt began.
TEST_P(RetourInvite, LEffacementNeLaisseRienDeLInvite) {
  const std::size_t largeur = GetParam().largeur;
  const std::string& texte = *GetParam().invite;
  char retour[32];
  const std::size_t n = retourInvite(retour, sizeof retour, colonnesTexte(texte), largeur);
  ASSERT_GT(n, 0u);
  Ecran ecran(largeur);
  ecran.ecrire("x\n");
  ecran.ecrire(texte);
  ecran.ecrire(std::string(retour, n));
  ecran.ecrire(effacementDepuisInvite);
  ecran.ecrire("y");
  const std::vector<std::string> rangees = ecran.texte();
  ASSERT_GE(rangees.size(), 2u);
  EXPECT_EQ(rangees[0], "x");
  EXPECT_EQ(rangees[1], "y");
  for (std::size_t r = 2; r < rangees.size(); ++r) {
    EXPECT_EQ(rangees[r], "") << "row " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Anglais, RetourInvite, testing::ValuesIn(casEffacement(invite)));
INSTANTIATE_TEST_SUITE_P(Francais, RetourInvite, testing::ValuesIn(casEffacement(inviteFrancaise)));

// The bytes for a move of many rows, and a buffer too small for them.
TEST(RetourInvite, ChiffresEtTamponTropPetit) {
  char retour[32];
  const std::size_t n = retourInvite(retour, sizeof retour, 1234, 1);
  EXPECT_EQ(std::string(retour, n), "\r\033[1233A");
  EXPECT_EQ(retourInvite(retour, 8, 1234, 1), 8u);
  EXPECT_EQ(retourInvite(retour, 7, 1234, 1), 0u);
  EXPECT_EQ(retourInvite(retour, 1, 31, 0), 1u);
  EXPECT_EQ(retourInvite(retour, 0, 31, 0), 0u);
}

TEST(EffacementInvite, LargeurInconnueOuSuffisanteEffaceUneLigne) {
  for (const std::size_t largeur :
       {std::size_t{0}, longueurInvite, longueurInvite + 1, std::size_t{80}}) {
    EXPECT_EQ(effacementInvite(longueurInvite, largeur), effacementLigne) << "width " << largeur;
  }
}

TEST(RangeesTexte, ArrondiesAuDessusEtJamaisMoinsDUne) {
  EXPECT_EQ(rangeesTexte(0, 20), 1u);
  EXPECT_EQ(rangeesTexte(31, 0), 1u);
  EXPECT_EQ(rangeesTexte(20, 20), 1u);
  EXPECT_EQ(rangeesTexte(21, 20), 2u);
  EXPECT_EQ(rangeesTexte(40, 20), 2u);
  EXPECT_EQ(rangeesTexte(41, 20), 3u);
  EXPECT_EQ(rangeesTexte(31, 1), 31u);
}

struct CasDebut {
  const char* nom;
  std::size_t largeur;
  Case fin;
  Case debut;
};

void PrintTo(const CasDebut& cas, std::ostream* flux) {
  *flux << cas.nom;
}

class DebutTexte : public testing::TestWithParam<CasDebut> {};

TEST_P(DebutTexte, DOuPartLInvite) {
  const CasDebut& cas = GetParam();
  const Case debut = debutTexte(cas.fin, longueurInvite, cas.largeur);
  EXPECT_EQ(debut.colonne, cas.debut.colonne);
  EXPECT_EQ(debut.rangee, cas.debut.rangee);
}

// The prompt written from the start of row 5, or from column 3 of row 5;
// 31 cells.
INSTANTIATE_TEST_SUITE_P(
    Largeurs, DebutTexte,
    testing::Values(CasDebut{"largeur1", 1, {0, 36}, {0, 5}},
                    CasDebut{"largeur20", 20, {11, 6}, {0, 5}},
                    CasDebut{"largeur20ApresTroisColonnes", 20, {14, 6}, {3, 5}},
                    CasDebut{"largeurMoinsUn", longueurInvite - 1, {1, 6}, {0, 5}},
                    CasDebut{"largeurDeLInvite", longueurInvite, {0, 6}, {0, 5}},
                    CasDebut{"largeurPlusUn", longueurInvite + 1, {31, 5}, {0, 5}},
                    CasDebut{"largeurPlusUnApresUneColonne", longueurInvite + 1, {0, 6}, {1, 5}},
                    CasDebut{"largeurInconnue", 0, {34, 5}, {3, 5}},
                    CasDebut{"avantLEcran", 20, {5, 0}, {0, 0}},
                    CasDebut{"largeurInconnueAvantLaRangee", 0, {5, 2}, {0, 2}}));

}  // namespace

#include "vue_cycle.h"

#include "interpreteur.h"

void VueCycle::commencer(const Memoire& memoire) {
  vue.memoire = memoire.memoire.data();
  vue.tailleMemoire = memoire.memoire.size();
}

void VueCycle::noter(const Pas& pas) {
  vue.memoire = pas.memoire.memoire.data();
  vue.tailleMemoire = pas.memoire.memoire.size();
  vue.D0 = pas.memoire.D0;
  vue.IR = pas.IR;
  // A step without a fetch phase keeps the counter of the last one shown.
  if (pas.fetch) {
    vue.compteurConnu = true;
    vue.compteur = pas.compteur;
  }
  vue.ligne = pas.ligne;
  vue.nom = pas.nom;
  vue.argument = pas.argument;
  vue.motStocke =
      pas.mnemonique == Mnemonique::STA && pas.symbole != nullptr ? pas.symbole->dernierMot : -1;
  Interpreteur::lignesRegistres(pas.mnemonique, pas.argument, pas.memoire.D0, pas.compteurTexte,
                                MAR, MBR);
  vue.MAR = MAR;
  vue.MBR = MBR;
}

// The machine panel's memory: the 1000 words as a grid of ten words per row,
// the words that are not zero in bold and the word just stored marked with
// a symbol and a text. The registers are in the drawing of the machine
// above it (chemin.js).
import * as langue from './langue.js';

const motsParRangee = 10;
const symboleStocke = '\u25b6';

export class PanneauMachine {
  constructor() {
    this.resume = document.getElementById('resumeMemoire');
    this.grille = document.getElementById('grilleMemoire');
    this.cellules = [];
    this.valeurs = null;
    this.stocke = -1;
    this.construire(document.getElementById('memoire'));
    this.montrer(null);
  }

  // The table: one header row of column offsets, then one row per ten
  // words headed by the address of its first word. The cells' values are
  // filled in by montrer.
  construire(table) {
    const taille = 1000;
    const entete = document.createElement('thead');
    const ligneEntete = document.createElement('tr');
    // The corner names the row headers' column for screen readers alone:
    // the offsets above the words tell the eye enough.
    const coin = document.createElement('th');
    coin.scope = 'col';
    const nomCoin = document.createElement('span');
    nomCoin.className = 'cache';
    langue.afficher(nomCoin, () => {
      nomCoin.textContent = langue.t('Address');
    });
    coin.appendChild(nomCoin);
    ligneEntete.appendChild(coin);
    for (let colonne = 0; colonne < motsParRangee; colonne += 1) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = `+${colonne}`;
      ligneEntete.appendChild(th);
    }
    entete.appendChild(ligneEntete);
    const corps = document.createElement('tbody');
    for (let debut = 0; debut < taille; debut += motsParRangee) {
      const rangee = document.createElement('tr');
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = String(debut);
      rangee.appendChild(th);
      for (let adresse = debut; adresse < Math.min(debut + motsParRangee, taille); adresse += 1) {
        const td = document.createElement('td');
        td.dataset.adresse = String(adresse);
        const valeur = document.createElement('span');
        valeur.className = 'valeur';
        td.appendChild(valeur);
        rangee.appendChild(td);
        this.cellules.push(td);
      }
      corps.appendChild(rangee);
    }
    table.replaceChildren(entete, corps);
  }

  // Shows `vue`, the machine after a step, or an empty machine for null.
  montrer(vue) {
    const memoire = vue ? vue.memoire : new Int16Array(this.cellules.length);
    // Only the cells whose word has changed are written again: a step
    // changes one word at most.
    for (let adresse = 0; adresse < this.cellules.length; adresse += 1) {
      const valeur = adresse < memoire.length ? memoire[adresse] : 0;
      if (this.valeurs === null || this.valeurs[adresse] !== valeur) {
        const td = this.cellules[adresse];
        td.firstChild.textContent = String(valeur);
        td.classList.toggle('nonnul', valeur !== 0);
      }
    }
    this.valeurs = Int16Array.from(memoire);
    const stocke = vue ? vue.motStocke : -1;
    this.marquerStocke(stocke >= 0 && stocke < this.cellules.length ? stocke : -1);
    let nonNuls = 0;
    for (const valeur of this.valeurs) {
      nonNuls += valeur !== 0 ? 1 : 0;
    }
    const dernier = this.stocke;
    langue.afficher(this.resume, () => {
      const t = langue.t;
      const combien = langue.singulier(nonNuls)
        ? t('{0} word is not zero.', nonNuls)
        : t('{0} words are not zero.', nonNuls);
      this.resume.textContent =
        combien + (dernier >= 0 ? ' ' + t('Word {0} was just stored.', dernier) : '');
    });
  }

  marquerStocke(adresse) {
    if (this.stocke >= 0) {
      const ancienne = this.cellules[this.stocke];
      ancienne.classList.remove('stocke');
      ancienne.querySelector('.marque')?.remove();
    }
    this.stocke = adresse;
    if (adresse < 0) {
      return;
    }
    const td = this.cellules[adresse];
    td.classList.add('stocke');
    const marque = document.createElement('span');
    marque.className = 'marque';
    const symbole = document.createElement('span');
    symbole.setAttribute('aria-hidden', 'true');
    symbole.textContent = symboleStocke;
    const texte = document.createElement('span');
    texte.className = 'cache';
    langue.afficher(texte, () => {
      texte.textContent = ' ' + langue.t('(just stored)');
    });
    marque.append(symbole, texte);
    td.appendChild(marque);
    this.montrerCellule(td);
  }

  // Scrolls the grid, and only the grid, so that `td` is in sight below
  // the header row, which stays at the top.
  montrerCellule(td) {
    const grille = this.grille;
    const cadre = grille.getBoundingClientRect();
    const cellule = td.getBoundingClientRect();
    const entete = td.closest('table').tHead.getBoundingClientRect().height;
    if (cellule.top < cadre.top + entete) {
      grille.scrollTop -= cadre.top + entete - cellule.top;
    } else if (cellule.bottom > cadre.bottom) {
      grille.scrollTop += cellule.bottom - cadre.bottom;
    }
  }
}

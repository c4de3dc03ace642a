// The drawing of the machine, an SVG: its registers PC, MAR, MBR, IR and
// D0, the program around the entry just run, the directives of the
// operand, the adder, the output and the data memory, with the paths
// between them. One transfer at a time is marked: its boxes and paths drawn
// thick and hatched, its line written on its path as the machine printed
// it; an effect that prints nothing is dashed and labelled so, so that the
// drawing never shows a line that the machine did not print.
import { afficher, t } from './langue.js';

const ns = 'http://www.w3.org/2000/svg';
// The characters of a value that a box shows; the rest is cut, with …,
// and its title holds it whole.
const largeurValeur = 16;
const largeurEntree = 20;

// The boxes: where, their name, the id of their value's text.
const boites = {
  phase: { x: 120, y: 4, l: 120, h: 22 },
  MAR: { x: 22, y: 34, l: 148, h: 44, nom: 'MAR', valeur: 'mar' },
  PC: { x: 200, y: 34, l: 150, h: 44, nom: 'PC', valeur: 'pc' },
  programme: { x: 10, y: 106, l: 340, h: 112 },
  MBR: { x: 22, y: 246, l: 148, h: 44, nom: 'MBR', valeur: 'mbr' },
  IR: { x: 200, y: 246, l: 150, h: 44, nom: 'IR', valeur: 'ir' },
  additionneur: { x: 22, y: 318, l: 148, h: 44, valeur: 'additionneur' },
  directives: { x: 200, y: 318, l: 150, h: 44, valeur: 'directivesLues' },
  D0: { x: 22, y: 390, l: 148, h: 44, nom: 'D0', valeur: 'd0' },
  sortie: { x: 200, y: 390, l: 150, h: 44, valeur: 'sortieMachine' },
  memoire: { x: 22, y: 462, l: 328, h: 44, valeur: 'motEcrit' },
};

// The names of the boxes that are words, in the page's language.
const nomsTraduits = {
  programme: () => t('Program'),
  additionneur: () => t('Adder'),
  directives: () => t('Directives'),
  sortie: () => t('Output'),
  memoire: () => t('Data memory'),
};

// The paths: their points, and where the line they carry is written.
const chemins = {
  'PC-MAR': { points: [[200, 56], [170, 56]], bulle: [185, 92] },
  'MAR-programme': { points: [[96, 78], [96, 106]], bulle: [200, 92] },
  'programme-MBR': { points: [[96, 218], [96, 246]], bulle: [180, 232] },
  'MBR-IR': { points: [[170, 268], [200, 268]], bulle: [185, 232] },
  'IR-directives': { points: [[275, 290], [275, 318]], bulle: [180, 304] },
  'IR-additionneur': { points: [[210, 290], [160, 318]], bulle: [180, 304] },
  'programme-additionneur': { points: [[185, 218], [185, 340], [170, 340]], bulle: [180, 304] },
  'additionneur-D0': { points: [[96, 362], [96, 390]], bulle: [180, 376] },
  'directives-D0': { points: [[210, 362], [160, 390]], bulle: [180, 376] },
  'D0-sortie': { points: [[170, 412], [200, 412]], bulle: [180, 448] },
  'D0-MAR': { points: [[22, 400], [6, 400], [6, 66], [22, 66]], bulle: [180, 92] },
  'D0-MBR': { points: [[22, 424], [14, 424], [14, 280], [22, 280]], bulle: [180, 304] },
  'D0-memoire': { points: [[96, 434], [96, 462]], bulle: [180, 448] },
};

function element(nom, attributs = {}, parent = null) {
  const e = document.createElementNS(ns, nom);
  for (const [cle, valeur] of Object.entries(attributs)) {
    e.setAttribute(cle, String(valeur));
  }
  parent?.appendChild(e);
  return e;
}

// `texte` cut to `n` characters, … standing for the rest.
function couper(texte, n) {
  const caracteres = Array.from(texte);
  return caracteres.length <= n ? texte : caracteres.slice(0, n - 1).join('') + '\u2026';
}

// The markers at the ends of the paths, and the hatching of marked boxes.
function definitions(svg) {
  const defs = element('defs', {}, svg);
  for (const [id, classe] of [
    ['fleche', 'pointe'],
    ['flecheMarquee', 'pointe marquee'],
  ]) {
    const marqueur = element(
      'marker',
      {
        id,
        viewBox: '0 0 10 10',
        refX: 9,
        refY: 5,
        markerUnits: 'userSpaceOnUse',
        markerWidth: classe === 'pointe' ? 8 : 11,
        markerHeight: classe === 'pointe' ? 8 : 11,
        orient: 'auto',
      },
      defs,
    );
    element('path', { d: 'M0,0 L10,5 L0,10 z', class: classe }, marqueur);
  }
  const motif = element(
    'pattern',
    { id: 'hachures', width: 8, height: 8, patternUnits: 'userSpaceOnUse', patternTransform: 'rotate(45)' },
    defs,
  );
  element('rect', { width: 8, height: 8, class: 'fondHachures' }, motif);
  element('line', { x1: 0, y1: 0, x2: 0, y2: 8, class: 'hachure' }, motif);
}

export class DessinChemin {
  // Draws the machine into the element `hote`.
  constructor(hote) {
    this.svg = element('svg', {
      id: 'dessinChemin',
      viewBox: '0 0 360 512',
      role: 'group',
      'aria-labelledby': 'titreChemin',
    });
    definitions(this.svg);
    this.chemins = {};
    for (const [id, { points }] of Object.entries(chemins)) {
      const g = element('g', { class: 'chemin', 'data-chemin': id }, this.svg);
      element('polyline', { points: points.map((p) => p.join(',')).join(' ') }, g);
      this.chemins[id] = g;
    }
    this.boites = {};
    this.valeurs = {};
    for (const [id, boite] of Object.entries(boites)) {
      this.construireBoite(id, boite);
    }
    this.construireProgramme();
    this.bulle = element('g', { class: 'bulle', 'aria-hidden': 'true' }, this.svg);
    this.fondBulle = element('rect', { rx: 3 }, this.bulle);
    this.texteBulle = element('text', {}, this.bulle);
    hote.replaceChildren(this.svg);
  }

  construireBoite(id, { x, y, l, h, nom, valeur }) {
    const g = element('g', { class: 'boite', 'data-boite': id }, this.svg);
    element('rect', { x, y, width: l, height: h, rx: 4 }, g);
    if (id === 'phase') {
      this.valeurs.phase = element('text', { x: x + l / 2, y: y + 16, class: 'phase' }, g);
    } else if (id !== 'programme') {
      const titre = element('text', { x: x + 6, y: y + 14, class: 'nom' }, g);
      if (nom !== undefined) {
        titre.textContent = nom;
      } else {
        afficher(titre, () => {
          titre.textContent = nomsTraduits[id]();
        });
      }
      const petite = id === 'sortie' || id === 'directives';
      const texte = element('text', { x: x + 6, y: y + 36, class: petite ? 'valeur petite' : 'valeur' }, g);
      const valeurTexte = element('tspan', { id: valeur }, texte);
      this.valeurs[id] = { texte, valeurTexte, titre: null };
    }
    this.boites[id] = g;
  }

  // The program's box: its name, then one row per entry, the entry just
  // run marked with ▶.
  construireProgramme() {
    const { x, y } = boites.programme;
    const g = this.boites.programme;
    const titre = element('text', { x: x + 6, y: y + 14, class: 'nom' }, g);
    afficher(titre, () => {
      titre.textContent = nomsTraduits.programme();
    });
    this.rangees = [];
    for (let i = 0; i < 5; i += 1) {
      const fond = element('rect', { x: x + 2, y: y + 20 + 18 * i, width: 336, height: 17, class: 'rangee' }, g);
      const texte = element('text', { x: x + 8, y: y + 33 + 18 * i, class: 'entree' }, g);
      this.rangees.push({ fond, texte });
    }
  }

  // Writes `texte` into the value of the box `id`, cut to its width: a
  // value cut shows its start, and its title holds all of it.
  ecrire(id, texte, largeur = largeurValeur) {
    const v = this.valeurs[id];
    const coupe = couper(texte, largeur);
    if (v.valeurTexte.textContent !== coupe) {
      v.valeurTexte.textContent = coupe;
    }
    if (coupe !== texte) {
      v.titre ??= element('title', {}, v.texte);
      v.titre.textContent = texte;
    } else if (v.titre !== null) {
      v.titre.remove();
      v.titre = null;
    }
  }

  // Shows the machine: `dessin` holds the values to show (transferts.js),
  // the step's entries and what it read and wrote, and the transfer to
  // mark, if any.
  montrer(dessin) {
    const { valeurs, pas, programme, transfert } = dessin;
    this.ecrire('PC', valeurs.PC);
    this.ecrire('MAR', valeurs.MAR);
    this.ecrire('MBR', valeurs.MBR);
    this.ecrire('IR', valeurs.IR);
    this.ecrire('D0', valeurs.D0);
    this.valeurs.phase.textContent = valeurs.phase;
    this.ecrire('sortie', valeurs.sortie, largeurEntree);
    this.montrerCalculs(valeurs, pas);
    this.montrerProgramme(programme);
    this.marquer(transfert);
  }

  // The adder, the directives read and the words written, as far as the
  // step has gone.
  montrerCalculs(valeurs, pas) {
    const add = pas?.nom === 'ADD';
    afficher(this.valeurs.additionneur.valeurTexte, () => {
      this.ecrire(
        'additionneur',
        !valeurs.additionneur ? '' : add ? `${pas.D0Avant} + ${pas.ajout} = ${pas.D0}` : valeurs.D0,
      );
    });
    afficher(this.valeurs.directives.valeurTexte, () => {
      let texte = '';
      if (pas?.symboleCherche) {
        texte =
          pas.valeurs.length > 0
            ? `${pas.argument} = ${pas.valeurs.join(', ')}`
            : t('{0}: not defined', pas.argument);
      }
      this.ecrire('directives', texte, largeurEntree);
    });
    afficher(this.valeurs.memoire.valeurTexte, () => {
      let texte = '';
      if (valeurs.ecriture) {
        const mots = pas.motsEcrits.map((a) => t('word {0} \u2190 {1}', a, pas.D0));
        const hors = pas.horsMemoire.map((a) => t('no word {0}', a));
        texte = [...mots, ...hors].join('; ') || t('nothing written');
      }
      this.ecrire('memoire', texte, 36);
    });
  }

  // The entries of the program, the one just run marked; `programme` is
  // {entrees, entree, origine}, origine null when the addresses are not
  // known.
  montrerProgramme(programme) {
    this.rangees.forEach(({ fond, texte }, i) => {
      const e = programme?.entrees[i];
      const courante = e !== undefined && e.indice === programme.entree;
      fond.classList.toggle('courante', courante);
      texte.classList.toggle('courante', courante);
      if (e === undefined) {
        texte.textContent = '';
        return;
      }
      const adresse =
        programme.origine !== null ? String((programme.origine + e.indice) | 0) : `#${e.indice}`;
      const marque = courante ? '\u25b6 ' : '  ';
      texte.textContent = couper(`${marque}${adresse.padStart(5)}  ${e.nom} ${e.argument}`, 40);
    });
  }

  // Marks the boxes and paths of `transfert`, or none for null; writes its
  // line on its first path, or says that it prints nothing.
  marquer(transfert) {
    const boitesMarquees = new Set(transfert?.entree.boites ?? []);
    const cheminsMarques = new Set(transfert?.entree.chemins ?? []);
    const nonImprime = transfert !== null && transfert.ligne === null;
    for (const [id, g] of Object.entries(this.boites)) {
      g.classList.toggle('marquee', boitesMarquees.has(id));
      g.classList.toggle('nonImprime', boitesMarquees.has(id) && nonImprime);
    }
    for (const [id, g] of Object.entries(this.chemins)) {
      const marque = cheminsMarques.has(id);
      g.classList.toggle('marque', marque);
      g.classList.toggle('nonImprime', marque && nonImprime);
      g.firstChild.setAttribute('marker-end', marque ? 'url(#flecheMarquee)' : 'url(#fleche)');
    }
    this.montrerBulle(transfert);
  }

  montrerBulle(transfert) {
    const premier = transfert?.entree.chemins[0] ?? transfert?.entree.boites[0];
    if (transfert === null || premier === undefined) {
      this.bulle.setAttribute('visibility', 'hidden');
      return;
    }
    const [x, y] = chemins[premier]?.bulle ?? [180, boites[premier].y + boites[premier].h + 14];
    this.bulle.removeAttribute('visibility');
    this.bulle.classList.toggle('nonImprime', transfert.ligne === null);
    afficher(this.texteBulle, () => {
      this.texteBulle.textContent =
        transfert.ligne === null ? t('(not printed)') : couper(transfert.ligne, 30);
    });
    this.texteBulle.setAttribute('x', x);
    this.texteBulle.setAttribute('y', y + 4);
    const cadre = this.texteBulle.getBBox();
    this.fondBulle.setAttribute('x', cadre.x - 4);
    this.fondBulle.setAttribute('y', cadre.y - 2);
    this.fondBulle.setAttribute('width', cadre.width + 8);
    this.fondBulle.setAttribute('height', cadre.height + 4);
  }
}

// The table of the steps beside the machine: a row per step that the
// current run has taken, the last maxRangees of them: its number, its line,
// PC, the instruction, the MAR and MBR lines it printed, IR and D0 after
// it, and the word it stored, with its value. The worker gathers the rows
// (pas_travailleur.js) and posts them at each wait and at the end, so that
// a run to the end is drawn once, at its end; only the rows in sight of the
// scrolling region, and a few around them, are drawn, each of one line
// (its whole text in its title), so that a drawing stays short however
// many rows the table holds. The last row, the step just run, is marked (▶
// and aria-current). Save the steps gives them as CSV (csv_pas.js).
import { texteCsv, telechargerCsv } from './csv_pas.js';
import { afficher, choisie, t } from './langue.js';
import { maxRangees } from './pas_travailleur.js';

// The rows drawn beyond those in sight, above and below.
const marge = 20;

let table;
let corps;
let defilant;
let resume;
let bouton;
// The rows of the current run, the height of one, and whether a drawing is
// due at the next frame.
let rangees = [];
let hauteur = 0;
let prevu = false;

// The cells of a row, as the table and the CSV give them.
function cellules(r) {
  const sans = (texte, nom) => (texte.startsWith(nom) ? texte.slice(nom.length) : texte);
  return [
    r.numero,
    r.ligne ?? '',
    r.compteur ?? '',
    r.instruction,
    sans(r.MAR, 'MAR '),
    sans(r.MBR, 'MBR '),
    r.IR,
    r.D0,
    r.mot >= 0 ? r.mot : '',
    r.mot >= 0 ? r.valeur : '',
  ];
}

function entetes() {
  return [
    t('Step'), t('Line'), 'PC', t('Instruction'), 'MAR', 'MBR', 'IR', 'D0', t('Word stored'),
    t('Value stored'),
  ];
}

function rangeeDom(r, index) {
  const tr = document.createElement('tr');
  tr.setAttribute('aria-rowindex', String(index + 2));
  for (const [i, valeur] of cellules(r).entries()) {
    const td = document.createElement(i === 0 ? 'th' : 'td');
    if (i === 0) {
      td.scope = 'row';
    }
    td.textContent = String(valeur);
    td.title = td.textContent;
    tr.appendChild(td);
  }
  if (index === rangees.length - 1) {
    tr.className = 'courant';
    tr.setAttribute('aria-current', 'step');
  }
  return tr;
}

function montrerResume() {
  afficher(resume, () => {
    const n = (x) => x.toLocaleString(choisie());
    const total = rangees.length > 0 ? rangees[rangees.length - 1].numero : 0;
    resume.textContent =
      total > rangees.length
        ? t('Steps {0} to {1} of {2}: the table keeps the last {3}.', n(rangees[0].numero), n(total), n(total), n(maxRangees))
        : t('The table keeps the last {0} steps.', n(maxRangees));
  });
  bouton.disabled = rangees.length === 0;
}

// The room of `n` rows that are not drawn.
function espace(n) {
  const tr = document.createElement('tr');
  tr.className = 'espace';
  tr.setAttribute('aria-hidden', 'true');
  const td = document.createElement('td');
  td.colSpan = 10;
  td.style.height = `${n * hauteur}px`;
  tr.appendChild(td);
  return tr;
}

// Draws the rows in sight in the scrolling region and a few around them;
// the room of the others is kept, so that the region scrolls over all.
function dessiner() {
  prevu = false;
  if (hauteur === 0 && rangees.length > 0) {
    corps.replaceChildren(rangeeDom(rangees[0], 0));
    hauteur = corps.firstElementChild.getBoundingClientRect().height || 18;
  }
  const premiere = Math.max(0, Math.floor(defilant.scrollTop / Math.max(hauteur, 1)) - marge);
  const derniere = Math.min(rangees.length, premiere + Math.ceil(defilant.clientHeight / Math.max(hauteur, 1)) + 2 * marge);
  const enfants = [];
  if (premiere > 0) {
    enfants.push(espace(premiere));
  }
  for (let i = premiere; i < derniere; i += 1) {
    enfants.push(rangeeDom(rangees[i], i));
  }
  if (derniere < rangees.length) {
    enfants.push(espace(rangees.length - derniere));
  }
  corps.replaceChildren(...enfants);
  table.setAttribute('aria-rowcount', String(rangees.length + 1));
}

function prevoir() {
  if (!prevu) {
    prevu = true;
    requestAnimationFrame(dessiner);
  }
}

// The rows of a wait or of the end: the table shows the last of them, the
// step just run.
function ajouter(nouvelles) {
  rangees.push(...nouvelles);
  if (rangees.length > maxRangees) {
    rangees.splice(0, rangees.length - maxRangees);
  }
  montrerResume();
  dessiner();
  defilant.scrollTop = defilant.scrollHeight;
  dessiner();
}

function vider() {
  rangees = [];
  corps.replaceChildren();
  table.setAttribute('aria-rowcount', '1');
  montrerResume();
}

function enregistrer() {
  telechargerCsv(texteCsv(entetes(), rangees.map(cellules)), 'pas.csv');
}

// Puts the table in the page and has it follow the current run of
// `simulateur`, the page's object (page.js).
export function installerTable(simulateur) {
  table = document.getElementById('tablePas');
  corps = document.getElementById('corpsPas');
  defilant = document.getElementById('grillePas');
  resume = document.getElementById('resumePas');
  bouton = document.getElementById('enregistrerPas');
  const tete = document.getElementById('tetePas');
  afficher(tete, () => {
    const tr = document.createElement('tr');
    for (const texte of entetes()) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = texte;
      tr.appendChild(th);
    }
    tr.setAttribute('aria-rowindex', '1');
    tete.replaceChildren(tr);
  });
  bouton.addEventListener('click', enregistrer);
  defilant.addEventListener('scroll', prevoir, { passive: true });
  simulateur.ecouter('lancement', (execution) => {
    vider();
    execution.travailleur.addEventListener('message', ({ data }) => {
      if (data.type === 'morceaux' && data.rangees.length > 0 && simulateur.courante() === execution) {
        ajouter(data.rangees);
      }
    });
  });
  simulateur.tablePas = { rangees: () => rangees };
  montrerResume();
}

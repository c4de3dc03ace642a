// The table of the steps beside the machine: a row per step that the
// current run has taken, the last maxRangees of them: its number, its line,
// PC, the instruction, the MAR and MBR lines it printed, IR and D0 after
// it, and the word it stored, with its value. The worker gathers the rows
// (pas_travailleur.js) and posts them at each wait and at the end, so that
// a run to the end is drawn once, at its end, in slices that keep each of
// the page's tasks short. The last row, the step just run, is marked (▶ and
// aria-current). Save the steps gives them as CSV (csv_pas.js).
import { texteCsv, telechargerCsv } from './csv_pas.js';
import { afficher, choisie, t } from './langue.js';
import { maxRangees } from './pas_travailleur.js';

// The rows drawn in one task.
const tranche = 1000;

let corps;
let defilant;
let resume;
let bouton;
// The rows of the current run, those of them drawn, and the run's steps.
let rangees = [];
let dessinees = 0;
let total = 0;
// Changes with each run, so that the slices of the run before stop.
let generation = 0;
let courante = null;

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

function rangeeDom(r) {
  const tr = document.createElement('tr');
  for (const [i, valeur] of cellules(r).entries()) {
    const td = document.createElement(i === 0 ? 'th' : 'td');
    if (i === 0) {
      td.scope = 'row';
    }
    td.textContent = String(valeur);
    tr.appendChild(td);
  }
  return tr;
}

function marquerCourante() {
  if (courante !== null) {
    courante.classList.remove('courant');
    courante.removeAttribute('aria-current');
  }
  courante = dessinees === rangees.length ? corps.lastElementChild : null;
  if (courante !== null) {
    courante.classList.add('courant');
    courante.setAttribute('aria-current', 'step');
    defilant.scrollTop = defilant.scrollHeight;
  }
}

function montrerResume() {
  afficher(resume, () => {
    const n = (x) => x.toLocaleString(choisie());
    resume.textContent =
      total > rangees.length
        ? t('Steps {0} to {1} of {2}: the table keeps the last {3}.', n(total - rangees.length + 1), n(total), n(total), n(maxRangees))
        : t('The table keeps the last {0} steps.', n(maxRangees));
  });
  bouton.disabled = rangees.length === 0;
}

// Draws the rows not drawn yet, a slice per task.
function dessiner(g = generation) {
  if (g !== generation) {
    return;
  }
  const fragment = document.createDocumentFragment();
  const fin = Math.min(rangees.length, dessinees + tranche);
  for (; dessinees < fin; dessinees += 1) {
    fragment.appendChild(rangeeDom(rangees[dessinees]));
  }
  corps.appendChild(fragment);
  marquerCourante();
  if (dessinees < rangees.length) {
    setTimeout(() => dessiner(g), 0);
  }
}

function ajouter(nouvelles) {
  rangees.push(...nouvelles);
  total = rangees.length > 0 ? rangees[rangees.length - 1].numero : total;
  const trop = rangees.length - maxRangees;
  if (trop > 0) {
    rangees.splice(0, trop);
    const dessineesRetirees = Math.min(trop, dessinees);
    for (let i = 0; i < dessineesRetirees; i += 1) {
      corps.firstElementChild.remove();
    }
    dessinees -= dessineesRetirees;
  }
  montrerResume();
  dessiner();
}

function vider() {
  generation += 1;
  rangees = [];
  dessinees = 0;
  total = 0;
  courante = null;
  corps.replaceChildren();
  montrerResume();
}

function enregistrer() {
  telechargerCsv(texteCsv(entetes(), rangees.map(cellules)), 'pas.csv');
}

// Puts the table in the page and has it follow the current run of
// `simulateur`, the page's object (page.js).
export function installerTable(simulateur) {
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
    tete.replaceChildren(tr);
  });
  bouton.addEventListener('click', enregistrer);
  simulateur.ecouter('lancement', (execution) => {
    vider();
    execution.travailleur.addEventListener('message', ({ data }) => {
      if (data.type === 'morceaux' && data.rangees.length > 0 && simulateur.courante() === execution) {
        ajouter(data.rangees);
      }
    });
  });
  simulateur.tablePas = { rangees: () => rangees, total: () => total, dessinees: () => dessinees };
  montrerResume();
}

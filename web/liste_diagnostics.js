// The diagnostics of the current run, below the editor, each a button to
// its place in the editor. The list shows a run's first diagnostics only: a
// run can give tens of thousands, which the terminal holds, and a list that
// long would make the page slow to lay out at each one.
import { afficher, t } from './langue.js';

const listeDiagnostics = document.getElementById('diagnostics');
const diagnosticsMontres = 200;
let executionListee = null;
let diagnosticsDeLExecution = 0;
const suiteDiagnostics = document.createElement('li');

// The page's object (page.js), and what puts the cursor at a place of the
// editor, once suivreDiagnostics has them.
let simulateur;
let allerA;

export function viderDiagnostics(execution) {
  executionListee = execution;
  diagnosticsDeLExecution = 0;
  listeDiagnostics.replaceChildren();
  listeDiagnostics.parentElement.hidden = true;
}

function ajouterDiagnostic(d) {
  const execution = simulateur.courante();
  if (execution !== executionListee) {
    viderDiagnostics(execution);
  }
  diagnosticsDeLExecution += 1;
  if (diagnosticsDeLExecution > diagnosticsMontres) {
    const n = diagnosticsDeLExecution - diagnosticsMontres;
    afficher(suiteDiagnostics, () => {
      suiteDiagnostics.textContent = t('and {0} more, in the terminal', n);
    });
    if (!suiteDiagnostics.isConnected) {
      listeDiagnostics.appendChild(suiteDiagnostics);
    }
    return;
  }
  const element = document.createElement('li');
  element.className = d.gravite === 'error' ? 'erreur' : 'avertissement';
  // The tag in the page's language; the message in the run's, as the
  // program wrote it.
  const texte = () =>
    d.gravite === 'error' ? t('error: {0}', d.texte) : t('warning: {0}', d.texte);
  if (d.ligne === null) {
    afficher(element, () => {
      element.textContent = texte();
    });
  } else {
    const bouton = document.createElement('button');
    bouton.type = 'button';
    afficher(bouton, () => {
      bouton.textContent = t('line {0}: {1}', d.ligne, texte());
    });
    bouton.addEventListener('click', () => allerA(d.ligne, d.colonne));
    element.appendChild(bouton);
  }
  listeDiagnostics.appendChild(element);
  listeDiagnostics.parentElement.hidden = false;
}

// Lists the diagnostics of the current run of `simulateurDonne`, each a
// button that calls `allerADonne` with its line and column.
export function suivreDiagnostics(simulateurDonne, allerADonne) {
  simulateur = simulateurDonne;
  allerA = allerADonne;
  simulateur.ecouter('diagnostic', ajouterDiagnostic);
}

// The runs' stops before a line: Run to the cursor, which runs until the
// next step is the first that starts on the cursor's line or below (the
// machine has no jumps: the steps run in the order of their lines), and
// the breakpoints (points_arret.js), before whose steps Run slowly, Run to
// the end and Run to the cursor stop, as at a key wait. Run to the end,
// pressed while a run that has stopped so waits, runs it on to the end. Each
// stop, and a cursor past the last step, is said in the editor's message
// line.
import { t } from './langue.js';
import { lignesPas, premierPasDepuis } from './lignes_pas.js';
import { informer } from './message_editeur.js';
import { lignesPoints, quandPointsChangent } from './points_arret.js';

// The page's object (page.js).
let simulateur;

// The steps (from 1) that have a breakpoint, as the editor's text stands.
function pasAvecPoint() {
  const etat = simulateur.editeur.vue.state;
  const lignes = new Set(lignesPoints(etat));
  if (lignes.size === 0) {
    return [];
  }
  return lignesPas(etat.doc.toString()).flatMap((p, i) => (lignes.has(p.debut) ? [i + 1] : []));
}

function ligneDuPas(numero) {
  return lignesPas(simulateur.editeur.texte())[numero - 1]?.debut ?? '?';
}

function direArret(raison, numero) {
  const ligne = ligneDuPas(numero);
  informer(() =>
    raison === 'point'
      ? t('Stopped at the breakpoint of line {0}, before step {1}.', ligne, numero)
      : t('Stopped before step {0}, on line {1}, the first from the cursor’s line.', numero, ligne),
  );
}

// The run under way when it waits for a key with none given ahead.
function executionEnAttente() {
  const e = simulateur.courante();
  return e !== null && e.statut === null && e.echec === null && !e.arret && e.enAttente &&
    !e.sansTouches && e.touchesEnAvance === 0
    ? e
    : null;
}

function allerAuCurseur() {
  const vue = simulateur.editeur.vue;
  const ligne = vue.state.doc.lineAt(vue.state.selection.main.head).number;
  const cible = premierPasDepuis(lignesPas(vue.state.doc.toString()), ligne);
  if (cible === 0) {
    informer(() => t('No step starts on line {0} or below: nothing runs.', ligne));
    return;
  }
  simulateur.pauserLent();
  const e = executionEnAttente();
  if (e !== null && e.attentes === cible) {
    direArret('cible', cible);
  } else if (e !== null && e.attentes < cible) {
    e.avancer(cible);
  } else {
    simulateur.lancer({ source: simulateur.editeur.octets(), cible });
  }
}

// Whether a slow run, at the wait before its next step, stops there: a
// breakpoint's step, unless the slow run has just been resumed from it.
function arretAvant(execution, reprise) {
  const numero = execution.attentes;
  if (numero === reprise || !pasAvecPoint().includes(numero)) {
    return false;
  }
  execution.raison = 'point';
  execution.arreteeAvant = true;
  direArret('point', numero);
  return true;
}

// Run to the end from a stepped run that waits and has stopped at a
// breakpoint or the cursor's step: on to the end.
function poursuivre() {
  const e = executionEnAttente();
  if (e === null || !e.arreteeAvant) {
    return false;
  }
  simulateur.pauserLent();
  e.avancer(null);
  return true;
}

// Ties the stops to the runs of `simulateurDonne`, the page's object, and
// its button Run to the cursor.
export function installerArrets(simulateurDonne) {
  simulateur = simulateurDonne;
  simulateur.pointsArret = pasAvecPoint;
  simulateur.arretAvant = arretAvant;
  simulateur.poursuivre = poursuivre;
  simulateur.ecouter('lancement', (execution) => {
    execution.travailleur.addEventListener('message', ({ data }) => {
      if (data.type === 'morceaux' && data.bloque && data.raison !== null) {
        direArret(data.raison, data.attentes);
      }
    });
  });
  quandPointsChangent(() => simulateur.courante()?.pointsArret(pasAvecPoint()));
  document.getElementById('jusquAuCurseur').addEventListener('click', allerAuCurseur);
}

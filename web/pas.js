// The stepping buttons and the machine panel, on the page's runs:
//  - Step gives one key press to the stepped run under way, as a key in the
//    terminal does; with none under way it starts a fresh run of New.asm,
//    which stops at its first prompt, before the first step, so that no
//    step runs unseen;
//  - Back replays the run from its start with one key press fewer given
//    ahead, so that the terminal and the panel show the step before;
//  - Run slowly gives the stepped run under way, or a fresh one, a key
//    press at the chosen speed, and is paused and resumed by the same
//    button;
//  - the n key, pressed outside the terminal, the editor and the form's
//    fields, is Step.
// A step is one wait that a key press ended: a run at its kth wait, or
// ended after its kth, has taken k - 1 or k steps. The panel is shown one
// view per wait and one at the end, so a run has taken one step fewer than
// the views it has shown.
import { afficher, singulier, t } from './langue.js';
import { PanneauMachine } from './panneau.js';

// The page's object (page.js), the panel and the elements of the page.
let simulateur;
let panneau;
let boutonRetour;
let boutonLent;
let vitesse;
let texteVitesse;

// The current run, with the options it was started with.
let suivi = null;
// The slow run: its run, whether it is paused, and its pending key press.
let lent = null;

function enCours(execution) {
  return execution.statut === null && execution.echec === null;
}

// The stepped run under way, or null.
function executionPasAPas() {
  const execution = simulateur.courante();
  return suivi !== null &&
    suivi.execution === execution &&
    !execution.sansTouches &&
    enCours(execution) &&
    !execution.arret
    ? execution
    : null;
}

// The steps the current run has taken, when Back can go to the one
// before: a stepped run, not stopped, that has caught up with the key
// presses it was given ahead.
function pasPourRetour() {
  if (suivi === null || suivi.execution !== simulateur.courante() || suivi.execution.sansTouches) {
    return null;
  }
  const execution = suivi.execution;
  // Each wait that has ended was one step.
  const pas = execution.enAttente ? execution.attentes - 1 : execution.attentes;
  if (execution.arret || execution.echec !== null || pas < 1 || execution.touchesEnAvance > 0) {
    return null;
  }
  return pas;
}

function montrerBoutons() {
  boutonRetour.disabled = pasPourRetour() === null;
  const etat = lent === null ? 'lent' : lent.enPause ? 'pause' : 'marche';
  // The learning view (lecon.js) plays a step's transfers while it runs.
  boutonLent.dataset.etat = etat;
  afficher(boutonLent, () => {
    boutonLent.textContent =
      etat === 'lent' ? t('Run slowly') : etat === 'pause' ? t('Resume') : t('Pause');
  });
}

function intervalle() {
  return 1000 / Number(vitesse.value);
}

function montrerVitesse() {
  const n = Number(vitesse.value);
  afficher(texteVitesse, () => {
    texteVitesse.textContent =
      singulier(n) ? t('{0} step per second', n) : t('{0} steps per second', n);
    vitesse.setAttribute('aria-valuetext', texteVitesse.textContent);
  });
}

function annulerCle() {
  if (lent !== null && lent.prevue !== null) {
    simulateur.horloge.annuler(lent.prevue);
    lent.prevue = null;
  }
}

// The slow run's next key press, given once the run waits for it.
function prevoirCle() {
  annulerCle();
  if (lent === null || lent.enPause) {
    return;
  }
  lent.prevue = simulateur.horloge.attendre(intervalle(), () => {
    lent.prevue = null;
    if (lent.enPause || !enCours(lent.execution)) {
      return;
    }
    if (lent.execution.enAttente && simulateur.arretAvant?.(lent.execution, lent.reprise)) {
      // A breakpoint's step: the slow run pauses before it.
      lent.enPause = true;
      montrerBoutons();
    } else if (lent.execution.enAttente) {
      lent.execution.touche();
    } else {
      prevoirCle();
    }
  });
}

function finirLent() {
  annulerCle();
  lent = null;
}

function pas() {
  const execution = executionPasAPas();
  if (execution === null) {
    simulateur.lancer({ source: simulateur.editeur.octets() });
    return;
  }
  if (lent !== null) {
    annulerCle();
    lent.enPause = true;
    montrerBoutons();
  }
  execution.touche();
}

function retour() {
  const pasFaits = pasPourRetour();
  if (pasFaits === null) {
    return;
  }
  const { source, dossier, langue: langueRun } = suivi.options;
  simulateur.lancer({ source, dossier, touchesEnAvance: pasFaits - 1, langue: langueRun });
}

function basculerLent() {
  if (lent === null) {
    const execution = executionPasAPas() ?? simulateur.lancer({ source: simulateur.editeur.octets() });
    // `reprise`: the wait it started or was resumed at, whose step runs
    // even with a breakpoint.
    lent = { execution, enPause: false, prevue: null, reprise: execution.attentes };
    if (execution.enAttente) {
      prevoirCle();
    }
  } else {
    lent.enPause = !lent.enPause;
    lent.reprise = lent.execution.attentes;
    if (lent.enPause) {
      annulerCle();
    } else {
      prevoirCle();
    }
  }
  montrerBoutons();
}

// The panel and the slow run follow the current run's events.
function suivreExecutions() {
  simulateur.ecouter('lancement', (execution, options) => {
    suivi = { execution, options };
    if (lent !== null && lent.execution !== execution) {
      finirLent();
    }
    panneau.montrer(null);
    montrerBoutons();
  });

  simulateur.ecouter('vue', (vue) => {
    panneau.montrer(vue);
    if (lent !== null && lent.execution === simulateur.courante()) {
      prevoirCle();
    }
    montrerBoutons();
  });

  simulateur.ecouter('fin', (execution) => {
    if (lent !== null && lent.execution === execution) {
      finirLent();
    }
    montrerBoutons();
  });
}

// The n key is Step wherever a key has no use of its own: outside the
// terminal, the editor and the form's fields.
function cleLibre(evenement) {
  const cible = evenement.target;
  return !(
    evenement.ctrlKey ||
    evenement.altKey ||
    evenement.metaKey ||
    evenement.repeat ||
    cible.closest?.('#terminal, input, textarea, select, [contenteditable]')
  );
}

// Puts the machine panel in the page and ties the stepping buttons to the
// runs of `simulateur`, the page's object (page.js), to which it adds the
// clock that paces the slow run.
export function installerPas(simulateurDonne) {
  simulateur = simulateurDonne;
  panneau = new PanneauMachine();
  boutonRetour = document.getElementById('retour');
  boutonLent = document.getElementById('lent');
  vitesse = document.getElementById('vitesse');
  texteVitesse = document.getElementById('texteVitesse');

  // The clock that paces the slow run; the tests put their own in its place.
  simulateur.horloge = {
    attendre: (ms, rappel) => setTimeout(rappel, ms),
    annuler: (id) => clearTimeout(id),
  };

  // Run to the cursor and Run to the end pause the slow run first.
  simulateur.pauserLent = () => {
    if (lent !== null && !lent.enPause) {
      annulerCle();
      lent.enPause = true;
      montrerBoutons();
    }
  };

  suivreExecutions();
  document.addEventListener('keydown', (evenement) => {
    if ((evenement.key === 'n' || evenement.key === 'N') && cleLibre(evenement)) {
      evenement.preventDefault();
      pas();
    }
  });

  document.getElementById('pas').addEventListener('click', pas);
  boutonRetour.addEventListener('click', retour);
  boutonLent.addEventListener('click', basculerLent);
  vitesse.addEventListener('input', () => {
    montrerVitesse();
    if (lent !== null && lent.prevue !== null) {
      prevoirCle();
    }
  });
  montrerVitesse();
  montrerBoutons();
}

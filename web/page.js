// The page: an editor holding New.asm, the buttons, a terminal (xterm) and
// the machine panel. Each run is a fresh Web Worker with its own instance of
// the module (execution.js, travailleur.js), so that nothing of one run is
// left in the next and the page never waits for a run. This module holds
// the runs and the terminal; installerPage gives the page's object that the
// editor (editeur.mjs) and the stepping buttons (pas.js) are given too.
//
// The terminal shows the bytes that the program writes: standard output as
// it is, standard error the same but in red, the control characters of both
// as visible symbols. Only the line ends are turned into carriage returns
// and line feeds, by the terminal itself (convertEol), for the display; the
// transcript keeps the raw bytes.
import { creerTerminal, degagerBarre } from './disposition.js';
import { Execution, largeurMaxLigne } from './execution.js';
import { afficher, choisie, t } from './langue.js';

let boutonArreter;
let boutonEnregistrer;
let statut;
let avis;
let terminal;
// The page's object (installerPage).
let simulateur;

// The run under way or the last one; only it may write to the terminal.
let courante = null;

// The other parts of the page hear of the current run's events through
// simulateur.ecouter(nom, f): 'lancement' (execution, options) when a run
// starts, 'vue' (the machine at a wait or at the end), 'diagnostic' (a
// diagnostic's record) and 'fin' (execution) once it has ended and the
// terminal shows its last line.
const auditeurs = { lancement: [], vue: [], diagnostic: [], fin: [] };
function ecouter(nom, auditeur) {
  auditeurs[nom].push(auditeur);
}
function avertir(nom, ...valeurs) {
  for (const auditeur of auditeurs[nom]) {
    auditeur(...valeurs);
  }
}

function montrerBoutons() {
  const enCours = courante !== null && courante.enCours();
  boutonArreter.disabled = !enCours;
  boutonEnregistrer.disabled = courante === null;
}

// The line that says what the terminal could not keep of the run: the
// lines dropped or left out by Stop, and the lines shown cut.
function montrerAvis(execution) {
  const perdues = execution.lignesPerdues();
  const coupees = execution.lignesCoupees > 0;
  avis.hidden = perdues === null && !coupees;
  afficher(avis, () => {
    const nombre = (n) => n.toLocaleString(choisie());
    const phrases = [];
    if (perdues !== null) {
      phrases.push(
        perdues.coupe
          ? t(
              'The terminal shows the lines up to the stop; Save transcript holds all {0}.',
              nombre(perdues.lignes),
            )
          : t(
              'The terminal shows the last {0} lines; Save transcript holds all {1}.',
              nombre(perdues.gardees),
              nombre(perdues.lignes),
            ),
      );
    }
    if (coupees) {
      phrases.push(
        t(
          'The terminal cuts the lines longer than {0} characters, where … stands; Save transcript holds them whole.',
          nombre(largeurMaxLigne),
        ),
      );
    }
    avis.textContent = phrases.join(' ');
  });
}

// What a run needs of the page, each called for the current run only; the
// status shows once the terminal shows the run's last line.
function nouveauxLiens() {
  return {
    terminal,
    estCourante: (execution) => execution === courante,
    montrer: (vue) => avertir('vue', vue),
    diagnostic: (d) => avertir('diagnostic', d),
    terminee(execution) {
      if (execution === courante) {
        afficher(statut, () => {
          statut.textContent =
            execution.echec !== null
              ? t('The program failed: {0}', execution.echec)
              : execution.arret
                ? t('Stopped: exit status {0}.', execution.statut)
                : t('Finished: exit status {0}.', execution.statut);
        });
        montrerAvis(execution);
      }
      montrerBoutons();
      if (execution === courante) {
        avertir('fin', execution);
      }
    },
  };
}

// Starts a fresh run on a clean terminal and panel, after stopping the
// one under way. Gives the run; its end is in `fin`. The run speaks the
// page's language of the moment unless `options` name another.
function lancer(optionsDonnees) {
  if (courante !== null) {
    courante.arreter();
  }
  const options = {
    ...optionsDonnees,
    langue: optionsDonnees.langue ?? choisie(),
    pointsArret: optionsDonnees.pointsArret ?? simulateur.pointsArret?.() ?? [],
  };
  // The reset goes through the terminal's queue of writes, after what it
  // has of the last run.
  terminal.write('\x1bc');
  const execution = new Execution(options, nouveauxLiens());
  courante = execution;
  avertir('lancement', execution, options);
  avis.hidden = true;
  afficher(statut, () => {
    statut.textContent = execution.sansTouches
      ? t('Running to the end…')
      : t('Running: press a key in the terminal for each step.');
  });
  montrerBoutons();
  execution.travailleur.addEventListener('message', montrerBoutons);
  return execution;
}

// Takes the keys to the terminal, except after a tap: on a touch screen,
// the focus would raise the on-screen keyboard over the page, so the
// terminal is only brought into view.
function montrerTerminal(evenement) {
  if (evenement.pointerType === 'touch' || evenement.pointerType === 'pen') {
    document.getElementById('terminal').scrollIntoView({ block: 'nearest' });
  } else {
    terminal.focus();
  }
}

function lancerEditeur(sansTouches, evenement) {
  lancer({ source: simulateur.editeur.octets(), sansTouches });
  montrerTerminal(evenement);
}

function enregistrer() {
  if (courante === null) {
    return;
  }
  const fichier = new Blob([courante.sortie.contenu()], { type: 'text/plain' });
  const lien = document.createElement('a');
  lien.href = URL.createObjectURL(fichier);
  lien.download = 'trace.txt';
  document.body.appendChild(lien);
  lien.click();
  lien.remove();
  setTimeout(() => URL.revokeObjectURL(lien.href), 10000);
}

// The terminal's text as it shows: one string per row, wrapped rows joined
// to the row they continue, the empty rows at the bottom left out.
function texteTerminal() {
  const tampon = terminal.buffer.active;
  const lignes = [];
  for (let y = 0; y < tampon.length; y += 1) {
    const ligne = tampon.getLine(y);
    const texte = ligne.translateToString(true);
    if (ligne.isWrapped && lignes.length > 0) {
      lignes[lignes.length - 1] += texte;
    } else {
      lignes.push(texte);
    }
  }
  while (lignes.length > 0 && lignes[lignes.length - 1] === '') {
    lignes.pop();
  }
  return lignes.join('\n');
}

// Resolves once the terminal has shown everything written to it so far,
// the current run's text too.
async function terminalAJour() {
  await courante?.aJour();
  await new Promise((fini) => terminal.write('', fini));
}

// The keys of the terminal and the buttons of the runs.
function brancher() {
  // One key event of the terminal is one key press, whatever bytes it sends
  // (an arrow or a function key sends several).
  terminal.onData(() => {
    if (courante !== null) {
      courante.touche();
    }
  });
  terminal.onResize(({ cols }) => courante?.largeur(cols));

  document
    .getElementById('lancer')
    .addEventListener('click', (evenement) => lancerEditeur(false, evenement));
  // A run that waits at a breakpoint, or where Run to the cursor took
  // it, runs on to the end (aller_au_curseur.js).
  document.getElementById('jusquAuBout').addEventListener('click', (evenement) => {
    if (simulateur.poursuivre?.()) {
      montrerTerminal(evenement);
    } else {
      lancerEditeur(true, evenement);
    }
  });
  boutonArreter.addEventListener('click', (evenement) => {
    if (courante !== null) {
      courante.arreter();
    }
    montrerBoutons();
    montrerTerminal(evenement);
  });
  boutonEnregistrer.addEventListener('click', enregistrer);
}

// Creates the terminal and ties the run buttons to it. Gives the page's
// object, which its other parts, the tests and the curious are given: the
// page's runs and its terminal.
export function installerPage() {
  boutonArreter = document.getElementById('arreter');
  boutonEnregistrer = document.getElementById('enregistrer');
  statut = document.getElementById('statut');
  avis = document.getElementById('avis');
  terminal = creerTerminal(document.getElementById('terminal'), 'aideTerminal');
  degagerBarre(boutonArreter.parentElement);
  brancher();
  simulateur = {
    lancer,
    ecouter,
    avertir,
    courante: () => courante,
    terminal,
    texteTerminal,
    terminalAJour,
  };
  return simulateur;
}

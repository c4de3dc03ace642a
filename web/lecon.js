// The learning view under the machine's drawing: after each step, the
// drawing shows the machine as the step left it and a sentence sums the
// step up; Next transfer then takes the drawing and its sentence through
// the step's transfers one by one (transferts.js), each line the step
// printed and each effect it had unprinted. Run slowly plays them at its
// speed; a run to the end shows only its end.
//
// A screen reader hears, through a polite live region, each transfer that
// Next transfer shows and one summary per step that Step or Run slowly
// takes: never the transfers that Run slowly plays.
import { DessinChemin } from './chemin.js';
import { afficher, t } from './langue.js';
import { phraseDe, resumeDe } from './phrases.js';
import { decrirePas, transfertsDuPas } from './transferts.js';

let simulateur;
let dessin;
let bouton;
let phrase;
let numero;
let annonce;

// The step shown: its view, its transfers (transferts.js) and the one shown
// (-1: the whole step); the run's origin once a fetch phase has shown it;
// the pending tick of Run slowly's play.
let etape = null;
let origine = null;
let lecture = null;

// The page's Run slowly runs, not paused (pas.js says so on its button).
function lentEnMarche() {
  return document.getElementById('lent').dataset.etat === 'marche';
}

function arreterLecture() {
  if (lecture !== null) {
    simulateur.horlogeTransferts.annuler(lecture);
    lecture = null;
  }
}

// The values and marks of the transfer at `position`, or of the whole step.
function montrerPosition() {
  const position = etape?.position ?? -1;
  const transferts = etape?.transferts ?? null;
  const transfert = transferts !== null && position >= 0 ? transferts.liste[position] : null;
  const vue = etape?.vue ?? null;
  dessin.montrer({
    valeurs: transfert?.valeurs ?? transferts?.apres ?? valeursDeVue(vue),
    pas: transferts?.pas ?? null,
    programme: vue === null ? null : { entrees: vue.programme, entree: vue.entree, origine },
    transfert,
  });
  afficher(phrase, () => {
    phrase.textContent = transfert !== null ? phraseDe(transfert, transferts.pas) : resume();
  });
  afficher(numero, () => {
    numero.textContent =
      transfert !== null ? t('Transfer {0} of {1}', position + 1, transferts.liste.length) : '';
  });
  bouton.disabled = transferts === null || position >= transferts.liste.length - 1;
}

// The registers as the view gives them, for a step without its lines (the
// first view of a run, or a step whose lines were too long to keep); empty
// before any view.
function valeursDeVue(vue) {
  const vide = { PC: '', MAR: '', MBR: '', IR: '', D0: '', phase: '', sortie: '' };
  if (vue === null) {
    return vide;
  }
  const PC = vue.compteur !== null ? String(vue.compteur) : '\u2014';
  return { ...vide, PC, MAR: vue.MAR, MBR: vue.MBR, IR: vue.IR, D0: String(vue.D0) };
}

// The sentence that sums the step shown up, from its transfers or, for a
// step whose lines were too long to keep, from its view alone.
function resume() {
  if (etape === null) {
    return '';
  }
  const { vue, transferts } = etape;
  if (!(vue.etapes > 0)) {
    return t('The machine waits for its first step.');
  }
  return resumeDe(transferts?.pas ?? decrirePas(vue), (transferts?.apres ?? valeursDeVue(vue)).PC);
}

function annoncer(texte) {
  afficher(annonce, () => {
    annonce.textContent = texte();
  });
}

// Next transfer: the drawing and the sentence go on to the step's next
// transfer, and the live region says it.
function transfertSuivant() {
  arreterLecture();
  if (etape?.transferts == null || etape.position >= etape.transferts.liste.length - 1) {
    return;
  }
  etape.position += 1;
  montrerPosition();
  const { position, transferts } = etape;
  annoncer(() => phraseDe(transferts.liste[position], transferts.pas));
}

// Run slowly plays the step's transfers within the time of its step, then
// shows the whole step again.
function jouer() {
  const n = etape.transferts.liste.length;
  const duree = 1000 / Number(document.getElementById('vitesse').value) / (n + 1);
  const suivant = () => {
    lecture = null;
    if (!lentEnMarche()) {
      etape.position = -1;
      montrerPosition();
      return;
    }
    etape.position = etape.position + 1 < n ? etape.position + 1 : -1;
    montrerPosition();
    if (etape.position >= 0) {
      lecture = simulateur.horlogeTransferts.attendre(duree, suivant);
    }
  };
  lecture = simulateur.horlogeTransferts.attendre(duree, suivant);
}

function nouvelleVue(vue) {
  // A run stopped in a wait shows again the step it had shown.
  if (etape !== null && vue.etapes > 0 && vue.etapes === etape.vue.etapes) {
    return;
  }
  arreterLecture();
  const execution = simulateur.courante();
  const transferts = transfertsDuPas(vue);
  etape = { vue, transferts, position: -1 };
  if (transferts !== null && transferts.liste.some((x) => x.entree.id === 'pc')) {
    origine = (vue.compteur - vue.entree) | 0;
  }
  montrerPosition();
  if (!(vue.etapes > 0) || execution === null || execution.sansTouches) {
    return;
  }
  annoncer(resume);
  if (lentEnMarche() && transferts !== null && transferts.liste.length > 0) {
    jouer();
  }
}

// Puts the drawing in the page and ties it to the runs of `simulateurDonne`,
// the page's object, to which it adds the clock of Run slowly's play (the
// tests put their own in its place).
export function installerLecon(simulateurDonne) {
  simulateur = simulateurDonne;
  dessin = new DessinChemin(document.getElementById('dessin'));
  bouton = document.getElementById('transfert');
  phrase = document.getElementById('phraseTransfert');
  numero = document.getElementById('numeroTransfert');
  annonce = document.getElementById('annonceTransfert');
  simulateur.horlogeTransferts = {
    attendre: (ms, rappel) => setTimeout(rappel, ms),
    annuler: (id) => clearTimeout(id),
  };
  simulateur.ecouter('lancement', () => {
    arreterLecture();
    etape = null;
    origine = null;
    montrerPosition();
    annoncer(() => '');
  });
  simulateur.ecouter('vue', nouvelleVue);
  // The end of a run ends the play: the whole last step shows.
  simulateur.ecouter('fin', () => {
    if (lecture !== null) {
      arreterLecture();
      etape.position = -1;
      montrerPosition();
    }
  });
  // A pause of Run slowly, or a Step, ends the play: the whole step shows.
  for (const id of ['lent', 'pas']) {
    document.getElementById(id).addEventListener('click', () => {
      if (lecture !== null && !lentEnMarche()) {
        arreterLecture();
        etape.position = -1;
        montrerPosition();
      }
    });
  }
  bouton.addEventListener('click', transfertSuivant);
  montrerPosition();
  // For the tests: the transfers of a view and their sentences, and the
  // step's summary, in the page's language of the moment.
  simulateur.lecon = {
    phrases(vue) {
      const transferts = transfertsDuPas(vue);
      return transferts === null
        ? null
        : {
            transferts: transferts.liste.map((x) => ({
              id: x.entree.id,
              ligne: x.ligne,
              phrase: phraseDe(x, transferts.pas),
            })),
            resume: resumeDe(transferts.pas, transferts.apres.PC),
          };
    },
  };
}

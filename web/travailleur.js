// One run of the program, in a Web Worker of its own, so that the page never
// waits for it. The build bundles this module with the module that
// emscripten made (simulateur.js, creerSimulateur) into one script, which
// the page makes the worker from, and the worker creates the module's
// instance at once, before the run is even asked for. The page then
// posts, in order:
//   {type: 'lancer', source, dossier, sansTouches, touchesEnAvance, langue, largeur,
//    largeurMaxLigne}
//   {type: 'touche'}              one key press, taken by the next wait
//   {type: 'largeur', largeur}    the terminal's width in columns
//   {type: 'arreter'}             Stop, while the run waits for a key
//   {type: 'points', pas}         the steps that have a breakpoint
//   {type: 'avancer', cible}      run until the wait before step `cible`
//   {type: 'jusquAuBout'}         run on to the end from the wait
// ('lancer' also holds `pointsArret`, the steps with a breakpoint, and
// `cible`, the step that the run stops before, or null; see pas_travailleur.js)
// and the worker posts back what the run does, in batches:
//   {type: 'morceaux', texte, sortie, erreur, diagnostics, vue, attentes,
//    consommees, bloque, coupees, rangees, raison}
//   {type: 'fin', statut} or {type: 'echec', message}
// `texte` is what the terminal is to show since the batch before: both
// streams in the order of the writes, standard error in red, the control
// characters of the program's text as symbols, and the prompt and its
// erasure as the platform layer writes them. `sortie` and `erreur` are the
// bytes of standard output and standard error as the program wrote them.
// `vue` is the last machine view shown since the batch before, with the
// lines that its step wrote (`lignes`) and the program around it; `attentes`
// the waits begun, `consommees` the keys they took, `bloque` whether the run
// now waits for a key; `coupees` the lines cut in `texte` so far;
// `rangees` the table's rows since the last wait, given at a wait and at the
// end only; `raison` why the run waits, when no key ended it: 'point' or
// 'cible'.
//
// The bytes come from the module one call each; they are kept in a buffer
// for each stream and posted at each wait, at the end, and every few
// milliseconds (or each mebibyte) of a run that goes on without waiting.
import creerSimulateur from 'construit:module';

import { SuiviPas } from './pas_travailleur.js';

const tailleTampon = 1 << 20;
// How long output may stay in the worker while the run goes on.
const delaiEnvoi = 8;

const rouge = '\x1b[31m';
const couleurNormale = '\x1b[39m';

// The characters of one line that the terminal is given (largeurMaxLigne,
// from the page): the rest of a longer line is left out, but for the
// colour that it leaves the terminal in, and a mark in reverse video
// stands at the cut. A line of megabytes would keep the terminal busy for
// seconds; the transcript has every byte.
let largeurMaxLigne = Infinity;
const marqueCoupe = '\x1b[7m\u2026\x1b[27m';
// The characters of the line under way given so far, whether it is cut,
// and the lines cut in all.
let colonneLigne = 0;
let ligneCoupee = false;
let lignesCoupees = 0;

const tampons = { 1: new Uint8Array(tailleTampon), 2: new Uint8Array(tailleTampon) };
const longueurs = { 1: 0, 2: 0 };
// Where the stretch under way began in its stream's buffer.
const debuts = { 1: 0, 2: 0 };
let descripteurCourant = 1;
let dernierEnvoi = performance.now();
const decodeurs = { 1: new TextDecoder(), 2: new TextDecoder() };
let morceaux = [];
let diagnostics = [];
let vue;
let attentes = 0;
let consommees = 0;
let touchesEnAvance = 0;
let reveil = null;
let arret = false;
let largeur = 80;
const suivi = new SuiviPas();
// The waits of a run to the end so far, which take no key.
let pasSansTouches = 0;

// The program's text as the terminal shows it: the control characters
// that a terminal would obey (C0 but tab and line feed, DEL, and C1) as
// visible symbols of the Control Pictures block; a C1 code as ␛ and the
// character that follows ESC in its 7-bit form (U+009B, CSI, as ␛[).
// eslint-disable-next-line no-control-regex -- the control characters are what it finds
const controles = /[\x00-\x08\x0b-\x1f\x7f-\x9f]/g;
function symbole(c) {
  const code = c.charCodeAt(0);
  if (code < 0x20) {
    return String.fromCharCode(0x2400 + code);
  }
  if (code === 0x7f) {
    return '\u2421';
  }
  return '\u241b' + String.fromCharCode(code - 0x40);
}
function visible(texte) {
  return texte.replace(controles, symbole);
}

// `texte` with each line's characters past largeurMaxLigne left out. The
// program's text holds no ESC of its own (they show as symbols): its only
// sequences are the colours of standard error, the last of which is kept
// from what is left out.
function couper(texte) {
  let parties = null;
  let debut = 0;
  for (;;) {
    const finLigne = texte.indexOf('\n', debut);
    const fin = finLigne === -1 ? texte.length : finLigne;
    const place = largeurMaxLigne - colonneLigne;
    if (fin - debut > place) {
      parties ??= [texte.slice(0, debut)];
      let coupe = debut + Math.max(place, 0);
      // A colour's sequence and a character outside the BMP stay whole.
      for (let i = coupe - 1; i >= Math.max(debut, coupe - 5); i -= 1) {
        if (texte.charCodeAt(i) === 0x1b) {
          coupe = texte.indexOf('m', i) >= coupe ? i : coupe;
          break;
        }
      }
      const avant = texte.charCodeAt(coupe - 1);
      if (coupe > debut && avant >= 0xd800 && avant < 0xdc00) {
        coupe -= 1;
      }
      parties.push(texte.slice(debut, coupe));
      if (!ligneCoupee) {
        ligneCoupee = true;
        lignesCoupees += 1;
        parties.push(marqueCoupe);
      }
      const couleur = texte.lastIndexOf('\x1b[', fin - 1);
      if (couleur >= coupe) {
        parties.push(texte.slice(couleur, texte.indexOf('m', couleur) + 1));
      }
    } else if (parties !== null) {
      parties.push(texte.slice(debut, fin));
    }
    colonneLigne += fin - debut;
    if (finLigne === -1) {
      break;
    }
    parties?.push('\n');
    colonneLigne = 0;
    ligneCoupee = false;
    debut = finLigne + 1;
  }
  return parties === null ? texte : parties.join('');
}

function ajouterTexte(descripteur, texte) {
  if (texte !== '') {
    morceaux.push(
      couper(descripteur === 2 ? rouge + visible(texte) + couleurNormale : visible(texte)),
    );
  }
}

// Ends the stretch of output under way: its text goes to the terminal's.
function fermerMorceau() {
  const d = descripteurCourant;
  if (longueurs[d] > debuts[d]) {
    const octets = tampons[d].subarray(debuts[d], longueurs[d]);
    ajouterTexte(d, decodeurs[d].decode(octets, { stream: true }));
    debuts[d] = longueurs[d];
  }
}

function envoyer(bloque = false, fin = false) {
  fermerMorceau();
  const rangees = bloque || fin ? suivi.nouvelles() : [];
  garderQueue();
  const sortie = tampons[1].slice(0, longueurs[1]);
  const erreur = tampons[2].slice(0, longueurs[2]);
  self.postMessage(
    {
      type: 'morceaux',
      texte: morceaux.join(''),
      sortie,
      erreur,
      diagnostics,
      vue,
      attentes,
      consommees,
      bloque,
      coupees: lignesCoupees,
      rangees,
      raison: bloque ? suivi.prendreRaison() : null,
    },
    [sortie.buffer, erreur.buffer],
  );
  for (const d of [1, 2]) {
    longueurs[d] = 0;
    debuts[d] = 0;
  }
  morceaux = [];
  diagnostics = [];
  vue = undefined;
  dernierEnvoi = performance.now();
}

// For the drawing of the machine, a view tells where its step's lines
// start and end in the bytes of standard output: the bytes of standard
// output before its buffer, and the last of them, up to tailleQueue, keep
// them once the buffer is posted.
const tailleQueue = 1 << 16;
let avantTampon = 0;
let queue = new Uint8Array(0);

// The byte devices of standard output (1) and standard error (2).
function recevoir(descripteur, octet) {
  if (descripteur !== descripteurCourant) {
    fermerMorceau();
    descripteurCourant = descripteur;
  }
  const n = longueurs[descripteur];
  tampons[descripteur][n] = octet;
  longueurs[descripteur] = n + 1;
  if (n + 1 === tailleTampon) {
    envoyer();
  } else if (((n + 1) & 0x3fff) === 0 && performance.now() - dernierEnvoi > delaiEnvoi) {
    envoyer();
  }
}

// The text of the bytes of standard output from `debut` to `fin`; null
// when the queue no longer holds their start.
function lignesPas(debut, fin) {
  const finConnue = Math.min(fin, avantTampon + longueurs[1]);
  if (debut < avantTampon - queue.length || finConnue < debut) {
    return null;
  }
  const debutQueue = avantTampon - queue.length;
  const deQueue = queue.subarray(debut - debutQueue, Math.max(Math.min(finConnue, avantTampon) - debutQueue, 0));
  const duTampon = tampons[1].subarray(Math.max(debut - avantTampon, 0), Math.max(finConnue - avantTampon, 0));
  const octets = new Uint8Array(deQueue.length + duTampon.length);
  octets.set(deQueue, 0);
  octets.set(duTampon, deQueue.length);
  return new TextDecoder().decode(octets);
}

// Keeps the end of standard output's buffer as it is posted.
function garderQueue() {
  const n = longueurs[1];
  const garde = Math.min(tailleQueue, queue.length + n);
  const nouvelle = new Uint8Array(garde);
  const deQueue = garde - Math.min(n, garde);
  nouvelle.set(queue.subarray(queue.length - deQueue), 0);
  nouvelle.set(tampons[1].subarray(n - (garde - deQueue), n), deQueue);
  queue = nouvelle;
  avantTampon += n;
}

// What the platform layer (plateforme_web.cc) calls, as Module.page.
const page = {
  sansTouches: false,
  arretDemande: () => arret,
  largeurTerminal: () => largeur,
  // The prompt, written at a line's start, and its erasure, which brings
  // the cursor back there: whole, and the line's count starts again.
  ecrireTerminal(texte) {
    fermerMorceau();
    morceaux.push(texte);
    colonneLigne = 0;
    ligneCoupee = false;
  },
  prendreTouche() {
    attentes += 1;
    if (touchesEnAvance === 0) {
      // A run to a line goes on without keys up to its step.
      return suivi.cible !== null && !suivi.arreterAvant(attentes, true);
    }
    touchesEnAvance -= 1;
    consommees += 1;
    return true;
  },
  async attendreTouche() {
    envoyer(true);
    return new Promise((reprendre) => {
      reveil = reprendre;
    });
  },
  // The view of the machine after a step, with the step's lines, then the
  // rest of it and the entries of the program around the step.
  montrer(v) {
    vue = v;
    vue.programme = [];
  },
  // The step's lines, null when the ring no longer holds their start.
  montrerPas(champs) {
    Object.assign(vue, champs);
    vue.lignes = lignesPas(champs.debutPas, champs.positionSortie);
  },
  montrerEntree(indice, nom, argument) {
    vue.programme.push({ indice, nom, argument });
  },
  garderPas: (numero, entrees) => !page.sansTouches || suivi.garder(numero, entrees),
  noterPas: (...rangee) => suivi.noter(...rangee),
  // A run to the end stops before a step with a breakpoint, and waits
  // there as a stepped run does.
  arretAuPoint() {
    pasSansTouches += 1;
    if (!suivi.arreterAvant(pasSansTouches, false)) {
      return false;
    }
    page.sansTouches = false;
    attentes = pasSansTouches - 1;
    return true;
  },
  noterDiagnostic(d) {
    fermerMorceau();
    diagnostics.push(d);
  },
};

function reveiller(touche) {
  const r = reveil;
  reveil = null;
  r(touche);
}

const module = creerSimulateur({
  page,
  stdin: () => null,
  stdout: (octet) => recevoir(1, octet),
  stderr: (octet) => recevoir(2, octet),
  print: (texte) => console.log(texte),
  printErr: (texte) => console.warn(texte),
});

async function executer({ source, dossier, sansTouches }) {
  const instance = await module;
  page.sansTouches = sansTouches;
  if (dossier) {
    instance.FS.mkdir('/New.asm');
  } else if (source !== null) {
    instance.FS.writeFile('/New.asm', source);
  }
  instance.FS.chdir('/');
  const statut = await instance.ccall('main', 'number', [], [], { async: true });
  fermerMorceau();
  for (const descripteur of [1, 2]) {
    ajouterTexte(descripteur, decodeurs[descripteur].decode());
  }
  envoyer(false, true);
  return statut;
}

self.onmessage = ({ data: message }) => {
  switch (message.type) {
    case 'lancer':
      largeur = message.largeur;
      largeurMaxLigne = message.largeurMaxLigne;
      touchesEnAvance = message.touchesEnAvance;
      page.langue = message.langue;
      suivi.poserPoints(message.pointsArret ?? []);
      suivi.cible = message.cible ?? null;
      executer(message).then(
        (statut) => self.postMessage({ type: 'fin', statut }),
        (erreur) => self.postMessage({ type: 'echec', message: String(erreur) }),
      );
      break;
    case 'touche':
      if (reveil !== null) {
        consommees += 1;
        reveiller(1);
      } else {
        touchesEnAvance += 1;
      }
      break;
    case 'largeur':
      largeur = message.largeur;
      break;
    case 'points':
      suivi.poserPoints(message.pas);
      break;
    case 'avancer':
      suivi.cible = message.cible;
      if (reveil !== null) {
        reveiller(1);
      }
      break;
    case 'jusquAuBout':
      page.sansTouches = true;
      pasSansTouches = attentes;
      if (reveil !== null) {
        reveiller(1);
      }
      break;
    case 'arreter':
      arret = true;
      if (reveil !== null) {
        reveiller(0);
      }
      break;
  }
};

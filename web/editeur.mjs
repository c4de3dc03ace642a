// The editor of New.asm (CodeMirror). It keeps the bytes of the program as
// they came (an opened file, a share link, the stored text), so that they
// run as in the console while the text is unedited; once edited, the
// program is the UTF-8 of the text. It also marks the line of the step just
// run and lists the diagnostics of the run, each a button that goes to its
// line. installerEditeur puts it in the page and gives what the page's
// other parts use of it.
import {
  defaultKeymap,
  history as historique,
  historyKeymap,
  isolateHistory,
} from '@codemirror/commands';
import { syntaxHighlighting } from '@codemirror/language';
import { Compartment, EditorState, Transaction } from '@codemirror/state';
import {
  EditorView,
  drawSelection,
  highlightSpecialChars,
  keymap,
  lineNumbers,
} from '@codemirror/view';
import EXEMPLES from 'construit:exemples';

import { decoder, depuisBase64, versBase64 } from './codage.js';
import { controles } from './controles.js';
import { couleurs, langage } from './langage.js';
import { afficher, t } from './langue.js';
import { ligneMarquee, marquer } from './ligne_marquee.js';

const cleStockage = 'simulateur.New.asm';
const prefixeLien = '#source=';
// The largest program that a share link or the browser's storage holds: an
// address is cut near 2 MB, and the storage of a page is a few MB in all.
const tailleMaxLien = 1 << 20;
const longueurMaxLien = Math.ceil((tailleMaxLien * 4) / 3);
// The largest file that Open takes.
const tailleMaxFichier = 4 << 20;
const mio = (taille) => t('{0} MiB', taille >> 20);

const conteneur = document.getElementById('editeur');
const choixExemple = document.getElementById('exemples');
const boutonOuvrir = document.getElementById('ouvrir');
const fichier = document.getElementById('fichier');
const boutonEnregistrer = document.getElementById('enregistrerSource');
const boutonPartager = document.getElementById('partager');
const message = document.getElementById('messageEditeur');
const listeDiagnostics = document.getElementById('diagnostics');

// The page's object (page.js), and the editor's view once it is made.
let simulateur;
let vue;

// What was last put in the editor: its bytes, and whether the text is still
// theirs (unedited); whether the text holds edits not saved to a file.
let octetsCharges = new Uint8Array(0);
let brut = true;
let nonEnregistre = false;
// Set while the page itself replaces the text, which is no edit.
let chargement = false;

// Why the last text was not kept in the browser ('taille', 'plein'), or
// null; the message is shown each time the reason changes.
let refusStockage = null;
function noteStockage() {
  if (refusStockage === 'taille') {
    return t(
      'The program is over {0}: the editor holds it, but the browser does not keep it for the next visit.',
      mio(tailleMaxLien),
    );
  }
  if (refusStockage === 'plein') {
    return t(
      'The browser’s storage is full: the editor holds the program, but the browser does not keep it for the next visit.',
    );
  }
  return '';
}
function refuserStockage(raison) {
  const nouvelle = raison !== refusStockage;
  refusStockage = raison;
  if (nouvelle && raison !== null) {
    informer(noteStockage);
  }
}

function stocker() {
  const texte = brut ? null : vue.state.doc.toString();
  // A text of n UTF-16 units is at most 3n bytes of UTF-8.
  const taille =
    texte === null
      ? octetsCharges.length
      : texte.length * 3 > tailleMaxLien
        ? new TextEncoder().encode(texte).length
        : 0;
  try {
    if (taille > tailleMaxLien) {
      // The text kept before would come back at the next visit over this one.
      localStorage.removeItem(cleStockage);
      refuserStockage('taille');
      return;
    }
    const valeur =
      texte === null ? { octets: versBase64(octetsCharges), nonEnregistre } : { texte, nonEnregistre };
    localStorage.setItem(cleStockage, JSON.stringify(valeur));
    refuserStockage(null);
  } catch (erreur) {
    if (erreur?.name === 'QuotaExceededError') {
      try {
        localStorage.removeItem(cleStockage);
      } catch {
        // Nothing more can be done about the storage.
      }
      refuserStockage('plein');
    }
    // Storage refused altogether leaves the page working without it.
  }
}

// A share link in the address bar no longer holds the text once it is
// edited: a reload would bring the link's program back over the edits.
function oublierLien() {
  if (location.hash.startsWith(prefixeLien)) {
    history.replaceState(null, '', location.pathname + location.search);
  }
}

// The editor's name for screen readers, in the page's language.
const etiquette = new Compartment();
function attributsContenu() {
  return EditorView.contentAttributes.of({
    'aria-label': t('New.asm, the program'),
    spellcheck: 'false',
    autocapitalize: 'off',
    autocorrect: 'off',
  });
}

// What the editor does besides CodeMirror's basics: the line numbers, the
// control characters, the language's colours, the marked line, its name,
// and the storage of each edit.
function extensions() {
  return [
    lineNumbers(),
    historique(),
    drawSelection(),
    controles,
    // The other special characters, as CodeMirror marks them.
    highlightSpecialChars({
      specialChars:
        /[\u0080-\u009f\u00ad\u061c\u200b\u200e\u200f\u2028\u2029\u202d\u202e\u2066\u2067\u2069\ufeff\ufff9-\ufffc]/,
    }),
    langage,
    syntaxHighlighting(couleurs),
    ligneMarquee,
    keymap.of([...defaultKeymap, ...historyKeymap]),
    etiquette.of(attributsContenu()),
    EditorView.updateListener.of((mise) => {
      if (!mise.docChanged || chargement) {
        return;
      }
      brut = false;
      nonEnregistre = true;
      oublierLien();
      stocker();
    }),
  ];
}

// Makes the editor in its place of the page, its name for screen readers
// in the page's language.
function creerVue() {
  vue = new EditorView({
    parent: conteneur,
    state: EditorState.create({ extensions: extensions() }),
  });
  afficher(conteneur, () => {
    vue.dispatch({ effects: etiquette.reconfigure(attributsContenu()) });
  });
}

// Puts bytes in the editor in place of its text. The replacement is one
// edit in the history, so that Undo brings the text before it back, but
// for the text put there at load (`annulable` false), which is no edit.
function charger(octets, annulable = true) {
  octetsCharges = octets;
  brut = true;
  nonEnregistre = false;
  chargement = true;
  try {
    vue.dispatch({
      changes: { from: 0, to: vue.state.doc.length, insert: decoder(octets) },
      selection: { anchor: 0 },
      effects: [marquer.of(null), EditorView.scrollIntoView(0)],
      annotations: annulable ? isolateHistory.of('full') : Transaction.addToHistory.of(false),
    });
  } finally {
    chargement = false;
  }
  stocker();
}

// Asks before edits that no file holds are replaced.
function remplacementAccepte() {
  return (
    !nonEnregistre ||
    confirm(t('The editor holds edits that are not saved: replace them anyway?'))
  );
}

function octets() {
  return brut ? octetsCharges : new TextEncoder().encode(vue.state.doc.toString());
}

// Marks the line and scrolls the editor alone to it: the page itself stays
// where it is, so that the terminal and the run buttons stay in view on a
// small screen.
function marquerLigne(ligne) {
  const valide = ligne !== null && ligne >= 1 && ligne <= vue.state.doc.lines;
  vue.dispatch({ effects: [marquer.of(valide ? ligne : null)] });
  if (valide) {
    const bloc = vue.lineBlockAt(vue.state.doc.line(ligne).from);
    const defilant = vue.scrollDOM;
    const debut = vue.documentTop - defilant.getBoundingClientRect().top + defilant.scrollTop;
    const haut = debut + bloc.top;
    const bas = debut + bloc.bottom;
    if (haut < defilant.scrollTop) {
      defilant.scrollTop = haut;
    } else if (bas > defilant.scrollTop + defilant.clientHeight) {
      defilant.scrollTop = bas - defilant.clientHeight;
    }
  }
}

// Puts the cursor on a line, at a column (both from 1; the column within
// the line's length, its start when it is not known) and the focus in the
// editor.
function allerA(ligne, colonne = null) {
  const doc = vue.state.doc;
  const l = doc.line(Math.min(Math.max(ligne, 1), doc.lines));
  const position = l.from + Math.min(Math.max((colonne ?? 1) - 1, 0), l.length);
  vue.dispatch({
    selection: { anchor: position },
    effects: EditorView.scrollIntoView(position, { y: 'center' }),
  });
  vue.focus();
}

// Shows the message that `rendu` gives, in the page's language.
function informer(rendu) {
  afficher(message, () => {
    message.textContent = rendu();
  });
}

async function ouvrirFichier(f) {
  if (f.size > tailleMaxFichier) {
    informer(() =>
      t('{0} is over {1}, more than the editor takes: it was not opened.', f.name, mio(tailleMaxFichier)),
    );
    return;
  }
  const contenu = new Uint8Array(await f.arrayBuffer());
  if (remplacementAccepte()) {
    charger(contenu);
    oublierLien();
    informer(() => [t('Opened {0}.', f.name), noteStockage()].join(' ').trim());
  }
}

function enregistrer() {
  const lien = document.createElement('a');
  lien.href = URL.createObjectURL(new Blob([octets()], { type: 'application/octet-stream' }));
  lien.download = 'New.asm';
  document.body.appendChild(lien);
  lien.click();
  lien.remove();
  setTimeout(() => URL.revokeObjectURL(lien.href), 10000);
  nonEnregistre = false;
  stocker();
  informer(() => t('Saved as New.asm.'));
}

async function partager() {
  if (octets().length > tailleMaxLien) {
    informer(() =>
      t('The program is over {0}, more than a link holds: no link was made.', mio(tailleMaxLien)),
    );
    return;
  }
  history.replaceState(null, '', location.pathname + location.search + prefixeLien + versBase64(octets()));
  try {
    await navigator.clipboard.writeText(location.href);
    informer(() => t('The link to this program is in the address bar, and copied.'));
  } catch {
    informer(() => t('The link to this program is in the address bar: copy it from there.'));
  }
}

// The bytes of a share link in the address bar, or null; a link to a
// program over tailleMaxLien is refused, taken out of the address bar.
function octetsDuLien() {
  if (!location.hash.startsWith(prefixeLien)) {
    return null;
  }
  const texte = location.hash.slice(prefixeLien.length);
  const octets = texte.length > longueurMaxLien ? null : depuisBase64(texte);
  if (octets !== null && octets.length <= tailleMaxLien) {
    return octets;
  }
  if (octets !== null || texte.length > longueurMaxLien) {
    informer(() =>
      t('The program of the link is over {0}: it was not loaded.', mio(tailleMaxLien)),
    );
    oublierLien();
  }
  return null;
}

function restaurer() {
  try {
    const valeur = JSON.parse(localStorage.getItem(cleStockage));
    let octets;
    let trop = false;
    if (typeof valeur?.texte === 'string') {
      octets = new TextEncoder().encode(valeur.texte);
      trop = octets.length > tailleMaxLien;
    } else if (typeof valeur?.octets === 'string') {
      trop = valeur.octets.length > longueurMaxLien;
      octets = trop ? null : (depuisBase64(valeur.octets) ?? new Uint8Array(0));
    } else {
      return false;
    }
    if (trop) {
      informer(() =>
        t('The program kept in the browser is over {0}: it was not loaded.', mio(tailleMaxLien)),
      );
      return false;
    }
    charger(octets, false);
    nonEnregistre = valeur.nonEnregistre === true;
    stocker();
    return true;
  } catch {
    return false;
  }
}

// The diagnostics of the current run, each a button to its place.
// The list shows a run's first diagnostics only: a run can give tens of
// thousands, which the terminal holds, and a list that long would make the
// page slow to lay out at each one.
const diagnosticsMontres = 200;
let executionListee = null;
let diagnosticsDeLExecution = 0;
const suiteDiagnostics = document.createElement('li');
function viderDiagnostics(execution) {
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

// The menu of the bundled examples: one replaces the editor's text.
function remplirExemples() {
  const placeholder = document.createElement('option');
  placeholder.value = '';
  afficher(placeholder, () => {
    placeholder.textContent = t('choose one');
  });
  choixExemple.appendChild(placeholder);
  for (const nom of Object.keys(EXEMPLES)) {
    const option = document.createElement('option');
    option.value = nom;
    option.textContent = nom;
    choixExemple.appendChild(option);
  }
  choixExemple.addEventListener('change', () => {
    const nom = choixExemple.value;
    choixExemple.value = '';
    if (nom !== '' && remplacementAccepte()) {
      charger(new TextEncoder().encode(EXEMPLES[nom]));
      oublierLien();
    }
  });
}

// The buttons of the editor, the file dropped on the page and the share
// link opened in it.
function brancher() {
  boutonOuvrir.addEventListener('click', () => fichier.click());
  fichier.addEventListener('change', () => {
    const f = fichier.files[0];
    fichier.value = '';
    if (f) {
      ouvrirFichier(f);
    }
  });
  // A file dropped anywhere on the page opens it, before the editor would
  // insert its text.
  document.addEventListener(
    'dragover',
    (evenement) => {
      if (evenement.dataTransfer?.types.includes('Files')) {
        evenement.preventDefault();
      }
    },
    true,
  );
  document.addEventListener(
    'drop',
    (evenement) => {
      const f = evenement.dataTransfer?.files[0];
      if (f) {
        evenement.preventDefault();
        evenement.stopPropagation();
        ouvrirFichier(f);
      }
    },
    true,
  );
  boutonEnregistrer.addEventListener('click', enregistrer);
  boutonPartager.addEventListener('click', partager);
  // A link opened in the page as it is; declined, it leaves the address bar,
  // so that a reload keeps the edits.
  window.addEventListener('hashchange', () => {
    const lien = octetsDuLien();
    if (lien === null) {
      return;
    }
    if (remplacementAccepte()) {
      charger(lien);
    } else {
      oublierLien();
    }
  });
}

// A share link wins over the stored text, which wins over the first example.
function chargerAuDepart() {
  const lien = octetsDuLien();
  if (lien !== null) {
    charger(lien, false);
  } else if (!restaurer()) {
    charger(new TextEncoder().encode(Object.values(EXEMPLES)[0] ?? ''), false);
  }
}

// Puts the editor in the page, with the program it starts on, and follows
// the current run of `simulateur`, the page's object (page.js). Gives what
// the page's other parts use of the editor.
export function installerEditeur(simulateurDonne) {
  simulateur = simulateurDonne;
  creerVue();
  remplirExemples();
  brancher();
  chargerAuDepart();

  // The page's events of the current run.
  simulateur.ecouter('lancement', (execution) => {
    viderDiagnostics(execution);
    marquerLigne(null);
  });
  simulateur.ecouter('vue', (machine) => marquerLigne(machine ? machine.ligne : null));
  simulateur.ecouter('diagnostic', ajouterDiagnostic);
  return {
    octets,
    marquerLigne,
    allerA,
    texte: () => vue.state.doc.toString(),
    ligneMarquee: () => vue.state.field(ligneMarquee).ligne,
    vue,
  };
}

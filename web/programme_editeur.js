// The program that the editor holds. It keeps the bytes of the program as
// they came (an opened file, a share link, the stored text, an example), so
// that they run as in the console while the text is unedited; once edited,
// the program is the UTF-8 of the text. It knows whether the text holds
// edits not saved to a file, asks before they are replaced, and keeps the
// program in the browser (stockage.js) at each change, with its
// breakpoints.
import { isolateHistory } from '@codemirror/commands';
import { Transaction } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

import { decoder } from './codage.js';
import { t } from './langue.js';
import { oublierLien } from './lien_partage.js';
import { marquer } from './ligne_marquee.js';
import { lignesPoints, poserPoints } from './points_arret.js';
import { garder, relire } from './stockage.js';
import { vue } from './vue_editeur.js';

// What was last put in the editor: its bytes, and whether the text is still
// theirs (unedited); whether the text holds edits not saved to a file.
let octetsCharges = new Uint8Array(0);
let brut = true;
let nonEnregistre = false;
// Set while the page itself replaces the text, which is no edit.
let chargement = false;

function stocker() {
  garder(brut ? null : vue.state.doc.toString(), octetsCharges, nonEnregistre, lignesPoints(vue.state));
}

// The breakpoints have changed: they are kept with the text.
export function noterPoints() {
  if (!chargement) {
    stocker();
  }
}

// An edit of the text, the page's own replacements left out: the program
// is the text's from now on, unsaved, and no longer the share link's.
export function noterEdition() {
  if (chargement) {
    return;
  }
  brut = false;
  nonEnregistre = true;
  oublierLien();
  stocker();
}

// The program saved to a file as it is.
export function noterEnregistrement() {
  nonEnregistre = false;
  stocker();
}

// Puts bytes in the editor in place of its text. The replacement is one
// edit in the history, so that Undo brings the text before it back, but
// for the text put there at load (`annulable` false), which is no edit.
export function charger(octets, annulable = true) {
  octetsCharges = octets;
  brut = true;
  nonEnregistre = false;
  chargement = true;
  try {
    vue.dispatch({
      changes: { from: 0, to: vue.state.doc.length, insert: decoder(octets) },
      selection: { anchor: 0 },
      effects: [marquer.of(null), poserPoints.of([]), EditorView.scrollIntoView(0)],
      annotations: annulable ? isolateHistory.of('full') : Transaction.addToHistory.of(false),
    });
  } finally {
    chargement = false;
  }
  stocker();
}

// Puts the program kept in the browser in the editor, as it was left
// (saved or not); false when none is.
export function restaurer() {
  try {
    const garde = relire();
    if (garde === null) {
      return false;
    }
    charger(garde.octets, false);
    vue.dispatch({ effects: poserPoints.of(garde.pointsArret) });
    nonEnregistre = garde.nonEnregistre;
    stocker();
    return true;
  } catch {
    // Whatever fails here leaves the page to open on its first example.
    return false;
  }
}

// Asks before edits that no file holds are replaced.
export function remplacementAccepte() {
  return (
    !nonEnregistre ||
    confirm(t('The editor holds edits that are not saved: replace them anyway?'))
  );
}

export function octets() {
  return brut ? octetsCharges : new TextEncoder().encode(vue.state.doc.toString());
}

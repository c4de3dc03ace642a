// The editor's view (CodeMirror) in its place of the page: its extensions
// (line numbers, undo, the control characters, the language's colours, the
// marked line, its name for screen readers in the page's language), and
// what moves in it: the line of the step just run marked and scrolled to,
// the cursor put at a place. `vue` is the view once creerVue has made it.
import { defaultKeymap, history as historique, historyKeymap } from '@codemirror/commands';
import { syntaxHighlighting } from '@codemirror/language';
import { Compartment, EditorState } from '@codemirror/state';
import {
  EditorView,
  drawSelection,
  highlightSpecialChars,
  keymap,
  lineNumbers,
} from '@codemirror/view';

import { controles } from './controles.js';
import { couleurs, langage } from './langage.js';
import { afficher, t } from './langue.js';
import { ligneMarquee, marquer } from './ligne_marquee.js';
import { gestesNumeros, pointsArret } from './points_arret.js';

const conteneur = document.getElementById('editeur');

export let vue;

// The editor's name for screen readers, in the page's language.
const etiquette = new Compartment();
function attributsContenu() {
  return EditorView.contentAttributes.of({
    'aria-label': t('New.asm, the program'),
    // Focusable as it is; said so, for the checkers of a long text's
    // scrolling region, and named for the tests.
    tabindex: '0',
    id: 'texteEditeur',
    spellcheck: 'false',
    autocapitalize: 'off',
    autocorrect: 'off',
  });
}

// What the editor does besides CodeMirror's basics: the breakpoints, the
// line numbers, the control characters, the language's colours, the marked line, its name,
// and `surEdition` called at each change of the text.
function extensions(surEdition) {
  return [
    pointsArret,
    lineNumbers({ domEventHandlers: gestesNumeros }),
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
      if (mise.docChanged) {
        surEdition();
      }
    }),
  ];
}

// Makes the editor in its place of the page, its name for screen readers
// in the page's language.
export function creerVue(surEdition) {
  vue = new EditorView({
    parent: conteneur,
    state: EditorState.create({ extensions: extensions(surEdition) }),
  });
  afficher(conteneur, () => {
    vue.dispatch({ effects: etiquette.reconfigure(attributsContenu()) });
  });
}

// Marks the line and scrolls the editor alone to it: the page itself stays
// where it is, so that the terminal and the run buttons stay in view on a
// small screen.
export function marquerLigne(ligne) {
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
export function allerA(ligne, colonne = null) {
  const doc = vue.state.doc;
  const l = doc.line(Math.min(Math.max(ligne, 1), doc.lines));
  const position = l.from + Math.min(Math.max((colonne ?? 1) - 1, 0), l.length);
  vue.dispatch({
    selection: { anchor: position },
    effects: EditorView.scrollIntoView(position, { y: 'center' }),
  });
  vue.focus();
}

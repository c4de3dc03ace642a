// The breakpoints of the editor (CodeMirror): each on the line where a step
// starts (lignes_pas.js), shown as ● in a gutter of its own and, for screen
// readers, as a word at the line's start. A click on a line number or on
// the gutter, or F9 on the cursor's line, sets or clears one; on a line
// inside a step whose words span lines it goes to the step's first line,
// and a line where no step stands gets none, each said in the editor's
// message line. They move with the edits and are kept with the text
// (programme_editeur.js), never in a share link.
import { RangeSet, StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView, GutterMarker, WidgetType, gutter, keymap } from '@codemirror/view';

import { afficher, t } from './langue.js';
import { lignesPas } from './lignes_pas.js';
import { informer } from './message_editeur.js';

// Sets the breakpoints at the starts of these lines, in place of all.
export const poserPoints = StateEffect.define();
const basculer = StateEffect.define();

class MarquePoint extends GutterMarker {
  toDOM() {
    const element = document.createElement('span');
    element.textContent = '\u25cf';
    return element;
  }
  eq() {
    return true;
  }
}
// A breakpoint follows its line's text when a line is inserted at its start.
MarquePoint.prototype.startSide = MarquePoint.prototype.endSide = 1;
const marque = new MarquePoint();

// Each breakpoint at the start of its line, once.
function normaliser(points, doc) {
  if (points.size === 0) {
    return RangeSet.empty;
  }
  const debuts = new Set();
  points.between(0, doc.length, (from) => {
    debuts.add(doc.lineAt(from).from);
  });
  return RangeSet.of([...debuts].sort((a, b) => a - b).map((p) => marque.range(p)));
}

export const champPoints = StateField.define({
  create: () => RangeSet.empty,
  update(points, transaction) {
    let nouveaux = points.map(transaction.changes);
    const doc = transaction.state.doc;
    for (const effet of transaction.effects) {
      if (effet.is(poserPoints)) {
        const debuts = effet.value.filter((l) => l >= 1 && l <= doc.lines);
        nouveaux = RangeSet.of(debuts.map((l) => marque.range(doc.line(l).from)), true);
      } else if (effet.is(basculer)) {
        let present = false;
        nouveaux.between(effet.value, effet.value, () => {
          present = true;
        });
        nouveaux = present
          ? nouveaux.update({ filter: (from) => from !== effet.value })
          : nouveaux.update({ add: [marque.range(effet.value)] });
      }
    }
    return transaction.docChanged ? normaliser(nouveaux, doc) : nouveaux;
  },
});

// The lines that hold a breakpoint, in order.
export function lignesPoints(etat) {
  const lignes = [];
  etat.field(champPoints).between(0, etat.doc.length, (from) => {
    lignes.push(etat.doc.lineAt(from).number);
  });
  return lignes;
}

// Who hears of each change of the breakpoints (the kept text, the run).
const auditeurs = [];
export function quandPointsChangent(auditeur) {
  auditeurs.push(auditeur);
}

// Sets or clears the breakpoint of the step that stands on `ligne`.
export function basculerPoint(vue, ligne) {
  const pas = lignesPas(vue.state.doc.toString()).find((p) => p.debut <= ligne && ligne <= p.fin);
  if (pas === undefined) {
    informer(() => t('No step stands on line {0}: a breakpoint goes where a step starts.', ligne));
    return;
  }
  const avant = lignesPoints(vue.state).includes(pas.debut);
  vue.dispatch({ effects: basculer.of(vue.state.doc.line(pas.debut).from) });
  informer(() =>
    pas.debut !== ligne
      ? avant
        ? t('Line {0} is inside the step that starts on line {1}: its breakpoint is cleared.', ligne, pas.debut)
        : t('Line {0} is inside the step that starts on line {1}: the breakpoint is set there.', ligne, pas.debut)
      : avant
        ? t('Breakpoint cleared on line {0}.', ligne)
        : t('Breakpoint set on line {0}.', ligne),
  );
}

// A word for screen readers at the start of a line with a breakpoint.
class MotPoint extends WidgetType {
  eq() {
    return true;
  }
  toDOM() {
    const element = document.createElement('span');
    element.className = 'cache';
    afficher(element, () => {
      element.textContent = t('Breakpoint:') + ' ';
    });
    return element;
  }
}
const decorationLigne = Decoration.line({ class: 'cm-point-arret' });
const decorationMot = Decoration.widget({ widget: new MotPoint(), side: -1 });

const gestes = {
  mousedown(vue, bloc, evenement) {
    if (evenement.button !== 0) {
      return false;
    }
    basculerPoint(vue, vue.state.doc.lineAt(bloc.from).number);
    return true;
  },
};
// For the line numbers' gutter too (vue_editeur.js).
export const gestesNumeros = gestes;

export const pointsArret = [
  champPoints,
  gutter({
    class: 'cm-points',
    markers: (vue) => vue.state.field(champPoints),
    initialSpacer: () => marque,
    domEventHandlers: gestes,
  }),
  EditorView.decorations.compute([champPoints], (etat) => {
    const decorations = [];
    etat.field(champPoints).between(0, etat.doc.length, (from) => {
      decorations.push(decorationLigne.range(from), decorationMot.range(from));
    });
    return Decoration.set(decorations, true);
  }),
  keymap.of([
    {
      key: 'F9',
      run: (vue) => {
        basculerPoint(vue, vue.state.doc.lineAt(vue.state.selection.main.head).number);
        return true;
      },
    },
  ]),
  EditorView.updateListener.of((mise) => {
    if (mise.startState.field(champPoints) !== mise.state.field(champPoints)) {
      for (const auditeur of auditeurs) {
        auditeur();
      }
    }
  }),
];

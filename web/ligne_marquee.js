// The line of the step just run in the editor (CodeMirror), marked for the
// eye and for screen readers: the effect `marquer` of a line's number, or
// of null for none, and the field that holds it and its decoration.
import { StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView } from '@codemirror/view';

export const marquer = StateEffect.define();
const marqueLigne = Decoration.line({
  class: 'cm-etape',
  attributes: { 'aria-current': 'step' },
});
export const ligneMarquee = StateField.define({
  create: () => ({ ligne: null, decorations: Decoration.none }),
  update(valeur, transaction) {
    let ligne = valeur.ligne;
    for (const effet of transaction.effects) {
      if (effet.is(marquer)) {
        ligne = effet.value;
      }
    }
    if (ligne !== null && ligne > transaction.state.doc.lines) {
      ligne = null;
    }
    if (ligne === valeur.ligne && !transaction.docChanged) {
      return valeur;
    }
    const decorations =
      ligne === null
        ? Decoration.none
        : Decoration.set([marqueLigne.range(transaction.state.doc.line(ligne).from)]);
    return { ligne, decorations };
  },
  provide: (champ) => EditorView.decorations.from(champ, (valeur) => valeur.decorations),
});

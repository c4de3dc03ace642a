// The control characters but tab (C0, DEL) in the editor (CodeMirror) as
// the terminal shows them, the symbols of the Control Pictures block, which
// name them to a screen reader too: each run of one character is one
// element, since a line of NUL bytes would put thousands of elements in
// view, and the editor then took a quarter of a second to lay them out. A
// run is drawn as far as it is in view, as the other decorations are.
import { Decoration, MatchDecorator, ViewPlugin, WidgetType } from '@codemirror/view';

class Controles extends WidgetType {
  constructor(code, nombre) {
    super();
    this.code = code;
    this.nombre = nombre;
  }
  eq(autre) {
    return autre.code === this.code && autre.nombre === this.nombre;
  }
  toDOM() {
    const element = document.createElement('span');
    element.className = 'cm-specialChar';
    element.title = `U+${this.code.toString(16).toUpperCase().padStart(4, '0')}`;
    const symbole = this.code === 0x7f ? '\u2421' : String.fromCharCode(0x2400 + this.code);
    element.textContent = symbole.repeat(this.nombre);
    return element;
  }
  ignoreEvent() {
    return false;
  }
}
const decorateurControles = new MatchDecorator({
  // eslint-disable-next-line no-control-regex -- the control characters are what it finds
  regexp: /([\x00-\x08\x0b-\x1f\x7f])\1*/g,
  decoration: (m) => Decoration.replace({ widget: new Controles(m[1].charCodeAt(0), m[0].length) }),
});
export const controles = ViewPlugin.fromClass(
  class {
    constructor(vue) {
      this.decorations = decorateurControles.createDeco(vue);
    }
    update(mise) {
      this.decorations = decorateurControles.updateDeco(mise, this.decorations);
    }
  },
  { decorations: (plugin) => plugin.decorations },
);

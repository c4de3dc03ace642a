// The language of New.asm in the editor (CodeMirror) and its colours: the
// section words, the mnemonics, the directive words, numbers (SET's #n
// too); a line's first word in the directive section, up to its ORG line,
// is the symbol it defines. There are no comments.
import { HighlightStyle, StreamLanguage } from '@codemirror/language';
import { tags } from '@lezer/highlight';

const motsSection = new Set(['DIRECTIVES', 'PROG']);
const mnemoniques = new Set(['SET', 'ADD', 'LDA', 'STA', 'DUMP', 'STOP']);
const motsDirective = new Set(['VAR', 'ORG']);

export const langage = StreamLanguage.define({
  name: 'New.asm',
  startState: () => ({ directives: false }),
  copyState: (etat) => ({ ...etat }),
  token(flux, etat) {
    if (flux.eatSpace()) {
      return null;
    }
    const debut = flux.sol() || /^\s*$/.test(flux.string.slice(0, flux.pos));
    const mot = flux.match(/^\S+/)[0];
    if (motsSection.has(mot)) {
      etat.directives = mot === 'DIRECTIVES';
      return 'keyword';
    }
    if (mnemoniques.has(mot)) {
      etat.directives = false;
      return 'keyword';
    }
    if (motsDirective.has(mot)) {
      etat.directives &&= mot !== 'ORG';
      return 'typeName';
    }
    if (/^#?[-+]?\d+$/.test(mot)) {
      return 'number';
    }
    return debut && etat.directives ? 'labelName' : 'variableName';
  },
});

export const couleurs = HighlightStyle.define([
  { tag: tags.keyword, color: '#6f1d8a', fontWeight: 'bold' },
  { tag: tags.typeName, color: '#0b4f8a' },
  { tag: tags.number, color: '#14622a' },
  { tag: tags.labelName, color: '#8a3b00' },
]);

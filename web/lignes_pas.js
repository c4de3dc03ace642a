// Where each step of a program starts and ends in its text: the lines (from
// 1) of the first and the last word of each entry of the instruction table,
// read as the program reads New.asm: words between whitespace, the first
// word, then the directive lines of three words up to the one whose second
// word is ORG, its origin, the header word (a step of its own), then
// instruction lines of two words up to the first whose mnemonic is STOP; a
// source without DIRECTIVES goes on with instruction lines after its first
// word. Lines end at line feeds, as the program counts them. The machine
// has no jumps: step k is entry k, and the steps run in the order of their
// lines.
const mot = /[^ \t\n\r\v\f]+/g;

// The words of `texte`, each with its line, one at a time.
function lecteur(texte) {
  mot.lastIndex = 0;
  let ligne = 1;
  let position = 0;
  return () => {
    const trouve = mot.exec(texte);
    if (trouve === null) {
      return null;
    }
    for (let i = texte.indexOf('\n', position); i !== -1 && i < trouve.index; i = texte.indexOf('\n', i + 1)) {
      ligne += 1;
    }
    position = trouve.index;
    return { mot: trouve[0], ligne };
  };
}

// The steps of `texte`, in order: {debut, fin}, the lines of the step's
// first and last word.
export function lignesPas(texte) {
  const suivant = lecteur(texte);
  const pas = [];
  const premier = suivant();
  if (premier === null) {
    return pas;
  }
  if (premier.mot === 'DIRECTIVES') {
    for (;;) {
      const nom = suivant();
      const directive = suivant();
      if (nom === null || directive === null || suivant() === null) {
        return pas;
      }
      if (directive.mot === 'ORG') {
        break;
      }
    }
    const entete = suivant();
    if (entete === null) {
      return pas;
    }
    pas.push({ debut: entete.ligne, fin: entete.ligne });
    if (entete.mot === 'STOP') {
      return pas;
    }
  }
  for (;;) {
    const nom = suivant();
    if (nom === null) {
      return pas;
    }
    const argument = suivant();
    pas.push({ debut: nom.ligne, fin: argument === null ? nom.ligne : argument.ligne });
    if (nom.mot === 'STOP' || argument === null) {
      return pas;
    }
  }
}

// The step (from 1) that starts first on line `ligne` or below, or 0.
export function premierPasDepuis(pas, ligne) {
  return pas.findIndex((p) => p.debut >= ligne) + 1;
}

// The extension's TextMate grammar, run by the tokeniser that VS Code uses
// (vscode-textmate over vscode-oniguruma): every word of every source of the
// examples and the cases that is text, and of the sources below, gets the
// scopes of its kind, the kind being found here, apart from the grammar, by
// reading the words in turn as the simulator does; an unknown word, or one
// after STOP, gets none.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { dossierExtension, exiger, lignesDe, manifeste, racine, sourcesDuProjet, texteDe } from './commun.mjs';

const textmate = exiger('vscode-textmate');
const oniguruma = exiger('vscode-oniguruma');

const MNEMONIQUE = ['keyword.other.mnemonic.new-asm'];
const IMMEDIAT = 'constant.numeric.immediate.new-asm';

// Each kind of word: the scopes of its first character and of the others,
// beyond the grammar's own.
const PORTEES = {
  DIRECTIVES: { tete: ['keyword.other.directives.new-asm'] },
  nom: { tete: ['entity.name.variable.new-asm'] },
  VAR: { tete: ['storage.type.var.new-asm'] },
  ORG: { tete: ['storage.type.org.new-asm'] },
  nombre: { tete: ['constant.numeric.integer.decimal.new-asm'] },
  PROG: { tete: ['keyword.other.prog.new-asm'] },
  SET: { tete: MNEMONIQUE },
  ADD: { tete: MNEMONIQUE },
  LDA: { tete: MNEMONIQUE },
  STA: { tete: MNEMONIQUE },
  DUMP: { tete: MNEMONIQUE },
  STOP: { tete: MNEMONIQUE },
  immediat: { tete: [IMMEDIAT, 'punctuation.definition.immediate.new-asm'], corps: [IMMEDIAT] },
  symbole: { tete: ['variable.other.symbol.new-asm'] },
  inconnu: { tete: [] },
};

const MNEMONIQUES = new Set(['SET', 'ADD', 'LDA', 'STA', 'DUMP', 'STOP']);
const estNombre = (texte) => /^[+-]?[0-9]+$/.test(texte);

// The words of the editor's lines, each with its line and its column: runs
// of characters other than the simulator's six white-space bytes.
function motsDe(lignes) {
  const mots = [];
  lignes.forEach((ligne, numero) => {
    for (const m of ligne.matchAll(/[^ \t\n\r\v\f]+/g)) {
      mots.push({ ligne: numero, colonne: m.index, texte: m[0], genre: 'inconnu' });
    }
  });
  return mots;
}

// Gives each word its kind, reading them as the simulator reads a source:
// the first word, then directive lines of three words up to the one whose
// second word is ORG, then the header word, then instruction lines of two
// words up to the STOP mnemonic and its operand. Every word left is unknown.
function classer(mots) {
  let i = 0;
  const lire = () => mots[i++];
  const premier = lire();
  if (!premier) {
    return;
  }
  if (premier.texte === 'DIRECTIVES') {
    premier.genre = 'DIRECTIVES';
    for (;;) {
      const [nom, mot, valeur] = [lire(), lire(), lire()];
      if (nom) nom.genre = 'nom';
      if (mot && (mot.texte === 'VAR' || mot.texte === 'ORG')) mot.genre = mot.texte;
      if (valeur && estNombre(valeur.texte)) valeur.genre = 'nombre';
      if (!valeur) return;
      if (mot.texte === 'ORG') break;
    }
    // The header word: PROG, or a mnemonic that runs with a blank operand;
    // STOP there ends the program.
    const tete = lire();
    if (!tete) return;
    if (tete.texte === 'PROG' || MNEMONIQUES.has(tete.texte)) tete.genre = tete.texte;
    if (tete.texte === 'STOP') return;
  } else if (premier.texte === 'PROG') {
    premier.genre = 'PROG';
  }
  while (i < mots.length) {
    const [mnemonique, operande] = [lire(), lire()];
    if (MNEMONIQUES.has(mnemonique.texte)) mnemonique.genre = mnemonique.texte;
    if (!operande) return;
    switch (mnemonique.texte) {
      case 'SET':
        if (/^#[+-]?[0-9]+$/.test(operande.texte)) operande.genre = 'immediat';
        break;
      case 'ADD':
      case 'STOP':
        if (estNombre(operande.texte)) operande.genre = 'nombre';
        break;
      case 'LDA':
      case 'STA':
      case 'DUMP':
        operande.genre = 'symbole';
        break;
    }
    if (mnemonique.texte === 'STOP') return;
  }
}

let grammaire;

before(async () => {
  const onig = exiger.resolve('vscode-oniguruma/release/onig.wasm');
  await oniguruma.loadWASM(fs.readFileSync(onig).buffer);
  const contribution = manifeste.contributes.grammars.find((g) => g.language === 'new-asm');
  const fichier = path.join(dossierExtension, contribution.path);
  const registre = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (motifs) => new oniguruma.OnigScanner(motifs),
      createOnigString: (texte) => new oniguruma.OnigString(texte),
    }),
    loadGrammar: async (portee) =>
      portee === contribution.scopeName
        ? textmate.parseRawGrammar(fs.readFileSync(fichier, 'utf8'), fichier)
        : null,
  });
  grammaire = await registre.loadGrammar(contribution.scopeName);
  assert.ok(grammaire, `no grammar of scope ${contribution.scopeName} in ${contribution.path}`);
});

// The scopes of each character of each line, beyond source.new-asm.
function porteesDesCaracteres(lignes) {
  let pile = textmate.INITIAL;
  return lignes.map((ligne) => {
    const resultat = grammaire.tokenizeLine(ligne, pile);
    pile = resultat.ruleStack;
    const caracteres = [];
    for (const jeton of resultat.tokens) {
      assert.equal(jeton.scopes[0], 'source.new-asm');
      for (let c = jeton.startIndex; c < Math.min(jeton.endIndex, ligne.length); c++) {
        caracteres[c] = jeton.scopes.slice(1);
      }
    }
    return caracteres;
  });
}

// The words whose characters do not have the scopes of their kind, and
// the white space that has any scope, as lines of a report; the kinds seen
// go into `vus`.
function ecarts(nom, texte, vus) {
  const lignes = lignesDe(texte);
  const mots = motsDe(lignes);
  classer(mots);
  const obtenues = porteesDesCaracteres(lignes);
  const rapport = [];
  const attendues = lignes.map((ligne) => Array.from(ligne, () => []));
  for (const mot of mots) {
    vus?.add(mot.genre);
    const { tete, corps = tete } = PORTEES[mot.genre];
    for (let c = 0; c < mot.texte.length; c++) {
      attendues[mot.ligne][mot.colonne + c] = c === 0 ? tete : corps;
    }
  }
  lignes.forEach((ligne, n) => {
    for (let c = 0; c < ligne.length; c++) {
      const attendu = attendues[n][c].join(' ');
      const obtenu = (obtenues[n][c] || []).join(' ');
      if (attendu !== obtenu) {
        const mot = mots.find((m) => m.ligne === n && m.colonne <= c && c < m.colonne + m.texte.length);
        const quoi = mot ? `${JSON.stringify(mot.texte)} (${mot.genre})` : 'white space';
        rapport.push(`${nom}:${n + 1}:${c + 1}: ${quoi}: expected [${attendu}], got [${obtenu}]`);
        break;
      }
    }
  });
  return rapport;
}

// Sources with the kind of each of their words, in order, as written by
// hand: the reading above is held to them, then the grammar to the reading.
const SOURCES = [
  ['a whole program', 'DIRECTIVES\nX VAR 10\nMAIN ORG 100\nPROG\nSET #5\nADD -3\nSTA X\nDUMP X\nLDA X\nSTOP 0\n',
    ['DIRECTIVES', 'nom', 'VAR', 'nombre', 'nom', 'ORG', 'nombre', 'PROG', 'SET', 'immediat', 'ADD', 'nombre',
      'STA', 'symbole', 'DUMP', 'symbole', 'LDA', 'symbole', 'STOP', 'nombre']],
  ['line ends, tabs, vertical tabs and form feeds anywhere',
    'DIRECTIVES\n\n\tX\nVAR\x0b10\fMAIN ORG\n100 PROG LDA\n\nX STOP 0',
    ['DIRECTIVES', 'nom', 'VAR', 'nombre', 'nom', 'ORG', 'nombre', 'PROG', 'LDA', 'symbole', 'STOP', 'nombre']],
  ['CRLF and CR line ends', 'DIRECTIVES\r\nX VAR 1\rM ORG 2\r\nPROG\rLDA X\r\nSTOP 0\r\n',
    ['DIRECTIVES', 'nom', 'VAR', 'nombre', 'nom', 'ORG', 'nombre', 'PROG', 'LDA', 'symbole', 'STOP', 'nombre']],
  ['words that are no number, no immediate or no keyword',
    'DIRECTIVES\nA VAR five\nB DB 12abc\nM ORG +7\nPROG\nSET 42\nSET #x\nADD #5\nLAD X\nlda X\nPROG x\nSET #-3\nSET #\nSTOP fin\n',
    ['DIRECTIVES', 'nom', 'VAR', 'inconnu', 'nom', 'inconnu', 'inconnu', 'nom', 'ORG', 'nombre', 'PROG',
      'SET', 'inconnu', 'SET', 'inconnu', 'ADD', 'inconnu', 'inconnu', 'inconnu', 'inconnu', 'inconnu',
      'inconnu', 'inconnu', 'SET', 'immediat', 'SET', 'inconnu', 'STOP', 'inconnu']],
  ['words after STOP', 'PROG\nSTOP 0\nLDA X\nDIRECTIVES\n',
    ['PROG', 'STOP', 'nombre', 'inconnu', 'inconnu', 'inconnu']],
  ['a first word other than DIRECTIVES', 'X\nADD 5\nDUMP Q\nSTOP 0',
    ['inconnu', 'ADD', 'nombre', 'DUMP', 'symbole', 'STOP', 'nombre']],
  ['directives in lower case: instruction lines follow the first word', 'directives\nSET #1\nSTOP 0',
    ['inconnu', 'SET', 'immediat', 'STOP', 'nombre']],
  ['STOP as the header word', 'DIRECTIVES\nM ORG 7\nSTOP\nLDA X\n',
    ['DIRECTIVES', 'nom', 'ORG', 'nombre', 'STOP', 'inconnu', 'inconnu']],
  ['a mnemonic as the header word', 'DIRECTIVES\nM ORG 7\nSET\nADD 4\nSTOP 0',
    ['DIRECTIVES', 'nom', 'ORG', 'nombre', 'SET', 'ADD', 'nombre', 'STOP', 'nombre']],
  ['PROG missing: the words pair up one place off', 'DIRECTIVES\nX VAR 10\nMAIN ORG 100\nLDA X\nSTA Y\nSTOP 0\n',
    ['DIRECTIVES', 'nom', 'VAR', 'nombre', 'nom', 'ORG', 'nombre', 'LDA', 'inconnu', 'inconnu', 'inconnu',
      'inconnu', 'inconnu']],
  ['ORG misspelt: the section never ends', 'DIRECTIVES\nX VAR 10\nMAIN ORGG 100\nPROG\nLDA X\nSTOP 0\n',
    ['DIRECTIVES', 'nom', 'VAR', 'nombre', 'nom', 'inconnu', 'nombre', 'nom', 'inconnu', 'inconnu', 'nom',
      'inconnu']],
  ['keywords as names and operands', 'DIRECTIVES\nORG VAR 7\nM ORG 1\nPROG\nDUMP ORG\nSET DIRECTIVES\nLDA STOP\nSTOP 0',
    ['DIRECTIVES', 'nom', 'VAR', 'nombre', 'nom', 'ORG', 'nombre', 'PROG', 'DUMP', 'symbole', 'SET', 'inconnu',
      'LDA', 'symbole', 'STOP', 'nombre']],
  ['an operand missing before STOP', 'PROG\nDUMP\nSTOP 0\nLDA X',
    ['PROG', 'DUMP', 'symbole', 'inconnu', 'inconnu', 'inconnu']],
  ['words glued together', 'PROG\nLDA,X\nSTOP0 1\nSTOP 0',
    ['PROG', 'inconnu', 'inconnu', 'inconnu', 'inconnu', 'inconnu']],
  ['a no-break space and accents inside words', 'PROG\nLDA caf\u00e9\u00a0x\nSTOP 0',
    ['PROG', 'LDA', 'symbole', 'STOP', 'nombre']],
  ['a source that ends inside a line', 'DIRECTIVES\nX VAR', ['DIRECTIVES', 'nom', 'VAR']],
  ['no word at all', ' \n\t\n', []],
];

for (const [nom, texte, genres] of SOURCES) {
  test(`the words of ${nom}`, () => {
    const mots = motsDe(lignesDe(texte));
    classer(mots);
    assert.deepEqual(mots.map((m) => m.genre), genres, 'the reading of the words');
    assert.deepEqual(ecarts(nom, texte, null), []);
  });
}

test('every source of the examples and the cases that is text', () => {
  const vus = new Set();
  const lus = [];
  const rapport = [];
  for (const source of sourcesDuProjet()) {
    const texte = texteDe(fs.readFileSync(path.join(racine, source)));
    if (texte === null) {
      continue;
    }
    lus.push(source);
    rapport.push(...ecarts(source, texte, vus));
  }
  assert.deepEqual(rapport, []);
  for (const exemple of fs.readdirSync(path.join(racine, 'examples'))) {
    const source = path.join('examples', exemple, 'New.asm');
    if (fs.existsSync(path.join(racine, source)) && fs.statSync(path.join(racine, source)).isFile()) {
      assert.ok(lus.includes(source), `${source} was not read as text`);
    }
  }
  // Every kind of word stands somewhere in them, so that each of its scopes
  // was held to the grammar's.
  assert.deepEqual([...Object.keys(PORTEES)].filter((genre) => !vus.has(genre)), []);
});

test('the manifest gives the grammar to New.asm files', () => {
  const langage = manifeste.contributes.languages.find((l) => l.id === 'new-asm');
  assert.ok(langage.filenames.includes('New.asm'));
  const contribution = manifeste.contributes.grammars.find((g) => g.language === 'new-asm');
  assert.equal(contribution.scopeName, 'source.new-asm');
  const brute = JSON.parse(fs.readFileSync(path.join(dossierExtension, contribution.path), 'utf8'));
  assert.equal(brute.scopeName, contribution.scopeName);
});

test("the language's words are the simulator's, and it has no comments", () => {
  const langage = manifeste.contributes.languages.find((l) => l.id === 'new-asm');
  const configuration = JSON.parse(fs.readFileSync(path.join(dossierExtension, langage.configuration), 'utf8'));
  assert.equal(configuration.comments, undefined);
  const motif = new RegExp(configuration.wordPattern, 'g');
  for (const texte of [...SOURCES.map((s) => s[1]), ...sourcesDuProjet().map((s) => texteDe(fs.readFileSync(path.join(racine, s))))]) {
    if (texte === null) continue;
    for (const ligne of lignesDe(texte)) {
      assert.deepEqual(ligne.match(motif) || [], motsDe([ligne]).map((m) => m.texte), JSON.stringify(ligne));
    }
  }
});

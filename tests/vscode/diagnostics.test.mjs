// The extension's problem matcher, read from its manifest and applied to a
// line as VS Code applies it: the lines of lignes_diagnostics.json give the
// file, line, column, severity and message expected, or no problem at all
// (excerpts, diagnostics that name no file, other output); and every line
// of the standard errors that the cases expect (tests/cas/*/erreur.attendue)
// gives the problem that the line says, in the form FILE:LINE:COLUMN:, or
// none.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { manifeste, racine } from './commun.mjs';

const correspondance = manifeste.contributes.problemMatchers.find((m) => m.name === 'simulateur');

// The problem that VS Code reads from `ligne` with the matcher's pattern,
// or null: its regular expression, without flags, and the fields at the
// groups that the pattern names.
function probleme(ligne) {
  const { pattern } = correspondance;
  const trouve = new RegExp(pattern.regexp).exec(ligne);
  if (!trouve) {
    return null;
  }
  const colonne = trouve[pattern.column];
  return {
    file: trouve[pattern.file],
    line: Number(trouve[pattern.line]),
    column: colonne === undefined ? null : Number(colonne),
    severity: trouve[pattern.severity],
    message: trouve[pattern.message],
  };
}

test('the matcher belongs to the simulator and finds files from the workspace folder', () => {
  assert.ok(correspondance, 'no problem matcher named simulateur');
  assert.equal(correspondance.owner, 'simulateur');
  assert.deepEqual(correspondance.fileLocation, ['relative', '${workspaceFolder}']);
  assert.equal(typeof correspondance.pattern.regexp, 'string');
});

const lignes = JSON.parse(fs.readFileSync(new URL('lignes_diagnostics.json', import.meta.url), 'utf8'));
for (const { ligne, attendu } of lignes) {
  test(`${attendu ? 'a problem' : 'no problem'} in ${JSON.stringify(ligne)}`, () => {
    assert.deepEqual(probleme(ligne), attendu);
  });
}

// The diagnostic of a case's line in the form FILE:LINE:COLUMN: (or
// FILE:LINE:), with what it says, or null for a line of no place.
function diagnosticDe(lignesErreur, i) {
  const ligne = lignesErreur[i];
  const balise = /: (error|warning): /.exec(ligne);
  if (balise && !ligne.startsWith('simulateur: ') && !/^\s/.test(ligne)) {
    // FILE:LINE or FILE:LINE:COLUMN before the tag, FILE holding any colon
    // of its own (a drive's).
    const lieu = ligne.slice(0, balise.index).split(':');
    const nombres = [];
    while (nombres.length < 2 && lieu.length > 1 && /^\d+$/.test(lieu.at(-1))) {
      nombres.unshift(Number(lieu.pop()));
    }
    if (nombres.length > 0) {
      const [line, column = null] = nombres;
      const message = ligne.slice(balise.index + balise[0].length);
      return { ligne, attendu: { file: lieu.join(':'), line, column, severity: balise[1], message } };
    }
  }
  return null;
}

// The form that diagnostics had before, which no editor reads as a place.
const formeAncienne = /^simulateur: [^:]+:\d+: (error|warning): /;

test("every line of the cases' expected standard errors", () => {
  const dossierCas = path.join(racine, 'tests', 'cas');
  let places = 0;
  const rapport = [];
  for (const cas of fs.readdirSync(dossierCas).sort()) {
    const fichier = path.join(dossierCas, cas, 'erreur.attendue');
    if (!fs.existsSync(fichier)) {
      continue;
    }
    const lignesErreur = fs.readFileSync(fichier, 'utf8').split('\n');
    lignesErreur.forEach((ligne, i) => {
      const diagnostic = diagnosticDe(lignesErreur, i);
      const ici = `tests/cas/${cas}/erreur.attendue:${i + 1}`;
      if (diagnostic === null) {
        if (formeAncienne.test(ligne)) {
          rapport.push(`${ici}: ${JSON.stringify(ligne)} names its place in the earlier form`);
          return;
        }
        // An excerpt, a diagnostic that names no line, a hint: no problem.
        const trouve = probleme(ligne);
        if (trouve !== null) rapport.push(`${ici}: ${JSON.stringify(ligne)} gives ${JSON.stringify(trouve)}`);
        return;
      }
      places++;
      const trouve = probleme(diagnostic.ligne);
      try {
        assert.deepEqual(trouve, diagnostic.attendu);
      } catch {
        rapport.push(`${ici}: ${JSON.stringify(diagnostic.ligne)} gives ${JSON.stringify(trouve)}`);
        return;
      }
      // The excerpt under it shows the line that the matcher found.
      const extrait = /^ *(\d+) \| /.exec(lignesErreur[i + 1] || '');
      if (extrait && Number(extrait[1]) !== trouve.line) {
        rapport.push(`${ici}: line ${trouve.line}, but the excerpt shows line ${extrait[1]}`);
      }
    });
  }
  assert.deepEqual(rapport, []);
  assert.ok(places > 0, 'no line of the cases names a place in a source');
});

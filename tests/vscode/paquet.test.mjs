// The extension packed as paquets/construire.sh packs it (npm run paquet,
// which runs vsce): a zip holding the manifest as it is in editeurs/vscode,
// every file that the manifest names, the licence and the README, and
// nothing of node_modules nor of the folder's own tooling; and the file
// name that the docs give for it is the one of this name and version.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { dossierExtension, manifeste, racine } from './commun.mjs';

const nomPaquet = `${manifeste.name}-${manifeste.version}.vsix`;

// The entries of a zip, by name, each with its uncompressed bytes, read
// from its central directory.
function entreesZip(octets) {
  const fin = octets.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  assert.ok(fin >= 0, 'no end of central directory: not a zip');
  const nombre = octets.readUInt16LE(fin + 10);
  let position = octets.readUInt32LE(fin + 16);
  const entrees = new Map();
  for (let i = 0; i < nombre; i++) {
    assert.equal(octets.readUInt32LE(position), 0x02014b50, 'a central directory entry');
    const methode = octets.readUInt16LE(position + 10);
    const comprimee = octets.readUInt32LE(position + 20);
    const taille = octets.readUInt32LE(position + 24);
    const longueurNom = octets.readUInt16LE(position + 28);
    const longueurExtra = octets.readUInt16LE(position + 30);
    const longueurCommentaire = octets.readUInt16LE(position + 32);
    const locale = octets.readUInt32LE(position + 42);
    const nom = octets.toString('utf8', position + 46, position + 46 + longueurNom);
    const debut = locale + 30 + octets.readUInt16LE(locale + 26) + octets.readUInt16LE(locale + 28);
    const brut = octets.subarray(debut, debut + comprimee);
    entrees.set(nom, methode === 8 ? zlib.inflateRawSync(brut) : brut);
    assert.equal(entrees.get(nom).length, taille, `${nom}: its size`);
    position += 46 + longueurNom + longueurExtra + longueurCommentaire;
  }
  return entrees;
}

let travail;
let entrees;

before(() => {
  travail = fs.mkdtempSync(path.join(os.tmpdir(), 'paquet-'));
  const sortie = path.join(travail, nomPaquet);
  const npm = process.env.SIMULATEUR_NPM || 'npm';
  const fait = spawnSync(npm, ['run', '--silent', 'paquet', '--', '--out', sortie], {
    cwd: dossierExtension,
    stdio: ['ignore', 'pipe', 'pipe'],
    encoding: 'utf8',
  });
  assert.equal(fait.status, 0, `npm run paquet failed:\n${fait.stdout}\n${fait.stderr}`);
  entrees = entreesZip(fs.readFileSync(sortie));
});

after(() => fs.rmSync(travail, { recursive: true, force: true }));

test("the package's manifest is the folder's", () => {
  const dedans = JSON.parse(entrees.get('extension/package.json').toString('utf8'));
  assert.deepEqual(dedans, manifeste);
  const vsix = entrees.get('extension.vsixmanifest').toString('utf8');
  const identite = /<Identity\b[^>]*>/.exec(vsix)[0];
  for (const [cle, valeur] of [['Id', manifeste.name], ['Version', manifeste.version], ['Publisher', manifeste.publisher]]) {
    assert.ok(identite.includes(` ${cle}="${valeur}"`), `${identite} has no ${cle}="${valeur}"`);
  }
});

test('the package holds every file that the manifest names, the licence and the README', () => {
  const { contributes } = manifeste;
  const nommes = [
    manifeste.main,
    ...contributes.grammars.map((g) => g.path),
    ...contributes.languages.map((l) => l.configuration),
  ];
  for (const nom of nommes) {
    const dansLePaquet = `extension/${path.posix.normalize(nom)}`;
    assert.ok(entrees.has(dansLePaquet), `no ${dansLePaquet}`);
    assert.deepEqual(entrees.get(dansLePaquet), fs.readFileSync(path.join(dossierExtension, nom)), dansLePaquet);
  }
  assert.match(entrees.get('extension/LICENSE.txt').toString('utf8'), /^MIT License\n\nCopyright \(c\) \d+ The simulateur developers\n/);
  assert.ok(entrees.has('extension/readme.md'));
});

test('the package holds nothing of node_modules nor of the tooling', () => {
  const enTrop = [...entrees.keys()].filter((nom) =>
    /(^|\/)node_modules\/|package-lock\.json$|\.gitignore$|\.vscodeignore$|\.vsix$/.test(nom));
  assert.deepEqual(enTrop, []);
});

test('the docs name the package by its name and version', () => {
  for (const doc of [path.join(dossierExtension, 'README.md'), path.join(racine, 'docs', 'students.md')]) {
    assert.ok(fs.readFileSync(doc, 'utf8').includes(nomPaquet), `${path.relative(racine, doc)} does not name ${nomPaquet}`);
  }
});

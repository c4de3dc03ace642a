// What the tests of the editor extension share: the project's folders, the
// extension's manifest, its packages (as the lock file of editeurs/vscode
// pins them), and the sources of the examples and the cases as an editor
// shows them.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const dossierExtension = path.join(racine, 'editeurs', 'vscode');

export const manifeste = JSON.parse(fs.readFileSync(path.join(dossierExtension, 'package.json'), 'utf8'));

// A package of the extension's node_modules.
export const exiger = createRequire(path.join(dossierExtension, 'package.json'));

// The text of a file as the editor opens it: UTF-8 without its mark, or
// UTF-16 after its mark; null for a file that is no text (bytes that are no
// UTF-8, UTF-16 that stands for no text, NUL characters).
export function texteDe(octets) {
  let codage = 'utf-8';
  let debut = 0;
  if (octets[0] === 0xef && octets[1] === 0xbb && octets[2] === 0xbf) {
    debut = 3;
  } else if (octets[0] === 0xff && octets[1] === 0xfe) {
    codage = 'utf-16le';
    debut = 2;
  } else if (octets[0] === 0xfe && octets[1] === 0xff) {
    codage = 'utf-16be';
    debut = 2;
  }
  let texte;
  try {
    texte = new TextDecoder(codage, { fatal: true, ignoreBOM: true }).decode(octets.subarray(debut));
  } catch {
    return null;
  }
  return texte.includes('\0') ? null : texte;
}

// The editor's lines: it breaks them at CRLF, LF and CR alike.
export function lignesDe(texte) {
  return texte.split(/\r\n|\r|\n/);
}

// The sources of the examples and of the cases, each folder's New.asm.
export function sourcesDuProjet() {
  const sources = [];
  for (const dossier of ['examples', path.join('tests', 'cas')]) {
    for (const nom of fs.readdirSync(path.join(racine, dossier)).sort()) {
      const fichier = path.join(racine, dossier, nom, 'New.asm');
      if (fs.existsSync(fichier) && fs.statSync(fichier).isFile()) {
        sources.push(path.relative(racine, fichier));
      }
    }
  }
  return sources;
}

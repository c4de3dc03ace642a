// The console program built for this machine (SIMULATEUR_NATIF) as the
// reference for the page's runs, and what a terminal shows of its output.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ici = path.dirname(fileURLToPath(import.meta.url));
const racine = path.resolve(ici, '..', '..');
export const natif = path.resolve(
  process.env.SIMULATEUR_NATIF ?? path.join(racine, 'build', 'dev', 'simulateur'),
);
export const dossierExemples = process.env.SIMULATEUR_EXEMPLES ?? path.join(racine, 'examples');
export const dossierCas = process.env.SIMULATEUR_CAS ?? path.join(racine, 'tests', 'cas');
// The worked example's folder.
export const exempleCommente = path.join(dossierExemples, 'exemple_commente');

export const invite = 'Press any key to continue . . .';
export const effacement = '\r\x1b[K';

// Fails, saying so, when the console program is not built.
export function exigerNatif() {
  assert.ok(fs.existsSync(natif), `the console program is not built: ${natif}`);
}

// The console program, stepped with one key at each prompt (reference.py):
// the standard output at each prompt, and the whole of it at the end.
export function referencePasAPas(dossier) {
  const json = execFileSync('python3', [path.join(ici, 'reference.py'), natif, dossier]);
  const r = JSON.parse(json);
  const octets = (b64) => Buffer.from(b64, 'base64');
  return {
    etapes: r.etapes.map(octets),
    sortie: octets(r.sortie),
    erreur: octets(r.erreur),
    statut: r.statut,
  };
}

// The console program run to its end in `dossier`, standard input from
// /dev/null; `fusion` puts standard error on the same pipe as standard
// output, and `lang` is the locale it runs under, none of the locale's other
// variables set.
export function consoleJusquAuBout(dossier, { fusion = false, lang = null } = {}) {
  const options = { cwd: dossier, maxBuffer: 1 << 30 };
  if (lang !== null) {
    options.env = { ...process.env, LANG: lang };
    for (const nom of ['LC_ALL', 'LC_CTYPE', 'LC_MESSAGES', 'LANGUAGE']) {
      delete options.env[nom];
    }
  }
  const r = fusion
    ? spawnSync('sh', ['-c', 'exec "$0" < /dev/null 2>&1', natif], options)
    : spawnSync(natif, [], { ...options, stdio: ['ignore', 'pipe', 'pipe'] });
  assert.equal(r.error, undefined);
  return { sortie: r.stdout, erreur: r.stderr, statut: r.status };
}

// The New.asm of the end-to-end case `cas`, or null when it has none.
export function sourceCas(cas) {
  const chemin = path.join(dossierCas, cas, 'New.asm');
  return fs.existsSync(chemin) ? fs.readFileSync(chemin) : null;
}

// The state file that the console program writes at the end of a run with
// standard input from /dev/null.
export function etatFinal(dossier) {
  const fichier = path.join(dossier, 'etat.json');
  execFileSync(natif, ['--state', fichier], {
    cwd: dossier,
    stdio: ['ignore', 'ignore', 'ignore'],
  });
  try {
    return JSON.parse(fs.readFileSync(fichier, 'utf8'));
  } finally {
    fs.rmSync(fichier);
  }
}

// A fresh temporary folder holding `texte` as its New.asm.
export function dossierAvecSource(texte) {
  const dossier = fs.mkdtempSync(path.join(os.tmpdir(), 'simulateur-page-'));
  fs.writeFileSync(path.join(dossier, 'New.asm'), texte);
  return dossier;
}

// What the terminal shows of the program's text: the control characters
// that a terminal would obey, but tab and line feed, as visible symbols (C0
// as U+2400 onwards, DEL as U+2421, a C1 code as U+241B and the character
// after ESC in its 7-bit form).
export function visible(texte) {
  let resultat = '';
  for (const c of texte) {
    const code = c.codePointAt(0);
    if (code === 0x09 || code === 0x0a) {
      resultat += c;
    } else if (code < 0x20) {
      resultat += String.fromCodePoint(0x2400 + code);
    } else if (code === 0x7f) {
      resultat += '\u2421';
    } else if (code >= 0x80 && code <= 0x9f) {
      resultat += '\u241b' + String.fromCodePoint(code - 0x40);
    } else {
      resultat += c;
    }
  }
  return resultat;
}

// What the terminal shows for `texte`, the program's text as the terminal
// has it (see visible) and the page's own sequences: one line per line feed, tab stops
// every eight columns, a carriage return back to the first column and
// "ESC [ K" erasing to the end of the line. Columns that nothing was written
// to show as spaces, except at the end of a line, as the terminal's own text
// gives them.
export function ecran(texte) {
  const lignes = [[]];
  let x = 0;
  for (let i = 0; i < texte.length; i += 1) {
    const ligne = lignes[lignes.length - 1];
    const c = texte[i];
    if (c === '\n') {
      lignes.push([]);
      x = 0;
    } else if (c === '\r') {
      x = 0;
    } else if (c === '\t') {
      x = (Math.floor(x / 8) + 1) * 8;
    } else if (texte.startsWith('\x1b[K', i)) {
      ligne.length = Math.min(ligne.length, x);
      i += 2;
    } else {
      assert.notEqual(c, '\x1b', 'no other escape sequence is expected');
      ligne[x] = c;
      x += 1;
    }
  }
  return lignes
    .map((ligne) => Array.from(ligne, (c) => c ?? ' ').join(''))
    .join('\n')
    .replace(/\n+$/, '');
}

// What a terminal receives from the console once `touches` keys have been
// pressed: the output up to each prompt as the terminal shows it (see
// visible), the prompt, and its erasure.
export function fluxTerminal(reference, touches) {
  let flux = '';
  let dejaVu = 0;
  for (let k = 0; k <= touches; k += 1) {
    const sortie = k < reference.etapes.length ? reference.etapes[k] : reference.sortie;
    flux += visible(sortie.subarray(dejaVu).toString('utf8'));
    dejaVu = sortie.length;
    if (k < reference.etapes.length) {
      flux += k < touches ? invite + effacement : invite;
    }
  }
  return flux;
}

// What the console printed for its kth step alone (nothing for the 0th).
export function texteEtape(reference, k) {
  if (k === 0) {
    return '';
  }
  const fin = k < reference.etapes.length ? reference.etapes[k] : reference.sortie;
  return fin.subarray(reference.etapes[k - 1].length).toString('utf8');
}

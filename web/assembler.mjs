// Assembles the page from the module that emscripten built, the page's own
// files, the bundled editor, xterm, the bundled examples and the page's
// texts in each language (textes.js, from cmake/catalogues.py):
//   node assembler.mjs MODULE.js EXAMPLES_DIR OUTPUT_DIR EDITOR.js TEXTES.js
// writes OUTPUT_DIR/site/, the files for a static web host, and
// OUTPUT_DIR/simulateur.html, the same page as one self-contained file.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [cheminModule, dossierExemples, dossierSortie, cheminEditeur, cheminTextes] =
  process.argv.slice(2);
if (!cheminTextes) {
  console.error('usage: node assembler.mjs MODULE.js EXAMPLES_DIR OUTPUT_DIR EDITOR.js TEXTES.js');
  process.exit(2);
}
const ici = path.dirname(fileURLToPath(import.meta.url));
const xterm = path.join(ici, 'node_modules', '@xterm', 'xterm');

// The examples, the worked one first since the page opens on it.
const premier = 'exemple_commente';
const noms = fs
  .readdirSync(dossierExemples)
  .filter((nom) => fs.existsSync(path.join(dossierExemples, nom, 'New.asm')))
  .sort((a, b) => (a === premier ? -1 : b === premier ? 1 : a.localeCompare(b)));
const exemples = Object.fromEntries(
  noms.map((nom) => [nom, fs.readFileSync(path.join(dossierExemples, nom, 'New.asm'), 'utf8')]),
);

const fichiers = {
  'index.html': fs.readFileSync(path.join(ici, 'index.html'), 'utf8'),
  'page.css': fs.readFileSync(path.join(ici, 'page.css'), 'utf8'),
  'page.js': fs.readFileSync(path.join(ici, 'page.js'), 'utf8'),
  'disposition.js': fs.readFileSync(path.join(ici, 'disposition.js'), 'utf8'),
  'panneau.js': fs.readFileSync(path.join(ici, 'panneau.js'), 'utf8'),
  'pas.js': fs.readFileSync(path.join(ici, 'pas.js'), 'utf8'),
  'langue.js': fs.readFileSync(path.join(ici, 'langue.js'), 'utf8'),
  'textes.js': fs.readFileSync(cheminTextes, 'utf8'),
  'editeur.js': fs.readFileSync(cheminEditeur, 'utf8'),
  'execution.js': fs.readFileSync(path.join(ici, 'execution.js'), 'utf8'),
  'xterm.js': fs.readFileSync(path.join(xterm, 'lib', 'xterm.js'), 'utf8'),
  'xterm.css': fs.readFileSync(path.join(xterm, 'css', 'xterm.css'), 'utf8'),
  // The worker's code, the module and travailleur.js, as one text: the page
  // makes the worker from it through a blob URL, which needs no fetch. "<"
  // is escaped so that the text can stand inside a <script> element.
  'code_travailleur.js':
    '// The code of the worker that runs the program (see travailleur.js).\n' +
    'const CODE_TRAVAILLEUR = ' +
    JSON.stringify(
      fs.readFileSync(cheminModule, 'utf8') +
        '\n' +
        fs.readFileSync(path.join(ici, 'travailleur.js'), 'utf8'),
    ).replace(/</g, '\\u003c') +
    ';\n',
  'exemples.js': `// The bundled examples, by folder name.\nconst EXEMPLES = ${JSON.stringify(exemples, null, 2)};\n`,
};

const site = path.join(dossierSortie, 'site');
fs.mkdirSync(site, { recursive: true });
for (const [nom, contenu] of Object.entries(fichiers)) {
  fs.writeFileSync(path.join(site, nom), contenu);
}

// Inside an inline element, these would end it or change how the browser
// reads the rest of it.
function verifierEnLigne(nom, contenu) {
  for (const interdit of ['</script', '<!--', '</style']) {
    if (contenu.toLowerCase().includes(interdit)) {
      throw new Error(`${nom} holds "${interdit}" and cannot be put inline`);
    }
  }
  return contenu;
}

// Functions as replacements, so that a "$" in a file stays as it is.
const seul = fichiers['index.html']
  .replace(/<link rel="stylesheet" href="([^"]+)">/g, (tout, nom) => {
    return `<style>\n${verifierEnLigne(nom, fichiers[nom])}\n</style>`;
  })
  .replace(/<script src="([^"]+)"><\/script>/g, (tout, nom) => {
    return `<script>\n${verifierEnLigne(nom, fichiers[nom])}\n</script>`;
  });
if (/<(link|script) [^>]*(href|src)=/.test(seul)) {
  throw new Error('index.html still refers to another file');
}
fs.writeFileSync(path.join(dossierSortie, 'simulateur.html'), seul);

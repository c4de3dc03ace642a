// Assembles the page from the module that emscripten built, the page's own
// modules, the examples and the page's texts in each language
// (textes.js, from cmake/catalogues.py):
//   node assembler.mjs MODULE.js EXAMPLES_DIR OUTPUT_DIR TEXTES.js
// writes OUTPUT_DIR/site/, the files for a static web host, and
// OUTPUT_DIR/simulateur.html, the same page as one self-contained file.
//
// esbuild bundles the modules into scripts that run as they are, from
// file:// too: no modules to load, nothing fetched. The worker's script
// (travailleur.js and the emscripten module) is bundled first, and the page
// takes it as a text, which it makes the worker from through a blob URL;
// the page's script (demarrage.js, the editor, xterm) holds it, with the
// texts and the examples. The modules made here are imported by the names
// construit:travailleur, construit:module, construit:textes and
// construit:exemples.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import * as esbuild from 'esbuild';

const [cheminModule, dossierExemples, dossierSortie, cheminTextes] = process.argv.slice(2);
if (!cheminTextes) {
  console.error('usage: node assembler.mjs MODULE.js EXAMPLES_DIR OUTPUT_DIR TEXTES.js');
  process.exit(2);
}
const ici = path.dirname(fileURLToPath(import.meta.url));
const xterm = path.join(ici, 'node_modules', '@xterm', 'xterm');

// The examples, the worked one first since the page opens on it.
function lireExemples() {
  const premier = 'exemple_commente';
  const noms = fs
    .readdirSync(dossierExemples)
    .filter((nom) => fs.existsSync(path.join(dossierExemples, nom, 'New.asm')))
    .sort((a, b) => (a === premier ? -1 : b === premier ? 1 : a.localeCompare(b)));
  return Object.fromEntries(
    noms.map((nom) => [nom, fs.readFileSync(path.join(dossierExemples, nom, 'New.asm'), 'utf8')]),
  );
}

// Bundles the module `entree` into one script (IIFE), the modules named
// construit:NOM taken from `construits`: NOM to {path} for a file of the
// build, or to {contents, loader} for a module made here. Gives the
// script's text.
async function regrouper(entree, construits, enPlus = {}) {
  const construit = {
    name: 'construit',
    setup(construction) {
      construction.onResolve({ filter: /^construit:/ }, ({ path: nom }) => {
        const module = construits[nom.slice('construit:'.length)];
        if (module === undefined) {
          return { errors: [{ text: `no module ${nom}` }] };
        }
        return module.path !== undefined
          ? { path: module.path }
          : { path: nom, namespace: 'construit' };
      });
      construction.onLoad({ filter: /.*/, namespace: 'construit' }, ({ path: nom }) => {
        const { contents, loader } = construits[nom.slice('construit:'.length)];
        return { contents, loader };
      });
    },
  };
  const resultat = await esbuild.build({
    entryPoints: [path.join(ici, entree)],
    bundle: true,
    format: 'iife',
    minify: true,
    target: 'es2020',
    charset: 'utf8',
    logLevel: 'warning',
    write: false,
    plugins: [construit],
    ...enPlus,
  });
  return resultat.outputFiles[0].text;
}

// The worker's script runs, as before, the module's code outside strict
// mode.
const codeTravailleur = await regrouper('travailleur.js', {
  module: { path: path.resolve(cheminModule) },
});
// textes.js defines TEXTES_PAGE, which the page imports from it.
const textes = `${fs.readFileSync(cheminTextes, 'utf8')}export default TEXTES_PAGE;\n`;
const script = await regrouper(
  'demarrage.js',
  {
    travailleur: { contents: codeTravailleur, loader: 'text' },
    textes: { contents: textes, loader: 'js' },
    exemples: { contents: `export default ${JSON.stringify(lireExemples())};\n`, loader: 'js' },
  },
  // The page's modules are strict code, as its scripts were.
  { banner: { js: '"use strict";' } },
);

const fichiers = {
  'index.html': fs.readFileSync(path.join(ici, 'index.html'), 'utf8'),
  'page.css': fs.readFileSync(path.join(ici, 'page.css'), 'utf8'),
  'xterm.css': fs.readFileSync(path.join(xterm, 'css', 'xterm.css'), 'utf8'),
  'simulateur.js': script,
};

// site/ holds the page's files alone, none left from an earlier build.
const site = path.join(dossierSortie, 'site');
fs.rmSync(site, { recursive: true, force: true });
fs.mkdirSync(site, { recursive: true });
for (const [nom, contenu] of Object.entries(fichiers)) {
  fs.writeFileSync(path.join(site, nom), contenu);
}

// Inside an inline element, these would end it or change how the browser
// reads the rest of it (esbuild writes "<\/script" in its strings).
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

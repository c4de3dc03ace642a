// ESLint for every script of the page's folder: the page's modules run in
// the browser, the worker's in a Web Worker, and the scripts that assemble
// the page, picture it and test it in Node.js. The functions that the tests
// and the pictures have the page evaluate run in the browser, where the
// page's object (simulateur), axe-core's and what a test puts there itself
// (vue) stand.
//   npx eslint .   (from web/; any finding fails CI)
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    files: ['*.js', 'editeur.mjs'],
    ignores: ['travailleur.js'],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ['travailleur.js'],
    languageOptions: { globals: globals.worker },
  },
  // The page's and the worker's functions are short enough to read whole.
  {
    files: ['*.js', 'editeur.mjs', 'assembler.mjs'],
    rules: { 'max-lines-per-function': ['error', 80] },
  },
  {
    files: ['assembler.mjs', 'eslint.config.mjs'],
    languageOptions: { globals: globals.node },
  },
  {
    files: ['capture.mjs', 'tests/*.mjs'],
    languageOptions: {
      globals: {
        ...globals.node,
        ...globals.browser,
        simulateur: 'readonly',
        axe: 'readonly',
        vue: 'readonly',
      },
    },
  },
];

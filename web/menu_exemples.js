// The bundled examples (construit:exemples, from examples/ at build time):
// the menu whose choice replaces the editor's text, asking first before
// unsaved edits are replaced, and the first example, the page's program
// when nothing else is there at the start.
import EXEMPLES from 'construit:exemples';

import { afficher, t } from './langue.js';
import { oublierLien } from './lien_partage.js';
import { charger, remplacementAccepte } from './programme_editeur.js';

const choixExemple = document.getElementById('exemples');

// The menu of the bundled examples: one replaces the editor's text.
export function remplirExemples() {
  const placeholder = document.createElement('option');
  placeholder.value = '';
  afficher(placeholder, () => {
    placeholder.textContent = t('choose one');
  });
  choixExemple.appendChild(placeholder);
  for (const nom of Object.keys(EXEMPLES)) {
    const option = document.createElement('option');
    option.value = nom;
    option.textContent = nom;
    choixExemple.appendChild(option);
  }
  choixExemple.addEventListener('change', () => {
    const nom = choixExemple.value;
    choixExemple.value = '';
    if (nom !== '' && remplacementAccepte()) {
      charger(new TextEncoder().encode(EXEMPLES[nom]));
      oublierLien();
    }
  });
}

// The bytes of the first example (none when there are no examples).
export function premierExemple() {
  return new TextEncoder().encode(Object.values(EXEMPLES)[0] ?? '');
}

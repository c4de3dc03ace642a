// New.asm as a file: Open, or a file dropped anywhere on the page, puts
// its bytes in the editor (asking first before unsaved edits are
// replaced); Save downloads the program's bytes as New.asm.
import { t } from './langue.js';
import { oublierLien } from './lien_partage.js';
import { informer } from './message_editeur.js';
import { charger, noterEnregistrement, octets, remplacementAccepte } from './programme_editeur.js';
import { noteStockage } from './stockage.js';
import { mio, tailleMaxFichier } from './tailles.js';

const boutonOuvrir = document.getElementById('ouvrir');
const fichier = document.getElementById('fichier');
const boutonEnregistrer = document.getElementById('enregistrerSource');

async function ouvrirFichier(f) {
  if (f.size > tailleMaxFichier) {
    informer(() =>
      t('{0} is over {1}, more than the editor takes: it was not opened.', f.name, mio(tailleMaxFichier)),
    );
    return;
  }
  const contenu = new Uint8Array(await f.arrayBuffer());
  if (remplacementAccepte()) {
    charger(contenu);
    oublierLien();
    informer(() => [t('Opened {0}.', f.name), noteStockage()].join(' ').trim());
  }
}

function enregistrer() {
  const lien = document.createElement('a');
  lien.href = URL.createObjectURL(new Blob([octets()], { type: 'application/octet-stream' }));
  lien.download = 'New.asm';
  document.body.appendChild(lien);
  lien.click();
  lien.remove();
  setTimeout(() => URL.revokeObjectURL(lien.href), 10000);
  noterEnregistrement();
  informer(() => t('Saved as New.asm.'));
}

// The buttons Open and Save, and the file dropped on the page.
export function brancherFichiers() {
  boutonOuvrir.addEventListener('click', () => fichier.click());
  fichier.addEventListener('change', () => {
    const f = fichier.files[0];
    fichier.value = '';
    if (f) {
      ouvrirFichier(f);
    }
  });
  // A file dropped anywhere on the page opens it, before the editor would
  // insert its text.
  document.addEventListener(
    'dragover',
    (evenement) => {
      if (evenement.dataTransfer?.types.includes('Files')) {
        evenement.preventDefault();
      }
    },
    true,
  );
  document.addEventListener(
    'drop',
    (evenement) => {
      const f = evenement.dataTransfer?.files[0];
      if (f) {
        evenement.preventDefault();
        evenement.stopPropagation();
        ouvrirFichier(f);
      }
    },
    true,
  );
  boutonEnregistrer.addEventListener('click', enregistrer);
}

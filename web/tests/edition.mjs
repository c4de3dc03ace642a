// What the tests of the page's editor share: the files that text decoding
// would change, a folder for the files that they open, and the ways to
// read the editor, open a file in it, choose an example and run its text.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { sourceCas } from './console.mjs';
import { attendreStatut, delai } from './navigateur.mjs';

// Files that text decoding would change: marks, UTF-16 both ways, bytes
// that are no UTF-8, carriage returns.
export const fichiers = [
  ['UTF-8 with its mark and CRLF', sourceCas('marque_utf8_crlf')],
  ['UTF-16 LE with its mark', sourceCas('utf16le_mot_accentue')],
  ['UTF-16 BE with its mark', sourceCas('utf16be_mots_hors_ascii')],
  ['UTF-16 with an odd final byte', sourceCas('utf16_octet_impair')],
  ['bytes that are no UTF-8', sourceCas('etat_octets_hors_utf8')],
];

let temporaire;

// Makes the folder of ecrireFichier before the file's tests and removes it
// after them.
export function dossierFichiers() {
  before(() => {
    temporaire = fs.mkdtempSync(path.join(os.tmpdir(), 'simulateur-editeur-'));
  });

  after(() => {
    fs.rmSync(temporaire, { recursive: true, force: true });
  });
}

export function octetsEditeur(page) {
  return page.evaluate(() => Array.from(simulateur.editeur.octets())).then(Buffer.from);
}

export function texteEditeur(page) {
  return page.evaluate(() => simulateur.editeur.texte());
}

export function ecrireFichier(nom, octets) {
  const dossier = fs.mkdtempSync(path.join(temporaire, 'fichier-'));
  const chemin = path.join(dossier, nom);
  fs.writeFileSync(chemin, octets);
  return chemin;
}

export async function ouvrirFichier(page, chemin) {
  await page.$eval('#messageEditeur', (message) => {
    message.textContent = '';
  });
  const entree = await page.$('#fichier');
  await entree.uploadFile(chemin);
  await page.waitForFunction(
    (nom) => document.getElementById('messageEditeur').textContent === `Opened ${nom}.`,
    delai,
    path.basename(chemin),
  );
}

// Drops a file holding `octets` onto the editor, as from a file manager:
// the file replaces the text, rather than its text going in at the drop.
export async function deposerFichier(page, octets) {
  await page.evaluate((tableau) => {
    document.getElementById('messageEditeur').textContent = '';
    const transfert = new DataTransfer();
    transfert.items.add(new File([Uint8Array.from(tableau)], 'New.asm'));
    const cible = document.querySelector('#editeur .cm-content');
    cible.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfert, bubbles: true }));
    cible.dispatchEvent(
      new DragEvent('drop', { dataTransfer: transfert, bubbles: true, cancelable: true }),
    );
  }, Array.from(octets));
  await page.waitForFunction(
    () => document.getElementById('messageEditeur').textContent === 'Opened New.asm.',
    delai,
  );
}

// Runs the editor's program to its end with the button; gives what it wrote.
export async function jusquAuBout(page) {
  await page.click('#jusquAuBout');
  await attendreStatut(page);
  return page.evaluate(() => {
    const e = simulateur.courante();
    return { sortie: Array.from(e.sortie.contenu()), erreur: Array.from(e.erreur.contenu()), statut: e.statut };
  }).then((r) => ({ sortie: Buffer.from(r.sortie), erreur: Buffer.from(r.erreur), statut: r.statut }));
}

// Chooses an example; `reponse` is what the confirm dialog gets, if one
// shows. Gives whether one showed.
export async function choisir(page, nom, reponse) {
  let demande = false;
  const surDialogue = async (dialogue) => {
    demande = true;
    assert.equal(dialogue.type(), 'confirm');
    await (reponse ? dialogue.accept() : dialogue.dismiss());
  };
  page.on('dialog', surDialogue);
  try {
    await page.select('#exemples', nom);
  } finally {
    page.off('dialog', surDialogue);
  }
  return demande;
}

// Open and Save in the editor: a file opened by the file input or dropped
// onto the editor runs with its bytes as they are, as the console program
// (SIMULATEUR_NATIF) runs them, and Save downloads the editor's bytes.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';

import { consoleJusquAuBout, exigerNatif, sourceCas } from './console.mjs';
import {
  deposerFichier,
  dossierFichiers,
  ecrireFichier,
  fichiers,
  jusquAuBout,
  octetsEditeur,
  ouvrirFichier,
  texteEditeur,
} from './edition.mjs';
import { avecPage, lancerNavigateur, remplacerTexte, telechargements } from './navigateur.mjs';

let navigateur;
let fermerNavigateur;

before(async () => {
  exigerNatif();
  ({ navigateur, fermer: fermerNavigateur } = await lancerNavigateur());
});

after(async () => {
  await fermerNavigateur?.();
});

dossierFichiers();

describe('Open and Save', () => {
  const manieres = [
    ['the file input', (page, octets) => ouvrirFichier(page, ecrireFichier('prog.asm', octets))],
    ['a drop onto the editor', deposerFichier],
  ];
  for (const [nom, octets] of fichiers) {
    for (const [maniere, ouvrirPar] of manieres) {
      test(`a file opened by ${maniere} runs as the console runs it: ${nom}`, async () => {
        const dossier = path.dirname(ecrireFichier('New.asm', octets));
        const attendu = consoleJusquAuBout(dossier);
        await avecPage(navigateur, async (page) => {
          await ouvrirPar(page, octets);
          assert.deepEqual(await octetsEditeur(page), octets);
          const r = await jusquAuBout(page);
          assert.deepEqual(r.sortie, attendu.sortie);
          assert.deepEqual(r.erreur, attendu.erreur);
          assert.equal(r.statut, attendu.statut);
        });
      });
    }
  }

  test('once edited, the opened file runs as the UTF-8 of its text', async () => {
    const octets = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from('PROG\nSET #5\nSTOP 0\n', 'utf16le')]);
    await avecPage(navigateur, async (page) => {
      await ouvrirFichier(page, ecrireFichier('New.asm', octets));
      assert.equal(await texteEditeur(page), 'PROG\nSET #5\nSTOP 0\n');
      await page.click('#editeur .cm-content');
      await page.keyboard.down('Control');
      await page.keyboard.press('End');
      await page.keyboard.up('Control');
      await page.keyboard.type('ADD 1\n');
      const texte = 'PROG\nSET #5\nSTOP 0\nADD 1\n';
      assert.equal(await texteEditeur(page), texte);
      assert.deepEqual(await octetsEditeur(page), Buffer.from(texte));
      const r = await jusquAuBout(page);
      assert.deepEqual(r.sortie, consoleJusquAuBout(path.dirname(ecrireFichier('New.asm', texte))).sortie);
    });
  });

  test('Save downloads New.asm with the editor\'s bytes: the opened file\'s own, then the edited text', async () => {
    const octets = sourceCas('etat_octets_hors_utf8');
    await avecPage(navigateur, async (page) => {
      const t = await telechargements(page);
      await ouvrirFichier(page, ecrireFichier('New.asm', octets));
      assert.deepEqual(await t.prendre(() => page.click('#enregistrerSource')), {
        nom: 'New.asm',
        octets,
      });

      const texte = 'PROG\nSET #1\nSTOP 0\n';
      await remplacerTexte(page, texte);
      assert.deepEqual(await t.prendre(() => page.click('#enregistrerSource')), {
        nom: 'New.asm',
        octets: Buffer.from(texte),
      });
      t.fermer();
    });
  });
});

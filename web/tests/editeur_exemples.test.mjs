// The choice of an example in the editor, which asks first when the text
// holds unsaved edits.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { dossierExemples, exigerNatif } from './console.mjs';
import { choisir, texteEditeur } from './edition.mjs';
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

describe('the examples', () => {
  test('an example replaces the unedited text without asking; edits are kept unless the user agrees', async () => {
    const exemples = Object.fromEntries(
      ['debordement_16_bits', 'exemple_commente'].map((nom) => [
        nom,
        fs.readFileSync(path.join(dossierExemples, nom, 'New.asm'), 'utf8'),
      ]),
    );
    const nom = 'debordement_16_bits';
    await avecPage(navigateur, async (page) => {
      assert.equal(await choisir(page, nom, true), false);
      assert.equal(await texteEditeur(page), exemples[nom]);

      const texte = 'PROG\nSET #2\nSTOP 0\n';
      await remplacerTexte(page, texte);
      assert.equal(await choisir(page, 'exemple_commente', false), true);
      assert.equal(await texteEditeur(page), texte);
      assert.equal(await choisir(page, 'exemple_commente', true), true);
      assert.equal(await texteEditeur(page), exemples.exemple_commente);
      // Undo brings the edits back.
      await page.click('#editeur .cm-content');
      await page.keyboard.down('Control');
      await page.keyboard.press('z');
      await page.keyboard.up('Control');
      assert.equal(await texteEditeur(page), texte);
    });
  });

  test('after Save, an example replaces the text without asking', async () => {
    await avecPage(navigateur, async (page) => {
      const t = await telechargements(page);
      await remplacerTexte(page, 'PROG\nSTOP 0\n');
      await t.prendre(() => page.click('#enregistrerSource'));
      t.fermer();
      assert.equal(await choisir(page, 'symbole_inconnu', false), false);
      assert.notEqual(await texteEditeur(page), 'PROG\nSTOP 0\n');
    });
  });
});

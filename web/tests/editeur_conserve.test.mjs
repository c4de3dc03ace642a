// The editor's work kept: the text across reloads, and the share link with
// the file's bytes as they are, over the stored text and over edits.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { exigerNatif, sourceCas } from './console.mjs';
import {
  choisir,
  dossierFichiers,
  ecrireFichier,
  fichiers,
  octetsEditeur,
  ouvrirFichier,
  texteEditeur,
} from './edition.mjs';
import { avecPage, delai, lancerNavigateur, pageSeule, remplacerTexte } from './navigateur.mjs';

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

describe('work is kept', () => {
  test('the text typed in the editor is there again after a reload, still unsaved', async () => {
    const texte = 'PROG\nSET #4\nADD 3\nSTOP 0\n';
    await avecPage(navigateur, async (page) => {
      await remplacerTexte(page, texte);
      await page.reload();
      await page.waitForFunction(() => window.simulateur?.editeur !== undefined);
      assert.equal(await texteEditeur(page), texte);
      assert.deepEqual(await octetsEditeur(page), Buffer.from(texte));
      // The edits are still unsaved: an example asks before it takes them.
      assert.equal(await choisir(page, 'exemple_commente', false), true);
      assert.equal(await texteEditeur(page), texte);
    });
  });

  for (const [nom, octets] of fichiers) {
    test(`a share link gives back the exact bytes, over the stored text: ${nom}`, async () => {
      let lien;
      await avecPage(navigateur, async (page) => {
        await ouvrirFichier(page, ecrireFichier('New.asm', octets));
        await page.click('#partager');
        await page.waitForFunction(
          () => document.getElementById('messageEditeur').textContent.startsWith('The link'),
          delai,
        );
        lien = page.url();
        assert.match(lien, /#source=[A-Za-z0-9_-]+$/);
      });
      // Another browser whose stored text is something else.
      const contexte = await navigateur.createBrowserContext();
      try {
        await avecPage(
          navigateur,
          async (page) => {
            await remplacerTexte(page, 'PROG\nSTOP 0\n');
          },
          { contexte },
        );
        await avecPage(
          navigateur,
          async (page) => {
            assert.deepEqual(await octetsEditeur(page), octets);
          },
          { url: lien, contexte },
        );
      } finally {
        await contexte.close();
      }
    });
  }

  test('a link opened in the page that holds edits asks first, and keeps them when declined', async () => {
    const octets = sourceCas('etat_octets_hors_utf8');
    const lien = `${pageSeule}#source=${octets.toString('base64url')}`;
    const texte = 'PROG\nSET #9\nSTOP 0\n';
    await avecPage(navigateur, async (page) => {
      await remplacerTexte(page, texte);
      for (const reponse of [false, true]) {
        // The same page with a fragment: no reload, a hashchange.
        const dialogue = new Promise((montre) => page.once('dialog', montre));
        await page.evaluate((lien) => {
          location.href = lien;
        }, lien);
        const d = await dialogue;
        assert.equal(d.type(), 'confirm');
        await (reponse ? d.accept() : d.dismiss());
        if (reponse) {
          assert.deepEqual(await octetsEditeur(page), octets);
        } else {
          assert.equal(await texteEditeur(page), texte);
          // Declined, the link leaves the address bar: a reload keeps the edits.
          assert.equal(await page.evaluate(() => location.hash), '');
        }
      }
    });
  });

  test('an edit takes the share link out of the address bar, so that a reload keeps the edit', async () => {
    await avecPage(navigateur, async (page) => {
      await page.click('#partager');
      await page.waitForFunction(() => location.hash.startsWith('#source='), delai);
      await page.click('#editeur .cm-content');
      await page.keyboard.press('End');
      await page.keyboard.type(' ');
      assert.equal(await page.evaluate(() => location.hash), '');
      const texte = await texteEditeur(page);
      await page.reload();
      await page.waitForFunction(() => window.simulateur?.editeur !== undefined);
      assert.equal(await texteEditeur(page), texte);
    });
  });
});

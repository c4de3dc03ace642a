// The page for a screen reader: axe-core finds nothing at load, while a
// run waits, in the middle of a step's transfers and after a run with
// diagnostics, on a desktop and on a phone.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { bureau, casDiagnostics, pagesDeTest, rendu, telephone } from './acces.mjs';
import { attendreAttente, attendreStatut, lancer, violationsAxe } from './navigateur.mjs';

const avecPage = pagesDeTest();

describe('axe-core finds no violation', () => {
  const etats = {
    'at load': async () => {},
    'while a run waits for a key': async (page) => {
      await page.click('#lancer');
      await attendreAttente(page, 1);
      await page.keyboard.type('xx');
      await attendreAttente(page, 3);
    },
    'in the middle of a step\'s transfers': async (page) => {
      await page.click('#lancer');
      await attendreAttente(page, 1);
      await page.keyboard.type('xxx');
      await attendreAttente(page, 4);
      for (let i = 0; i < 11; i += 1) {
        await page.click('#transfert');
      }
    },
    'after a run with warnings and a diagnostic': async (page) => {
      await lancer(page, fs.readFileSync(path.join(casDiagnostics, 'New.asm')), { sansTouches: true });
      await attendreStatut(page);
    },
  };
  for (const [ecranNom, taille] of [['on a desktop', bureau], ['on a phone', telephone]]) {
    for (const [nom, preparer] of Object.entries(etats)) {
      test(`${nom}, ${ecranNom}`, async () => {
        await avecPage(async (page) => {
          await preparer(page);
          await rendu(page);
          assert.deepEqual(await violationsAxe(page), []);
        }, taille);
      });
    }
  }
});

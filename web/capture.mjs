// Takes the pictures of the page that the README shows, in headless
// Chromium: the worked example in the middle of its run, just after STA Y,
// Next transfer at its line MAR <- 10, on a desktop (page.png, the whole
// page in a tall window) and on a phone (page_telephone.png, the run started by a tap, the
// run buttons over the drawing of the machine).
//   node web/capture.mjs [FOLDER]   (docs/ by default)
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { lancerNavigateur, ouvrir } from './tests/navigateur.mjs';

const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const dossier = process.argv[2] ?? path.join(racine, 'docs');

const ecrans = [
  { nom: 'page.png', taille: { width: 1480, height: 1880 }, tap: false },
  {
    nom: 'page_telephone.png',
    taille: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    tap: true,
  },
];

const { navigateur, fermer } = await lancerNavigateur();
try {
  for (const { nom, taille, tap } of ecrans) {
    const page = await ouvrir(navigateur, undefined, taille);
    if (tap) {
      await page.tap('#lancer');
    } else {
      await page.click('#lancer');
    }
    // Three steps: PROG, LDA X, STA Y; the fourth wait follows STA Y.
    await page.evaluate(() => {
      for (let k = 0; k < 3; k += 1) {
        simulateur.terminal.input('x', true);
      }
    });
    await page.waitForFunction(() => {
      const e = simulateur.courante();
      return e.attentes === 4 && e.enAttente;
    });
    // STA Y's thirteenth transfer: MAR <- 10, from D0.
    for (let k = 0; k < 13; k += 1) {
      await page.click('#transfert');
    }
    await page.evaluate(() => simulateur.terminalAJour());
    if (tap) {
      await page.$eval('#dessin', (dessin) => dessin.scrollIntoView({ block: 'end' }));
    }
    await page.screenshot({ path: path.join(dossier, nom) });
    await page.close();
  }
} finally {
  await fermer();
}

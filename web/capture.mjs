// Takes the picture of the page that the README shows: the worked example
// in the middle of its run, just after STA Y, in headless Chromium.
//   node web/capture.mjs [OUTPUT.png]   (docs/page.png by default)
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { lancerNavigateur, ouvrir } from './tests/navigateur.mjs';

const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const sortie = process.argv[2] ?? path.join(racine, 'docs', 'page.png');

const { navigateur, fermer } = await lancerNavigateur();
try {
  const page = await ouvrir(navigateur, undefined, { width: 1480, height: 760 });
  await page.click('#lancer');
  await page.keyboard.type('xxx');
  await page.waitForFunction(() => {
    const e = simulateur.courante();
    return e.attentes === 4 && e.enAttente;
  });
  await page.evaluate(() => simulateur.terminalAJour());
  await page.screenshot({ path: sortie });
} finally {
  await fermer();
}

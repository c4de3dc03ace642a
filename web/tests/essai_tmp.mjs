import fs from 'node:fs';
import { lancerNavigateur, ouvrir, lancer, attendreAttente, attendreFin } from './navigateur.mjs';
const { navigateur, fermer } = await lancerNavigateur();
const page = await ouvrir(navigateur);
await page.evaluate(() => { window.vues = []; simulateur.ecouter('vue', (v) => window.vues.push({...v, memoire: undefined})); });
await lancer(page, fs.readFileSync(process.argv[2], 'utf8'));
for (let k = 1; k <= Number(process.argv[3]); k += 1) {
  await attendreAttente(page, k);
  await page.evaluate(() => simulateur.courante().touche());
}
await attendreFin(page);
console.log(JSON.stringify(await page.evaluate(() => window.vues), null, 1));
await fermer();

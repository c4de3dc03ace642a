// Headless Chromium through puppeteer-core, for the tests and the screenshot.
// The browser is the system's (CHROMIUM, or /usr/bin/chromium), with a fresh
// profile each time, and nothing in the background that would reach out to
// the network. As root, Chromium runs only without its sandbox.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// Where the build put the page (the web preset's build folder by default).
export const dossierWeb = process.env.SIMULATEUR_WEB ?? path.join(racine, 'build', 'web');
export const pageSeule = pathToFileURL(path.join(dossierWeb, 'simulateur.html')).href;
export const dossierSite = path.join(dossierWeb, 'site');

// `enPlus`: more of Chromium's options (--lang=fr-FR for the browser's
// languages).
export async function lancerNavigateur(enPlus = []) {
  const profil = fs.mkdtempSync(path.join(os.tmpdir(), 'simulateur-chromium-'));
  const options = [
    '--headless',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    ...enPlus,
  ];
  if (process.getuid?.() === 0) {
    options.push('--no-sandbox');
  }
  const navigateur = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profil,
    args: options,
  });
  return {
    navigateur,
    async fermer() {
      await navigateur.close();
      fs.rmSync(profil, { recursive: true, force: true });
    },
  };
}

// Opens the page and waits until it is ready; the page's own errors are
// kept in `erreurs`. The page has a browser context of its own, storage
// included, unless it is given one (`contexte`) to share with others.
export async function ouvrir(
  navigateur,
  url = pageSeule,
  taille = { width: 1400, height: 900 },
  contexte = null,
) {
  let page;
  if (contexte === null) {
    const propre = await navigateur.createBrowserContext();
    page = await propre.newPage();
    page.once('close', () => propre.close().catch(() => {}));
  } else {
    page = await contexte.newPage();
  }
  await page.setViewport(taille);
  page.erreurs = [];
  page.on('pageerror', (erreur) => page.erreurs.push(String(erreur)));
  await page.goto(url);
  await page.waitForFunction(() => window.simulateur !== undefined);
  return page;
}

// Replaces the editor's text by typing `texte` over all of it, as a user
// would.
export async function remplacerTexte(page, texte) {
  await page.click('#editeur .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Delete');
  await page.keyboard.type(texte);
}

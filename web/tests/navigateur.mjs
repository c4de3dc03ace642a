// Headless Chromium through puppeteer-core, for the tests and the screenshot.
// The browser is the system's (CHROMIUM, or /usr/bin/chromium), with a fresh
// profile each time, and nothing in the background that would reach out to
// the network. As root, Chromium runs only without its sandbox.
import fs from 'node:fs';
import http from 'node:http';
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

// What the terminal shows of the program's text: the control characters
// that a terminal would obey, but tab and line feed, as visible symbols (C0
// as U+2400 onwards, DEL as U+2421, a C1 code as U+241B and the character
// after ESC in its 7-bit form).
export function visible(texte) {
  let resultat = '';
  for (const c of texte) {
    const code = c.codePointAt(0);
    if (code === 0x09 || code === 0x0a) {
      resultat += c;
    } else if (code < 0x20) {
      resultat += String.fromCodePoint(0x2400 + code);
    } else if (code === 0x7f) {
      resultat += '\u2421';
    } else if (code >= 0x80 && code <= 0x9f) {
      resultat += '\u241b' + String.fromCodePoint(code - 0x40);
    } else {
      resultat += c;
    }
  }
  return resultat;
}

// Serves the site's folder over HTTP on a free port of 127.0.0.1; gives its
// address and the function that closes it.
export async function servirSite() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const serveur = http.createServer((requete, reponse) => {
    const nom = new URL(requete.url, 'http://127.0.0.1').pathname.slice(1) || 'index.html';
    const fichier = path.join(dossierSite, path.basename(nom));
    if (!fs.existsSync(fichier)) {
      reponse.writeHead(404).end();
      return;
    }
    reponse.writeHead(200, { 'Content-Type': types[path.extname(fichier)] ?? 'text/plain' });
    reponse.end(fs.readFileSync(fichier));
  });
  await new Promise((pret) => serveur.listen(0, '127.0.0.1', pret));
  return {
    url: `http://127.0.0.1:${serveur.address().port}/`,
    fermer: () => new Promise((ferme) => serveur.close(ferme)),
  };
}

// The downloads of `page` go to a folder of the test's own, each under a
// name of Chromium's. `prendre(action)` runs `action`, which starts one
// download, and gives the file's suggested name and its bytes once Chromium
// says it is whole; `fermer()` removes the folder.
export async function telechargements(page) {
  const dossier = fs.mkdtempSync(path.join(os.tmpdir(), 'simulateur-telechargements-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {
    behavior: 'allowAndName',
    downloadPath: dossier,
    browserContextId: page.browserContext().id,
    eventsEnabled: true,
  });
  const noms = new Map();
  session.on('Browser.downloadWillBegin', (e) => noms.set(e.guid, e.suggestedFilename));
  return {
    async prendre(action) {
      const fini = new Promise((resoudre, rejeter) => {
        const suivre = (e) => {
          if (e.state === 'completed' || e.state === 'canceled') {
            session.off('Browser.downloadProgress', suivre);
            if (e.state === 'completed') {
              resoudre(e.guid);
            } else {
              rejeter(new Error('the download was canceled'));
            }
          }
        };
        session.on('Browser.downloadProgress', suivre);
      });
      await action();
      const guid = await fini;
      return { nom: noms.get(guid), octets: fs.readFileSync(path.join(dossier, guid)) };
    },
    fermer() {
      fs.rmSync(dossier, { recursive: true, force: true });
    },
  };
}

// Headless Chromium through puppeteer-core, for the tests and the screenshot.
// The browser is the system's (CHROMIUM, or /usr/bin/chromium), with a fresh
// profile each time, and nothing in the background that would reach out to
// the network. As root, Chromium runs only without its sandbox.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

const ici = path.dirname(fileURLToPath(import.meta.url));
const racine = path.resolve(ici, '..', '..');

// Where the build put the page (the web preset's build folder by default).
export const dossierWeb = process.env.SIMULATEUR_WEB ?? path.join(racine, 'build', 'web');
export const pageSeule = pathToFileURL(path.join(dossierWeb, 'simulateur.html')).href;
export const dossierSite = path.join(dossierWeb, 'site');

// How long a wait of the tests may take: only a guard against a hang,
// minutes long so that a loaded machine of any speed passes; CTest's limit
// for the whole run (web/CMakeLists.txt) is longer. Puppeteer's own waits
// (navigations, clicks, waitForFunction) and each call to Chromium take it
// too, instead of its default of 30 s.
export const delai = { timeout: 5 * 60 * 1000 };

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
    timeout: delai.timeout,
    protocolTimeout: delai.timeout,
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
  page.setDefaultTimeout(delai.timeout);
  await page.setViewport(taille);
  page.erreurs = [];
  page.on('pageerror', (erreur) => page.erreurs.push(String(erreur)));
  await page.goto(url);
  await page.waitForFunction(() => window.simulateur !== undefined);
  return page;
}

// Opens a fresh page of `navigateur` (see ouvrir, whose `url`, `taille` and
// `contexte` it takes) for `corps`, which must leave no error of the page
// behind.
export async function avecPage(
  navigateur,
  corps,
  { url = pageSeule, taille, contexte = null } = {},
) {
  const page = await ouvrir(navigateur, url, taille, contexte);
  try {
    await corps(page);
    assert.deepEqual(page.erreurs, []);
  } finally {
    await page.close();
  }
}

// Starts a run of `source` (a text, bytes, null for no New.asm, or
// { dossier: true } for a folder named New.asm) with the run's options
// (sansTouches, touchesEnAvance...).
export function lancer(page, source, options = {}) {
  let octets = source;
  if (typeof source === 'string') {
    octets = Array.from(Buffer.from(source));
  } else if (ArrayBuffer.isView(source)) {
    octets = Array.from(source);
  }
  return page.evaluate(
    (octets, options) => {
      const dossier = octets !== null && !Array.isArray(octets);
      const source = Array.isArray(octets) ? Uint8Array.from(octets) : null;
      simulateur.lancer({ source, dossier, ...options });
    },
    octets,
    options,
  );
}

// What the page has of its current run once the terminal shows it all: the
// run's record, the page's texts about it and the machine panel. The panel's
// grid is the words that are not zero or just stored, or with `cellules`
// every cell, at the address its headers give it, and MAR and MBR with it.
export function etat(page, { cellules = false } = {}) {
  return page.evaluate(async (cellules) => {
    await simulateur.terminalAJour();
    const e = simulateur.courante();
    const texte = (id) => document.getElementById(id).textContent;
    const machine = { D0: texte('d0'), IR: texte('ir'), PC: texte('pc') };
    if (cellules) {
      machine.MAR = texte('mar');
      machine.MBR = texte('mbr');
      const colonnes = Array.from(document.querySelectorAll('#memoire thead th'), (th) =>
        th.textContent,
      );
      machine.cellules = [];
      for (const tr of document.querySelectorAll('#memoire tbody tr')) {
        const debut = Number(tr.querySelector('th').textContent);
        Array.from(tr.querySelectorAll('td'), (td, i) => {
          machine.cellules.push({
            adresse: debut + Number(colonnes[i + 1]),
            valeur: td.querySelector('.valeur').textContent,
            nonNul: td.classList.contains('nonnul'),
            stocke: td.classList.contains('stocke'),
            texte: td.textContent,
          });
        });
      }
    } else {
      machine.memoire = Array.from(
        document.querySelectorAll('#memoire td.nonnul, #memoire td.stocke'),
        (td) =>
          `${td.dataset.adresse} ${td.querySelector('.valeur').textContent}` +
          (td.classList.contains('stocke') ? ' stored' : ''),
      );
    }
    const avis = document.getElementById('avis');
    return {
      attentes: e.attentes,
      enAttente: e.enAttente,
      touchesEnAvance: e.touchesEnAvance,
      statut: e.statut,
      echec: e.echec,
      sortie: Array.from(e.sortie.contenu()),
      erreur: Array.from(e.erreur.contenu()),
      terminal: simulateur.texteTerminal(),
      statutAffiche: texte('statut'),
      avis: avis.hidden ? null : avis.textContent,
      retourPossible: !document.getElementById('retour').disabled,
      boutonLent: texte('lent'),
      machine,
    };
  }, cellules);
}

// Waits until the current run waits for a key for the `n`th time.
export function attendreAttente(page, n) {
  return page.waitForFunction(
    (n) => {
      const e = simulateur.courante();
      return e !== null && e.attentes === n && e.enAttente;
    },
    delai,
    n,
  );
}

// Waits until the current run has ended, with an exit status or a failure
// of the page's.
export function attendreFin(page) {
  return page.waitForFunction(() => {
    const e = simulateur.courante();
    return e !== null && (e.statut !== null || e.echec !== null);
  }, delai);
}

// Waits until the current run has an exit status: a run that fails in the
// page never gives one, and the wait times out.
export function attendreStatut(page) {
  return page.waitForFunction(() => {
    const e = simulateur.courante();
    return e !== null && e.statut !== null;
  }, delai);
}

// What axe-core finds wrong with the page as it is: each violated rule and
// where.
export async function violationsAxe(page) {
  const axe = path.join(ici, '..', 'node_modules', 'axe-core', 'axe.min.js');
  await page.evaluate(fs.readFileSync(axe, 'utf8'));
  return page.evaluate(async () => {
    const resultat = await axe.run(document);
    return resultat.violations.map((v) => ({
      regle: v.id,
      ou: v.nodes.map((n) => `${n.target.join(' ')}: ${n.failureSummary}`),
    }));
  });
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

// Puts clocks of the test's own in place of the page's: the slow run's key
// presses (horloge) and the play of its transfers (horlogeTransferts) are
// due only when the test rings them.
export function horlogesDuTest(page) {
  return page.evaluate(() => {
    const horloge = (nom) => {
      const reveils = [];
      window[nom] = reveils;
      return {
        attendre: (ms, rappel) => {
          const reveil = { rappel };
          reveils.push(reveil);
          return reveil;
        },
        annuler: (reveil) => {
          const i = reveils.indexOf(reveil);
          if (i >= 0) {
            reveils.splice(i, 1);
          }
        },
      };
    };
    simulateur.horloge = horloge('touchesDues');
    simulateur.horlogeTransferts = horloge('transfertsDus');
  });
}

// Rings every wake-up due on the clock `nom` (touchesDues, transfertsDus);
// gives how many there were.
export function sonner(page, nom) {
  return page.evaluate((nom) => {
    const dus = window[nom].splice(0);
    for (const reveil of dus) {
      reveil.rappel();
    }
    return dus.length;
  }, nom);
}

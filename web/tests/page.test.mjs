// The page in headless Chromium, held against the console program built for
// this machine (SIMULATEUR_NATIF): the same bytes on standard output and
// standard error, the same exit status, one step per key press, and the
// machine panel after each step. The console's reference for a run stepped
// key by key comes from reference.py, which drives it on a pseudo-terminal.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {
  consoleJusquAuBout,
  dossierAvecSource,
  dossierCas,
  exempleCommente,
  ecran,
  effacement,
  fluxTerminal,
  invite,
  exigerNatif,
  referencePasAPas,
  visible,
} from './console.mjs';
import {
  attendreAttente,
  attendreFin,
  avecPage,
  etat,
  lancerNavigateur,
  lancer,
  ouvrir,
  remplacerTexte,
  servirSite,
  telechargements,
} from './navigateur.mjs';

function octets(tableau) {
  return Buffer.from(tableau);
}

let navigateur;
let fermerNavigateur;
let exemple;

before(async () => {
  exigerNatif();
  ({ navigateur, fermer: fermerNavigateur } = await lancerNavigateur());
  exemple = referencePasAPas(exempleCommente);
});

after(async () => {
  await fermerNavigateur?.();
});

// The machine after each step of the worked example: before the first step,
// then after PROG, LDA X, STA Y, DUMP Y and STOP (the origin is 100).
const machineExemple = [
  { D0: '0', IR: '', PC: '—', memoire: [] },
  { D0: '0', IR: '', PC: '—', memoire: [] },
  { D0: '10', IR: 'X', PC: '101', memoire: [] },
  { D0: '10', IR: 'Y', PC: '102', memoire: ['11 10 stored'] },
  { D0: '11', IR: 'Y', PC: '103', memoire: ['11 10'] },
  { D0: '11', IR: 'Y', PC: '104', memoire: ['11 10'] },
];

describe('the worked example, stepped key by key', () => {
  test('each key press, an arrow or a function key too, is one step: after it the terminal and standard output are the console\'s, and the panel shows the machine', async () => {
    // One key for each step, from the terminal as a student presses them.
    const touches = ['Enter', 'ArrowRight', 'x', 'F2', 'ArrowDown'];
    assert.equal(touches.length, exemple.etapes.length);
    await avecPage(navigateur, async (page) => {
      await page.click('#lancer');
      for (let k = 0; k <= touches.length; k += 1) {
        const fin = k === touches.length;
        await (fin ? attendreFin(page) : attendreAttente(page, k + 1));
        const e = await etat(page);
        const attendue = fin ? exemple.sortie : exemple.etapes[k];
        assert.deepEqual(octets(e.sortie), attendue, `standard output after ${k} keys`);
        assert.equal(e.terminal, ecran(fluxTerminal(exemple, k)), `terminal after ${k} keys`);
        assert.deepEqual(e.machine, machineExemple[k], `machine after ${k} keys`);
        if (!fin) {
          await page.keyboard.press(touches[k]);
        }
      }
      const e = await etat(page);
      assert.equal(e.statut, exemple.statut);
      assert.deepEqual(octets(e.erreur), exemple.erreur);
      assert.equal(e.statutAffiche, `Finished: exit status ${exemple.statut}.`);
    });
  });

  test('in a terminal narrower than the prompt, each prompt is erased from every row it wrapped over', async () => {
    await avecPage(navigateur, async (page) => {
      await page.evaluate(() => simulateur.terminal.resize(20, 30));
      await page.click('#lancer');
      for (let k = 0; k < exemple.etapes.length; k += 1) {
        await attendreAttente(page, k + 1);
        await page.keyboard.press('x');
      }
      await attendreFin(page);
      const e = await etat(page);
      assert.equal(e.terminal, ecran(visible(exemple.sortie.toString('utf8'))));
    });
  });

  test('keys typed ahead are kept, one step each', async () => {
    await avecPage(navigateur, async (page) => {
      // Three keys as the terminal gives them, before the run has even
      // started: each of the first three waits takes one.
      const enAvance = await page.evaluate(() => {
        document.getElementById('lancer').click();
        for (const touche of ['a', '\x1b[A', 'c']) {
          simulateur.terminal.input(touche, true);
        }
        return simulateur.courante().touchesEnAvance;
      });
      assert.equal(enAvance, 3);
      await attendreAttente(page, 4);
      let e = await etat(page);
      assert.equal(e.touchesEnAvance, 0);
      assert.deepEqual(octets(e.sortie), exemple.etapes[3]);
      assert.equal(e.terminal, ecran(fluxTerminal(exemple, 3)));
      await page.keyboard.type('de');
      await attendreFin(page);
      e = await etat(page);
      assert.deepEqual(octets(e.sortie), exemple.sortie);
      assert.equal(e.statut, 0);
    });
  });
});

describe('every end-to-end case, run to the end', () => {
  let page;
  before(async () => {
    page = await ouvrir(navigateur);
  });
  after(async () => {
    assert.deepEqual(page.erreurs, []);
    await page.close();
  });

  const noms = fs
    .readdirSync(dossierCas)
    .filter((nom) => fs.statSync(path.join(dossierCas, nom)).isDirectory())
    .sort();
  for (const nom of noms) {
    const cas = path.join(dossierCas, nom);
    const lire = (fichier) =>
      fs.existsSync(path.join(cas, fichier)) ? fs.readFileSync(path.join(cas, fichier)) : null;
    test(nom, async (t) => {
      if (lire('arguments') !== null) {
        t.skip('the page starts the program without arguments');
        return;
      }
      const plateformes = lire('plateformes');
      if (plateformes !== null && !plateformes.toString('utf8').split('\n').includes('web')) {
        t.skip('this case holds on other platforms');
        return;
      }
      if (fs.existsSync(path.join(cas, 'dossier'))) {
        t.skip('the page writes New.asm alone into its folder');
        return;
      }
      // A case's standard input (entree) only paces the console's steps,
      // one byte each, and changes nothing that it writes: the page runs
      // every case as with /dev/null.
      const source = path.join(cas, 'New.asm');
      const contenu = !fs.existsSync(source)
        ? null
        : fs.statSync(source).isDirectory()
          ? { dossier: true }
          : Array.from(fs.readFileSync(source));
      await lancer(page, contenu, { sansTouches: true });
      await attendreFin(page);
      const e = await etat(page);
      assert.equal(e.echec, null);
      assert.deepEqual(octets(e.sortie), lire('sortie.attendue'));
      assert.deepEqual(octets(e.erreur), lire('erreur.attendue') ?? Buffer.alloc(0));
      assert.equal(e.statut, Number(lire('statut.attendu').toString()));
      assert.equal(e.attentes, 0, 'a run to the end waits for no key');
      assert.ok(!e.terminal.includes(invite), 'a run to the end shows no prompt');
    });
  }
});

describe('the buttons', () => {
  test('Run to the end gives the whole transcript at once, and Save writes it as a text file', async () => {
    const attendu = consoleJusquAuBout(exempleCommente);
    await avecPage(navigateur, async (page) => {
      const t = await telechargements(page);
      try {
        assert.ok(await page.$eval('#enregistrer', (b) => b.disabled));
        await page.click('#jusquAuBout');
        await attendreFin(page);
        const e = await etat(page);
        assert.deepEqual(octets(e.sortie), attendu.sortie);
        assert.equal(e.terminal, ecran(visible(attendu.sortie.toString('utf8'))));
        assert.deepEqual(e.machine, machineExemple[machineExemple.length - 1]);
        assert.deepEqual(await t.prendre(() => page.click('#enregistrer')), {
          nom: 'trace.txt',
          octets: attendu.sortie,
        });
      } finally {
        t.fermer();
      }
    });
  });

  test('diagnostics show in red, in their place among the other lines', async () => {
    const cas = path.join(dossierCas, 'sta_hors_memoire');
    const attendu = consoleJusquAuBout(cas, { fusion: true });
    const diagnostics = consoleJusquAuBout(cas).erreur.toString('utf8').split('\n');
    await avecPage(navigateur, async (page) => {
      await lancer(page, Array.from(fs.readFileSync(path.join(cas, 'New.asm'))), { sansTouches: true });
      await attendreFin(page);
      const e = await etat(page);
      assert.equal(e.terminal, ecran(visible(attendu.sortie.toString('utf8'))));
      // Each line of the terminal, its rows wrapped at the terminal's width
      // joined again, and whether any of its characters is red.
      const lignes = await page.evaluate(() => {
        const tampon = simulateur.terminal.buffer.active;
        const rangees = [];
        for (let y = 0; y < tampon.length; y += 1) {
          const ligne = tampon.getLine(y);
          let rouge = false;
          for (let x = 0; x < ligne.length; x += 1) {
            const cellule = ligne.getCell(x);
            rouge ||= cellule.getChars() !== '' && cellule.isFgPalette() && cellule.getFgColor() === 1;
          }
          if (ligne.isWrapped && rangees.length > 0) {
            const precedente = rangees[rangees.length - 1];
            precedente[0] += ligne.translateToString(true);
            precedente[1] ||= rouge;
          } else {
            rangees.push([ligne.translateToString(true), rouge]);
          }
        }
        return rangees;
      });
      const rouges = lignes.filter(([, rouge]) => rouge).map(([texte]) => texte);
      assert.deepEqual(rouges, diagnostics.filter((ligne) => ligne !== ''));
      assert.ok(rouges.length > 0);
    });
  });

  test('editing New.asm and running again gives a clean run', async () => {
    const autre = 'DIRECTIVES\nZ VAR 7\nM ORG 5\nPROG\nSET #3\nADD 4\nSTOP 0\n';
    const dossier = dossierAvecSource(autre);
    try {
      const attendu = referencePasAPas(dossier);
      await avecPage(navigateur, async (page) => {
        await page.click('#lancer');
        await attendreAttente(page, 1);
        await page.keyboard.type('xxx');
        await attendreAttente(page, 4);
        assert.deepEqual((await etat(page)).machine, machineExemple[3]);

        await remplacerTexte(page, autre);
        assert.equal(await page.evaluate(() => simulateur.editeur.texte()), autre);
        await page.click('#lancer');
        await attendreAttente(page, 1);
        let e = await etat(page);
        assert.deepEqual(octets(e.sortie), attendu.etapes[0]);
        assert.equal(e.terminal, ecran(fluxTerminal(attendu, 0)));
        assert.deepEqual(e.machine, { D0: '0', IR: '', PC: '—', memoire: [] });
        await page.keyboard.type('x'.repeat(attendu.etapes.length));
        await attendreFin(page);
        e = await etat(page);
        assert.deepEqual(octets(e.sortie), attendu.sortie);
        assert.equal(e.terminal, ecran(fluxTerminal(attendu, attendu.etapes.length)));
        assert.deepEqual(e.machine, { D0: '7', IR: '#3', PC: '8', memoire: [] });
      });
    } finally {
      fs.rmSync(dossier, { recursive: true, force: true });
    }
  });

  test('Stop ends a waiting run at once and erases the prompt; Run then starts afresh', async () => {
    await avecPage(navigateur, async (page) => {
      await page.click('#lancer');
      await attendreAttente(page, 1);
      await page.keyboard.type('xx');
      await attendreAttente(page, 3);
      await page.click('#arreter');
      await attendreFin(page);
      let e = await etat(page);
      assert.equal(e.statut, 130);
      assert.equal(e.statutAffiche, 'Stopped: exit status 130.');
      assert.deepEqual(octets(e.sortie), exemple.etapes[2]);
      assert.equal(e.terminal, ecran(fluxTerminal(exemple, 2) + effacement));
      assert.ok(await page.$eval('#arreter', (b) => b.disabled));
      // The run has ended: a key does nothing more.
      await page.keyboard.press('x');
      assert.equal((await etat(page)).attentes, 3);

      await page.click('#lancer');
      await attendreAttente(page, 1);
      e = await etat(page);
      assert.deepEqual(octets(e.sortie), exemple.etapes[0]);
      assert.equal(e.terminal, ecran(fluxTerminal(exemple, 0)));
      await page.keyboard.type('x'.repeat(exemple.etapes.length));
      await attendreFin(page);
      e = await etat(page);
      assert.deepEqual(octets(e.sortie), exemple.sortie);
      assert.equal(e.statut, 0);
    });
  });
});

describe('the page as files for a static host', () => {
  test('the folder served over HTTP runs as the single file does', async () => {
    const site = await servirSite();
    try {
      const attendu = consoleJusquAuBout(exempleCommente);
      await avecPage(navigateur, async (page) => {
        await page.click('#jusquAuBout');
        await attendreFin(page);
        const e = await etat(page);
        assert.deepEqual(octets(e.sortie), attendu.sortie);
        assert.equal(e.statut, attendu.statut);
      }, { url: site.url });
    } finally {
      await site.fermer();
    }
  });
});

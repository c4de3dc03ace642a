// The run in its Web Worker, held against the console program built for this
// machine (SIMULATEUR_NATIF): Stop during a run and during a wait, the page
// taking clicks while a long run goes on, the program's control characters
// shown and never obeyed, the terminal that says what it cannot keep, the
// status that ends only with the last line shown, and the records of the
// diagnostics. Each test asserts what the run gives, never how fast.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {
  consoleJusquAuBout,
  dossierAvecSource,
  dossierCas,
  ecran,
  exigerNatif,
  visible,
} from './console.mjs';
import {
  attendreAttente,
  attendreFin,
  avecPage as avecPageDe,
  delai,
  etat,
  lancer,
  lancerNavigateur,
  pageSeule,
  servirSite,
  telechargements,
} from './navigateur.mjs';

// The console's run of `source`, in a folder of its own.
function reference(source) {
  const dossier = dossierAvecSource(source);
  try {
    return consoleJusquAuBout(dossier);
  } finally {
    fs.rmSync(dossier, { recursive: true, force: true });
  }
}

// A program of `n` steps after its listing: 40 to 50 bytes of output each.
function programmeLong(n) {
  return 'PROG\n' + 'ADD 1\n'.repeat(n) + 'STOP 0\n';
}

// The lines of the terminal for standard output alone, as the console's
// text shows there.
function lignesEcran(texte) {
  return ecran(visible(texte)).split('\n');
}

let navigateur;
let fermerNavigateur;
let site;

before(async () => {
  exigerNatif();
  ({ navigateur, fermer: fermerNavigateur } = await lancerNavigateur());
  site = await servirSite();
});

after(async () => {
  await site?.fermer();
  await fermerNavigateur?.();
});

// A fresh page for `corps`, of the single file unless `url` is given.
function avecPage(corps, url = pageSeule) {
  return avecPageDe(navigateur, corps, { url });
}

describe('Stop', () => {
  // About thirteen megabytes of output, many batches of the worker.
  const source = programmeLong(300000);
  let complet;
  before(() => {
    complet = reference(source).sortie;
  });

  for (const [ou, url] of [
    ['from file://', () => pageSeule],
    ['over HTTP', () => site.url],
  ]) {
    test(`during a run to the end, ${ou}: status 130 at once, and the transcript a prefix of the console's`, async () => {
      await avecPage(async (page) => {
        // Stop is clicked as the first batch with output reaches the page:
        // a batch is a mebibyte at most, so that the run is under way
        // whatever the machine's speed, and what it had sent is known.
        await page.evaluate((texte) => {
          const e = simulateur.lancer({ source: new TextEncoder().encode(texte), sansTouches: true });
          e.travailleur.addEventListener('message', () => {
            if (e.avantArret === undefined && e.sortie.longueur > 0) {
              e.avantArret = e.sortie.longueur;
              document.getElementById('arreter').click();
            }
          });
        }, source);
        await attendreFin(page);
        const e = await etat(page);
        assert.equal(e.statut, 130);
        assert.equal(e.statutAffiche, 'Stopped: exit status 130.');
        const sortie = Buffer.from(e.sortie);
        assert.ok(sortie.length < complet.length, 'the run stopped before its end');
        assert.deepEqual(sortie, complet.subarray(0, sortie.length));
        const avant = await page.evaluate(() => simulateur.courante().avantArret);
        assert.equal(sortie.length, avant, 'nothing is kept of what came after Stop');
        assert.ok(await page.$eval('#arreter', (b) => b.disabled));
        assert.deepEqual(lignesEcran(sortie.toString('utf8')).slice(-30), e.terminal.split('\n').slice(-30));
      }, url());
    });
  }

  test('a click with the mouse is taken while a long run goes on: Stop ends it, waiting or not', async () => {
    // Keys given for every wait but the last (one for each ADD, one for
    // STOP): the run goes through its steps without a pause, then waits
    // before STOP. Whenever the click comes, the run has not ended, and it
    // ends with 130.
    const n = 200000;
    const attendu = reference(programmeLong(n)).sortie;
    await avecPage(async (page) => {
      await lancer(page, programmeLong(n), { touchesEnAvance: n });
      await page.waitForFunction(() => simulateur.courante().sortie.longueur > 0, delai);
      await page.click('#arreter');
      await attendreFin(page);
      const e = await etat(page);
      assert.equal(e.statut, 130);
      const sortie = Buffer.from(e.sortie);
      assert.deepEqual(sortie, attendu.subarray(0, sortie.length));
      assert.ok(!e.terminal.includes('Press any key'), 'no prompt is left on the screen');
    });
  });
});

describe('the terminal\'s width', () => {
  test('the prompt is erased for the width it was written at, the terminal narrowed during the wait or not', async () => {
    // The prompt, 31 columns, is one row of an 80-column terminal. Narrowed
    // to 20 columns during the last wait, the terminal keeps the prompt's
    // row as it was, and an erasure made for two rows of 20 would take the
    // line above it too. The next prompt is written for 20 columns.
    const source = 'DIRECTIVES\nX VAR 10\nMAIN ORG 100\nPROG\nLDA X\nSTOP 0\n';
    const attendu = reference(source);
    for (const attente of [2, 3]) {
      await avecPage(async (page) => {
        // One wait for PROG, LDA X and STOP 0.
        await lancer(page, source, {});
        for (let k = 1; k <= 3; k += 1) {
          await attendreAttente(page, k);
          if (k === attente) {
            await page.evaluate(() => simulateur.terminal.resize(20, 30));
          }
          await page.evaluate(() => simulateur.terminal.input('x', true));
        }
        await attendreFin(page);
        const e = await etat(page);
        assert.equal(e.statut, 0);
        assert.deepEqual(Buffer.from(e.sortie), attendu.sortie);
        assert.equal(e.terminal, lignesEcran(attendu.sortie.toString('utf8')).join('\n'));
      });
    }
  });
});

describe('the program\'s control characters', () => {
  // A word that holds ESC [ 2 J (clear the screen), DEL, the C1 code CSI
  // in UTF-8, SOH, and a byte that is no UTF-8: the listing and the steps
  // write it to standard output as it is, and the diagnostics escape it.
  const source = Buffer.concat([
    Buffer.from('DIRECTIVES\nX VAR 3\nMAIN ORG 100\nPROG\nLDA X'),
    Buffer.from([0x1b, 0x5b, 0x32, 0x4a, 0x7f, 0xc2, 0x9b, 0x01, 0x9b]),
    Buffer.from('Y\nADD 2\nSTOP 0\n'),
  ]);

  test('show as symbols in the terminal, which they leave as it is; Save keeps their bytes', async () => {
    const attendu = reference(source);
    assert.ok(attendu.sortie.includes(Buffer.from('X\x1b[2J')), 'the console writes the word as it is');
    await avecPage(async (page) => {
      const t = await telechargements(page);
      try {
        await lancer(page, source, { sansTouches: true });
        await attendreFin(page);
        const e = await etat(page);
        assert.deepEqual(Buffer.from(e.sortie), attendu.sortie);
        assert.deepEqual(Buffer.from(e.erreur), attendu.erreur);
        // The whole listing is still there, the word in it as symbols.
        assert.deepEqual(e.terminal.split('\n').slice(0, 3), ['DIRECTIVES', '', 'X       VAR     3']);
        assert.ok(e.terminal.includes('LDA     X\u241b[2J\u2421\u241b[\u2401\ufffdY'), e.terminal);
        // Standard error's lines, red, in their place after standard
        // output's, hold the escaped word.
        assert.ok(e.terminal.includes('LDA X\\x1b[2J\\x7f\\xc2\\x9b\\x01\\x9bY'));
        assert.deepEqual(await t.prendre(() => page.click('#enregistrer')), {
          nom: 'trace.txt',
          octets: attendu.sortie,
        });
      } finally {
        t.fermer();
      }
    });
  });
});

describe('the terminal and the status', () => {
  test('a run longer than the terminal keeps says so outside the terminal, which shows its last lines', async () => {
    const source = programmeLong(300);
    const attendu = reference(source);
    const lignes = lignesEcran(attendu.sortie.toString('utf8'));
    await avecPage(async (page) => {
      const gardees = await page.evaluate(() => {
        simulateur.terminal.options.scrollback = 200;
        return simulateur.terminal.options.scrollback + simulateur.terminal.rows;
      });
      assert.ok(lignes.length > gardees);
      await lancer(page, source, { sansTouches: true });
      await attendreFin(page);
      const e = await etat(page);
      assert.deepEqual(Buffer.from(e.sortie), attendu.sortie);
      const total = attendu.sortie.toString('utf8').split('\n').length - 1;
      assert.equal(
        e.avis,
        `The terminal shows the last ${gardees.toLocaleString('en')} lines; ` +
          `Save transcript holds all ${total.toLocaleString('en')}.`,
      );
      const montrees = e.terminal.split('\n');
      assert.ok(montrees.length <= gardees);
      assert.deepEqual(montrees, lignes.slice(lignes.length - montrees.length));

      // A short run shows all of it, and no notice.
      await page.click('#jusquAuBout');
      await attendreFin(page);
      assert.equal((await etat(page)).avis, null);
    });
  });

  test('the status says the run has ended, and fin settles, only once the terminal shows its last line', async () => {
    const source = programmeLong(20000);
    const attendu = reference(source);
    const derniere = lignesEcran(attendu.sortie.toString('utf8')).at(-1);
    await avecPage(async (page) => {
      const vu = await page.evaluate(async (octets) => {
        const statut = document.getElementById('statut');
        const derniereLigne = () => simulateur.texteTerminal().split('\n').at(-1);
        const vu = {};
        new MutationObserver(() => {
          if (statut.textContent.startsWith('Finished') && vu.statut === undefined) {
            vu.statut = derniereLigne();
          }
        }).observe(statut, { childList: true, characterData: true, subtree: true });
        simulateur.ecouter('fin', (e) => {
          vu.fin = [e.statut, derniereLigne()];
        });
        const e = simulateur.lancer({ source: Uint8Array.from(octets), sansTouches: true });
        await e.fin;
        vu.promesse = [e.statut, derniereLigne()];
        return vu;
      }, Array.from(Buffer.from(source)));
      assert.deepEqual(vu, {
        statut: derniere,
        fin: [0, derniere],
        promesse: [0, derniere],
      });
    });
  });
});

describe('the diagnostics', () => {
  test('a run with warnings and an error gives their records, in order, to the page\'s listeners', async () => {
    const cas = path.join(dossierCas, 'fatal_avec_avertissements_independants');
    const attendu = consoleJusquAuBout(cas);
    // The console's lines give the places, in the compilers' form
    // (New.asm:LINE:COLUMN), which must be the case's, the severity and the
    // text; the identifiers are the case's.
    const lignes = attendu.erreur
      .toString('utf8')
      .split('\n')
      .map((ligne) => /^New\.asm:(\d+)(?::(\d+))?: (warning|error): (.*)$/.exec(ligne))
      .filter((m) => m !== null);
    const places = [
      [3, 7, 'number-invalid'],
      [6, 1, 'mnemonic-case'],
      [7, 1, 'mnemonic-case'],
      [8, 5, 'undefined-symbol'],
      [9, 5, 'number-invalid'],
      [11, 1, 'stop-taken-as-operand'],
    ];
    assert.equal(lignes.length, places.length);
    const attendus = places.map(([ligne, colonne, identifiant], k) => {
      assert.equal(Number(lignes[k][1]), ligne);
      assert.equal(Number(lignes[k][2]), colonne);
      return { gravite: lignes[k][3], ligne, colonne, identifiant, texte: lignes[k][4] };
    });
    await avecPage(async (page) => {
      const recus = await page.evaluate(async (octets) => {
        const recus = [];
        simulateur.ecouter('diagnostic', (d) => recus.push(d));
        await simulateur.lancer({ source: Uint8Array.from(octets), sansTouches: true }).fin;
        return recus;
      }, Array.from(fs.readFileSync(path.join(cas, 'New.asm'))));
      assert.deepEqual(recus, attendus);
    });
  });

  test('a diagnostic about no line has no place', async () => {
    await avecPage(async (page) => {
      const recus = await page.evaluate(async () => {
        const recus = [];
        simulateur.ecouter('diagnostic', (d) => recus.push(d));
        await simulateur.lancer({ source: null, sansTouches: true }).fin;
        return recus;
      });
      assert.equal(recus.length, 1);
      assert.equal(recus[0].gravite, 'error');
      assert.equal(recus[0].ligne, null);
      assert.equal(recus[0].colonne, null);
      assert.equal(recus[0].identifiant, 'source-unreadable');
    });
  });
});

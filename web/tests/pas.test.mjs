// The stepping buttons and the machine panel, held against the console
// program stepped key by key: Step, Back, Run slowly and its pause, the n
// key, and the grid of the 1000 memory words.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';

import {
  dossierAvecSource,
  exempleCommente,
  ecran,
  etatFinal,
  fluxTerminal,
  exigerNatif,
  referencePasAPas,
  texteEtape,
} from './console.mjs';
import {
  attendreAttente,
  attendreFin,
  avecPage,
  delai,
  etat,
  lancerNavigateur,
} from './navigateur.mjs';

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

// The last line of `texte` that starts with `debut`, or '' when none does.
function derniereLigne(texte, debut) {
  const lignes = texte.split('\n').filter((ligne) => ligne.startsWith(debut));
  return lignes.length > 0 ? lignes[lignes.length - 1] : '';
}

// The worked example's machine after each step, D0, IR and the memory
// words that are not zero; PC, MAR and MBR are read from the console's
// transcript: the last fetch's PC line so far, and the step's own MAR and
// MBR lines.
const machineExemple = [
  { D0: '0', IR: '', memoire: {} },
  { D0: '0', IR: '', memoire: {} },
  { D0: '10', IR: 'X', memoire: {} },
  { D0: '10', IR: 'Y', memoire: { 11: 10 }, stocke: 11 },
  { D0: '11', IR: 'Y', memoire: { 11: 10 } },
  { D0: '11', IR: 'Y', memoire: { 11: 10 } },
];

function machineAttendue(reference, k, { D0, IR, memoire, stocke = -1 }) {
  let PC = '\u2014';
  for (let i = 1; i <= k; i += 1) {
    const ligne = derniereLigne(texteEtape(reference, i), 'PC : ');
    PC = ligne !== '' ? ligne.slice('PC : '.length) : PC;
  }
  const etape = texteEtape(reference, k);
  return {
    D0,
    IR,
    PC,
    MAR: derniereLigne(etape, 'MAR '),
    MBR: derniereLigne(etape, 'MBR '),
    cellules: celluleAttendues(memoire, stocke),
  };
}

function celluleAttendues(memoire, stocke) {
  return Array.from({ length: 1000 }, (_, adresse) => {
    const valeur = memoire[adresse] ?? 0;
    return {
      adresse,
      valeur: String(valeur),
      nonNul: valeur !== 0,
      stocke: adresse === stocke,
      texte: String(valeur) + (adresse === stocke ? '\u25b6 (just stored)' : ''),
    };
  });
}

// After k steps the page is the console after k steps: its standard output,
// the terminal's text, and the machine.
function verifierPas(e, reference, k, machine) {
  const fin = k === reference.etapes.length;
  assert.deepEqual(
    Buffer.from(e.sortie),
    fin ? reference.sortie : reference.etapes[k],
    `standard output after ${k} steps`,
  );
  assert.equal(e.terminal, ecran(fluxTerminal(reference, k)), `terminal after ${k} steps`);
  assert.deepEqual(e.machine, machineAttendue(reference, k, machine), `machine after ${k} steps`);
}

describe('Step and Back', () => {
  test('after k Steps, and after Back from k + 1 to k, the page is the console after k steps', async () => {
    const n = exemple.etapes.length;
    await avecPage(navigateur, async (page) => {
      assert.ok(await page.$eval('#retour', (b) => b.disabled));
      // With no run under way, Step starts one at its first prompt.
      await page.click('#pas');
      await attendreAttente(page, 1);
      let e = await etat(page, { cellules: true });
      verifierPas(e, exemple, 0, machineExemple[0]);
      assert.ok(!e.retourPossible, 'there is no step before the first');
      for (let k = 1; k <= n; k += 1) {
        await page.click('#pas');
        await (k === n ? attendreFin(page) : attendreAttente(page, k + 1));
        e = await etat(page, { cellules: true });
        verifierPas(e, exemple, k, machineExemple[k]);
        assert.ok(e.retourPossible);
        const apresPas = e;

        await page.click('#retour');
        await attendreAttente(page, k);
        e = await etat(page, { cellules: true });
        verifierPas(e, exemple, k - 1, machineExemple[k - 1]);
        assert.equal(e.retourPossible, k > 1);

        // Step from the step before gives the same page again.
        await page.click('#pas');
        await (k === n ? attendreFin(page) : attendreAttente(page, k + 1));
        e = await etat(page, { cellules: true });
        assert.deepEqual(e, apresPas);
      }
      assert.equal(e.statut, exemple.statut);
      assert.deepEqual(Buffer.from(e.erreur), exemple.erreur);
    });
  });

  test('Back is not offered after Stop, and Step then starts afresh', async () => {
    await avecPage(navigateur, async (page) => {
      await page.click('#pas');
      await attendreAttente(page, 1);
      await page.click('#pas');
      await attendreAttente(page, 2);
      await page.click('#arreter');
      await attendreFin(page);
      let e = await etat(page, { cellules: true });
      assert.equal(e.statut, 130);
      assert.ok(!e.retourPossible);
      await page.click('#pas');
      await attendreAttente(page, 1);
      e = await etat(page, { cellules: true });
      verifierPas(e, exemple, 0, machineExemple[0]);
    });
  });
});

describe('the n key', () => {
  test('outside the terminal it is Step; in the terminal it is one key press, one step', async () => {
    await avecPage(navigateur, async (page) => {
      await page.focus('#lancer');
      await page.keyboard.press('n');
      await attendreAttente(page, 1);
      verifierPas(await etat(page, { cellules: true }), exemple, 0, machineExemple[0]);
      await page.keyboard.press('n');
      await attendreAttente(page, 2);
      verifierPas(await etat(page, { cellules: true }), exemple, 1, machineExemple[1]);

      await page.evaluate(() => simulateur.terminal.focus());
      await page.keyboard.press('n');
      // Two steps for one key would leave the run blocked at its fourth
      // wait, never its third.
      await page.waitForFunction(
        () => simulateur.courante().enAttente && simulateur.courante().attentes >= 3,
        delai,
      );
      const e = await etat(page, { cellules: true });
      assert.equal(e.attentes, 3);
      verifierPas(e, exemple, 2, machineExemple[2]);
    });
  });
});

describe('Run slowly', () => {
  test('runs to the end with the console\'s transcript', async () => {
    await avecPage(navigateur, async (page) => {
      await page.$eval('#vitesse', (curseur) => {
        curseur.value = curseur.max;
        curseur.dispatchEvent(new Event('input'));
      });
      await page.click('#lent');
      assert.equal(await page.$eval('#lent', (b) => b.textContent), 'Pause');
      await attendreFin(page);
      const e = await etat(page, { cellules: true });
      verifierPas(e, exemple, exemple.etapes.length, machineExemple[machineExemple.length - 1]);
      assert.equal(e.statut, exemple.statut);
      assert.equal(e.attentes, exemple.etapes.length);
      assert.equal(e.boutonLent, 'Run slowly');
    });
  });

  test('Pause gives no key press until Resume; Step while paused takes one step', async () => {
    await avecPage(navigateur, async (page) => {
      // A clock of the test's own: the slow run's key presses are due only
      // when the test rings it. Each key press given to the run is counted.
      await page.evaluate(() => {
        window.reveils = [];
        window.sonner = () => {
          const dus = window.reveils.splice(0);
          for (const reveil of dus) {
            reveil.rappel();
          }
          return dus.length;
        };
        simulateur.horloge = {
          attendre: (ms, rappel) => {
            const reveil = { rappel };
            window.reveils.push(reveil);
            return reveil;
          },
          annuler: (reveil) => {
            const i = window.reveils.indexOf(reveil);
            if (i >= 0) {
              window.reveils.splice(i, 1);
            }
          },
        };
        document.getElementById('lent').click();
        const e = simulateur.courante();
        window.touches = 0;
        const touche = e.touche.bind(e);
        e.touche = () => {
          window.touches += 1;
          touche();
        };
      });
      const touches = () => page.evaluate(() => window.touches);
      const sonner = () => page.evaluate(() => window.sonner());

      await attendreAttente(page, 1);
      await page.waitForFunction(() => window.reveils.length > 0, delai);
      await sonner();
      await attendreAttente(page, 2);
      assert.equal(await touches(), 1);

      await page.click('#lent');
      let e = await etat(page, { cellules: true });
      assert.equal(e.boutonLent, 'Resume');
      // Whatever the clock had pending is rung: a paused run takes no key.
      await sonner();
      e = await etat(page, { cellules: true });
      assert.equal(await touches(), 1);
      assert.ok(e.enAttente);
      assert.equal(e.attentes, 2);
      verifierPas(e, exemple, 1, machineExemple[1]);

      await page.click('#pas');
      await attendreAttente(page, 3);
      await sonner();
      e = await etat(page, { cellules: true });
      assert.equal(await touches(), 2);
      assert.equal(e.attentes, 3);
      assert.equal(e.boutonLent, 'Resume');
      verifierPas(e, exemple, 2, machineExemple[2]);

      await page.click('#lent');
      assert.equal((await etat(page, { cellules: true })).boutonLent, 'Pause');
      for (let k = 3; k <= exemple.etapes.length; k += 1) {
        await page.waitForFunction(() => window.reveils.length > 0, delai);
        await sonner();
        await (k === exemple.etapes.length ? attendreFin(page) : attendreAttente(page, k + 1));
      }
      e = await etat(page, { cellules: true });
      assert.equal(await touches(), exemple.etapes.length);
      verifierPas(e, exemple, exemple.etapes.length, machineExemple[machineExemple.length - 1]);
      assert.equal(e.boutonLent, 'Run slowly');
    });
  });
});

describe('the memory grid', () => {
  test('shows the 1000 words under their addresses, the words not zero and the word just stored marked', async () => {
    // Words at the grid's corners and row ends; the last store is a zero.
    const source =
      'DIRECTIVES\nA VAR 0\nB VAR 9\nC VAR 10\nD VAR 999\nMAIN ORG 0\nPROG\n' +
      'SET #-7\nSTA A\nSET #123\nSTA C\nSET #32767\nSTA D\nSET #0\nSTA B\nSTOP 0\n';
    const dossier = dossierAvecSource(source);
    try {
      const final = etatFinal(dossier);
      assert.deepEqual(final.memory, { 0: -7, 10: 123, 999: 32767 });
      await avecPage(navigateur, async (page) => {
        // After STA D, the seventh step.
        await page.evaluate((texte) => {
          simulateur.lancer({ source: new TextEncoder().encode(texte), touchesEnAvance: 7 });
        }, source);
        await attendreAttente(page, 8);
        let e = await etat(page, { cellules: true });
        assert.deepEqual(e.machine.cellules, celluleAttendues(final.memory, 999));
        assert.ok(
          await page.$eval('#grilleMemoire', (grille) => {
            const cadre = grille.getBoundingClientRect();
            const cellule = grille.querySelector('td.stocke').getBoundingClientRect();
            return cellule.top >= cadre.top && cellule.bottom <= cadre.bottom;
          }),
          'the grid is scrolled to the word just stored',
        );
        assert.equal(
          await page.$eval('#resumeMemoire', (p) => p.textContent),
          '3 words are not zero. Word 999 was just stored.',
        );
        // After STA B: a zero stored is marked, and not as a word not zero.
        await page.click('#pas');
        await attendreAttente(page, 9);
        await page.click('#pas');
        await attendreAttente(page, 10);
        e = await etat(page, { cellules: true });
        assert.deepEqual(e.machine.cellules, celluleAttendues(final.memory, 9));
        assert.equal(e.machine.D0, String(final.D0));
        assert.equal(e.machine.IR, final.IR);
        await page.click('#pas');
        await attendreFin(page);
        e = await etat(page, { cellules: true });
        assert.deepEqual(e.machine.cellules, celluleAttendues(final.memory, -1));
      });
    } finally {
      fs.rmSync(dossier, { recursive: true, force: true });
    }
  });
});

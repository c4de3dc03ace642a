// Run to the cursor and the breakpoints, on a generated program of 1,000
// lines whose STA step spans two lines and after whose STOP two lines are
// never read: the stops, their messages, the breakpoints moved by an edit,
// kept across a reload and left out of a share link, and axe-core's rules
// with all of it on the page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { consoleJusquAuBout, dossierAvecSource, exigerNatif } from './console.mjs';
import {
  attendreAttente,
  attendreStatut,
  avecPage,
  delai,
  horlogesDuTest,
  lancerNavigateur,
  sonner,
  violationsAxe,
} from './navigateur.mjs';

let navigateur;
let fermerNavigateur;

before(async () => {
  exigerNatif();
  ({ navigateur, fermer: fermerNavigateur } = await lancerNavigateur());
});

after(async () => {
  await fermerNavigateur?.();
});

// The program, and the line where each of its steps starts (step k at
// debuts[k - 1]): the header on line 5, ADD 1 on each line to 997 but for
// STA on line 500 whose operand is on line 501, STOP on line 998, then two
// lines that the program never reads.
const lignes = ['DIRECTIVES', 'X VAR 10', 'Y VAR 11', 'MAIN ORG 100', 'PROG'];
const debuts = [5];
for (let n = 6; n <= 997; n += 1) {
  lignes.push(n === 500 ? 'STA' : n === 501 ? 'Y' : 'ADD 1');
  if (n !== 501) {
    debuts.push(n);
  }
}
lignes.push('STOP 0', 'AFTER THE', 'END');
debuts.push(998);
const programme = lignes.join('\n') + '\n';
const pasDeLaLigne = (ligne) => debuts.indexOf(ligne) + 1;

function mettreTexte(page, texte) {
  return page.evaluate((texte) => {
    const vue = simulateur.editeur.vue;
    vue.dispatch({ changes: { from: 0, to: vue.state.doc.length, insert: texte } });
  }, texte);
}

function curseur(page, ligne) {
  return page.evaluate((ligne) => simulateur.editeur.allerA(ligne), ligne);
}

const message = (page) => page.$eval('#messageEditeur', (p) => p.textContent);
const points = (page) => page.evaluate(() => simulateur.editeur.pointsArret());

// Clicks the number of `ligne` in the editor's gutter, brought into view.
async function cliquerNumero(page, ligne) {
  await curseur(page, ligne);
  const numero = await page.waitForFunction(
    (ligne) =>
      Array.from(document.querySelectorAll('.cm-lineNumbers .cm-gutterElement')).find(
        (e) => e.textContent === String(ligne),
      ),
    delai,
    ligne,
  );
  await numero.click();
}

// Waits until the current run waits before step `pas` (its `pas`th wait).
async function attendreAvant(page, pas) {
  await attendreAttente(page, pas);
  return page.evaluate(() => ({
    raison: simulateur.courante().raison,
    marquee: simulateur.editeur.ligneMarquee(),
  }));
}

// Rings the slow run's clocks, each wake-up as it falls due, until the run
// has paused (its button says Resume) and waits.
async function jouerJusquALArret(page) {
  for (;;) {
    const etat = await page.waitForFunction(
      () => {
        if (document.getElementById('lent').textContent === 'Resume' && simulateur.courante().enAttente) {
          return 'arret';
        }
        return window.touchesDues.length + window.transfertsDus.length > 0 ? 'du' : false;
      },
      delai,
    );
    if ((await etat.jsonValue()) === 'arret') {
      return;
    }
    await sonner(page, 'transfertsDus');
    await sonner(page, 'touchesDues');
  }
}

describe('run to the cursor', () => {
  test('stops before the first step from the cursor line, on in the same run or back in a fresh one, and says when there is none', async () => {
    await avecPage(navigateur, async (page) => {
      await mettreTexte(page, programme);
      await curseur(page, 300);
      await page.click('#jusquAuCurseur');
      let arret = await attendreAvant(page, pasDeLaLigne(300));
      assert.deepEqual(arret, { raison: 'cible', marquee: 299 });
      assert.equal(await message(page), 'Stopped before step 296, on line 300, the first from the cursor’s line.');
      await page.evaluate(() => {
        window.premiere = simulateur.courante();
      });

      // Line 501 holds the operand of the step of line 500: the next step
      // that starts there or below is that of line 502, in the same run.
      await curseur(page, 501);
      await page.click('#jusquAuCurseur');
      arret = await attendreAvant(page, pasDeLaLigne(502));
      assert.deepEqual(arret, { raison: 'cible', marquee: 500 });
      assert.ok(await page.evaluate(() => simulateur.courante() === window.premiere));

      // Above the run's step: a fresh run goes there.
      await curseur(page, 100);
      await page.click('#jusquAuCurseur');
      arret = await attendreAvant(page, pasDeLaLigne(100));
      assert.deepEqual(arret, { raison: 'cible', marquee: 99 });
      assert.ok(await page.evaluate(() => simulateur.courante() !== window.premiere));

      // Past the last step: nothing runs, and the run stays where it was.
      await page.evaluate(() => {
        window.seconde = simulateur.courante();
      });
      await curseur(page, 999);
      await page.click('#jusquAuCurseur');
      assert.equal(await message(page), 'No step starts on line 999 or below: nothing runs.');
      assert.deepEqual(
        await page.evaluate(() => [simulateur.courante() === window.seconde, simulateur.courante().attentes]),
        [true, pasDeLaLigne(100)],
      );
    });
  });
});

describe('breakpoints', () => {
  test('set by a click on a line number or F9 where a step starts, moved to a step\'s first line, refused elsewhere; Run to the end stops before each and goes on', async () => {
    await avecPage(navigateur, async (page) => {
      await mettreTexte(page, programme);
      await cliquerNumero(page, 300);
      assert.deepEqual(await points(page), [300]);
      assert.equal(await message(page), 'Breakpoint set on line 300.');
      // Shown in the gutter by a symbol, beside its line's number.
      assert.equal(
        await page.evaluate(() => {
          const marque = document.querySelector('.cm-points .cm-gutterElement:not([style*="visibility"]) span');
          return marque?.textContent;
        }),
        '\u25cf',
      );
      await cliquerNumero(page, 501);
      assert.deepEqual(await points(page), [300, 500]);
      assert.equal(await message(page), 'Line 501 is inside the step that starts on line 500: the breakpoint is set there.');
      for (const [ligne, attendus, texte] of [
        [2, [300, 500], 'No step stands on line 2: a breakpoint goes where a step starts.'],
        [999, [300, 500], 'No step stands on line 999: a breakpoint goes where a step starts.'],
        [700, [300, 500, 700], 'Breakpoint set on line 700.'],
        [700, [300, 500], 'Breakpoint cleared on line 700.'],
      ]) {
        await curseur(page, ligne);
        await page.keyboard.press('F9');
        assert.deepEqual(await points(page), attendus, `F9 on line ${ligne}`);
        assert.equal(await message(page), texte);
      }

      await page.click('#jusquAuBout');
      let arret = await attendreAvant(page, pasDeLaLigne(300));
      assert.deepEqual(arret, { raison: 'point', marquee: 299 });
      assert.equal(await message(page), 'Stopped at the breakpoint of line 300, before step 296.');
      assert.deepEqual(await violationsAxe(page), []);
      await page.click('#jusquAuBout');
      arret = await attendreAvant(page, pasDeLaLigne(500));
      assert.deepEqual(arret, { raison: 'point', marquee: 499 });
      await page.click('#jusquAuBout');
      await attendreStatut(page);
      const e = await page.evaluate(() => ({
        statut: simulateur.courante().statut,
        sortie: Array.from(simulateur.courante().sortie.contenu()),
      }));
      const reference = consoleJusquAuBout(dossierAvecSource(programme));
      assert.equal(e.statut, reference.statut);
      assert.deepEqual(Buffer.from(e.sortie), reference.sortie);
    });
  });

  test('Run slowly pauses before a breakpoint\'s step and Resume runs it', async () => {
    await avecPage(navigateur, async (page) => {
      await mettreTexte(page, programme);
      await cliquerNumero(page, 8);
      await cliquerNumero(page, 10);
      // The slow run's keys and transfers are due when the test rings them.
      await horlogesDuTest(page);
      await page.click('#lent');
      await jouerJusquALArret(page);
      assert.equal(await page.evaluate(() => simulateur.courante().attentes), pasDeLaLigne(8));
      assert.equal(await message(page), 'Stopped at the breakpoint of line 8, before step 4.');
      await page.click('#lent');
      await jouerJusquALArret(page);
      assert.equal(await page.evaluate(() => simulateur.courante().attentes), pasDeLaLigne(10));
      assert.equal(await page.$eval('#lent', (b) => b.textContent), 'Resume');
      assert.equal(await message(page), 'Stopped at the breakpoint of line 10, before step 6.');
    });
  });

  test('an edit above a breakpoint moves it; they come back after a reload, and a share link holds none', async () => {
    const contexte = await navigateur.createBrowserContext();
    try {
      await avecPage(
        navigateur,
        async (page) => {
          await mettreTexte(page, programme);
          await cliquerNumero(page, 300);
          await cliquerNumero(page, 8);
          // A directive line inserted after line 3, and one removed below.
          await page.evaluate(() => {
            const vue = simulateur.editeur.vue;
            const doc = vue.state.doc;
            vue.dispatch({
              changes: [
                { from: doc.line(4).from, insert: 'Z VAR 12\n' },
                { from: doc.line(200).from, to: doc.line(201).from },
              ],
            });
          });
          assert.deepEqual(await points(page), [9, 300]);
          await page.click('#jusquAuBout');
          assert.equal((await attendreAvant(page, 4)).raison, 'point');
          await page.click('#jusquAuBout');
          assert.equal((await attendreAvant(page, 295)).raison, 'point');
          assert.equal(await message(page), 'Stopped at the breakpoint of line 300, before step 295.');

          await page.reload();
          await page.waitForFunction(() => window.simulateur !== undefined, delai);
          assert.deepEqual(await points(page), [9, 300]);
          const texte = await page.evaluate(() => simulateur.editeur.texte());

          await page.click('#partager');
          await page.waitForFunction(() => location.hash.startsWith('#source='), delai);
          const lien = await page.evaluate(() => location.href);
          assert.equal(
            new URL(lien).hash,
            '#source=' + Buffer.from(texte).toString('base64url'),
            'the link holds the program\'s bytes alone',
          );
          await avecPage(
            navigateur,
            async (autre) => {
              assert.equal(await autre.evaluate(() => simulateur.editeur.texte()), texte);
              assert.deepEqual(await points(autre), []);
            },
            { url: lien },
          );
        },
        { contexte },
      );
    } finally {
      await contexte.close();
    }
  });
});

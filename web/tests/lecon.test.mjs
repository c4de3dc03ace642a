// The learning view's controls and layout: Run slowly's play of a step's
// transfers and its pause, a run to the end drawn once and its last step's
// lines, the drawing at 200% zoom and on a phone, Next transfer from the
// keyboard.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import {
  consoleJusquAuBout,
  dossierAvecSource,
  exempleCommente,
  exigerNatif,
} from './console.mjs';
import {
  attendreAttente,
  attendreFin,
  avecPage,
  horlogesDuTest,
  lancer,
  lancerNavigateur,
  sonner,
} from './navigateur.mjs';
import { exempleCommenteAttendu, instantane } from './dessin.mjs';

const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

let navigateur;
let fermerNavigateur;

before(async () => {
  exigerNatif();
  ({ navigateur, fermer: fermerNavigateur } = await lancerNavigateur());
});

after(async () => {
  await fermerNavigateur?.();
});

describe('Run slowly and a run to the end', () => {
  test('Run slowly plays the transfers of each step, announcing only its summary; Pause shows the step whole', async () => {
    await avecPage(navigateur, async (page) => {
      await horlogesDuTest(page);
      await page.click('#lent');
      await attendreAttente(page, 1);
      await sonner(page, 'touchesDues');
      await attendreAttente(page, 2);
      await sonner(page, 'touchesDues');
      await attendreAttente(page, 3);
      // LDA X: eight lines and the load of D0, one tick each, then the
      // whole step again.
      const annonce = () => page.$eval('#annonceTransfert', (p) => p.textContent);
      assert.equal(await annonce(), 'Step 2: LDA X at 101; D0 now holds 10.');
      const vus = [];
      while ((await sonner(page, 'transfertsDus')) > 0) {
        vus.push(await instantane(page));
        assert.equal(await annonce(), 'Step 2: LDA X at 101; D0 now holds 10.');
      }
      assert.deepEqual(vus, [...exempleCommenteAttendu[1], ` |  |  | PC=101 MAR=MAR <- 101 MBR=MBR <- LDA X IR=X D0=10 M=`]);
      // The next step's play, paused midway: the step shows whole.
      await sonner(page, 'touchesDues');
      await attendreAttente(page, 4);
      for (let i = 0; i < 3; i += 1) {
        await sonner(page, 'transfertsDus');
      }
      assert.match(await instantane(page), /^phase FETCH/);
      await page.click('#lent');
      assert.equal(
        await instantane(page),
        ` |  |  | PC=102 MAR=MAR <- 10 MBR=MBR <- D0 IR=Y D0=10 M=word 11 \u2190 10`,
      );
      assert.equal(await sonner(page, 'transfertsDus'), 0);
      assert.equal(await page.$eval('#transfert', (b) => b.disabled), false);
    });
  });

  test('a run to the end is drawn once, at its end, and Next transfer then goes through its last step', async () => {
    await avecPage(navigateur, async (page) => {
      await page.evaluate(() => {
        window.vuesMontrees = 0;
        simulateur.ecouter('vue', () => {
          window.vuesMontrees += 1;
        });
      });
      await page.click('#jusquAuBout');
      await attendreFin(page);
      assert.equal(await page.evaluate(() => window.vuesMontrees), 1);
      assert.equal(
        await instantane(page),
        ` |  |  | PC=104 MAR=MAR <- 104 MBR= IR=Y D0=11 M=`,
      );
      const vus = [];
      while (!(await page.$eval('#transfert', (b) => b.disabled))) {
        await page.click('#transfert');
        vus.push(await instantane(page));
      }
      assert.deepEqual(vus, exempleCommenteAttendu.at(-1));
    });
  });

  test('a long run to the end, its output posted in many batches, shows its last step\'s own lines', async () => {
    const generation = spawnSync('python3', [path.join(racine, 'bench', 'generer.py'), '30000', '10'], {
      maxBuffer: 1 << 26,
    });
    const dossier = dossierAvecSource(generation.stdout);
    try {
      const sortie = consoleJusquAuBout(dossier).sortie.toString('utf8');
      const derniere = sortie.slice(sortie.lastIndexOf('\n\nphase FETCH')).split('\n').slice(0, -1);
      await avecPage(navigateur, async (page) => {
        await lancer(page, generation.stdout, { sansTouches: true });
        await attendreFin(page);
        const bulles = [];
        while (!(await page.$eval('#transfert', (b) => b.disabled))) {
          await page.click('#transfert');
          bulles.push((await instantane(page)).split(' | ')[0]);
        }
        assert.deepEqual(bulles, derniere);
      });
    } finally {
      fs.rmSync(dossier, { recursive: true, force: true });
    }
  });
});

describe('at a projector and on a phone', () => {
  const ecrans = [
    ['at 200% zoom on a 1366x900 screen', { width: 683, height: 450, deviceScaleFactor: 2 }],
    ['on a 390 px phone', { width: 390, height: 844, isMobile: true, hasTouch: true }],
  ];
  for (const [nom, taille] of ecrans) {
    test(`${nom}: nothing scrolls sideways, the drawing fits, its texts in their boxes and legible`, async () => {
      await avecPage(
        navigateur,
        async (page) => {
          // STA Y's write, its drawing at its widest.
          await lancer(page, fs.readFileSync(path.join(exempleCommente, 'New.asm')), {
            touchesEnAvance: 2,
          });
          await attendreAttente(page, 3);
          for (let i = 0; i < 11; i += 1) {
            await page.click('#transfert');
          }
          const m = await page.evaluate(() => {
            const dessin = document.getElementById('dessinChemin');
            const cadre = dessin.getBoundingClientRect();
            const vue = dessin.viewBox.baseVal;
            const textes = Array.from(dessin.querySelectorAll('text')).filter(
              (t) => t.getBBox().width > 0,
            );
            const dehors = (b, r) =>
              b.x < r.x - 0.5 || b.y < r.y - 0.5 || b.x + b.width > r.x + r.width + 0.5 ||
              b.y + b.height > r.y + r.height + 0.5;
            const horsDessin = textes.filter((t) => dehors(t.getBBox(), vue)).map((t) => t.textContent);
            const horsBoite = Array.from(dessin.querySelectorAll('.boite')).flatMap((g) => {
              const r = g.querySelector('rect').getBBox();
              return Array.from(g.querySelectorAll('text'))
                .filter((t) => t.getBBox().width > 0 && dehors(t.getBBox(), r))
                .map((t) => t.textContent);
            });
            const echelle = cadre.width / vue.width;
            const plusPetit = Math.min(...textes.map((t) => parseFloat(getComputedStyle(t).fontSize) * echelle));
            const machine = document.getElementById('machine').getBoundingClientRect();
            const barre = Array.from(document.querySelectorAll('.barre:has(#arreter) button'), (b) =>
              b.getBoundingClientRect(),
            );
            return {
              largeurPage: document.scrollingElement.scrollWidth,
              largeurFenetre: innerWidth,
              dessin: [cadre.left, cadre.right],
              machine: [machine.left, machine.right],
              boutons: barre.map((r) => [r.left, r.right]),
              horsDessin,
              horsBoite,
              plusPetit,
              bulle: dessin.querySelector('.bulle').textContent,
            };
          });
          assert.ok(m.largeurPage <= m.largeurFenetre, `the page is ${m.largeurPage} px wide`);
          assert.ok(m.machine[0] >= 0 && m.machine[1] <= m.largeurFenetre, `the machine at ${m.machine}`);
          assert.ok(m.dessin[0] >= m.machine[0] && m.dessin[1] <= m.machine[1], `the drawing at ${m.dessin}`);
          for (const [gauche, droite] of m.boutons) {
            assert.ok(gauche >= 0 && droite <= m.largeurFenetre, `a run button at ${gauche}, ${droite}`);
          }
          assert.deepEqual(m.horsDessin, []);
          assert.deepEqual(m.horsBoite, []);
          assert.ok(m.plusPetit >= 10, `the smallest text of the drawing is ${m.plusPetit} px`);
          assert.equal(m.bulle, '(not printed)');
        },
        { taille },
      );
    });
  }
});

test('Next transfer is reached by Tab after Step, shows its ring, and Space presses it', async () => {
  await avecPage(navigateur, async (page) => {
    await lancer(page, fs.readFileSync(path.join(exempleCommente, 'New.asm')), { touchesEnAvance: 2 });
    await attendreAttente(page, 3);
    await page.focus('#pas');
    await page.keyboard.press('Tab');
    const anneau = await page.evaluate(() => {
      const actif = document.activeElement;
      const style = getComputedStyle(actif);
      return { id: actif.id, trait: style.outlineStyle, largeur: parseFloat(style.outlineWidth) };
    });
    assert.deepEqual(anneau, { id: 'transfert', trait: 'solid', largeur: 3 });
    await page.keyboard.press('Space');
    await page.keyboard.press('Space');
    assert.equal(await page.$eval('#numeroTransfert', (p) => p.textContent), 'Transfer 2 of 9');
  });
});

test('a step of a long operand: its values and its sentences show the operand\'s start', async () => {
  const operande = 'A'.repeat(40000);
  const debut = `${'A'.repeat(39)}\u2026`;
  await avecPage(navigateur, async (page) => {
    await lancer(page, `DIRECTIVES\nX VAR 1\nMAIN ORG 7\nPROG\nLDA ${operande}\nSTOP 0\n`, {
      touchesEnAvance: 2,
    });
    await attendreAttente(page, 3);
    const montre = () =>
      page.evaluate(() => {
        const texte = (id) => document.getElementById(id).textContent;
        return {
          IR: texte('ir'),
          titreIR: document.getElementById('ir').parentElement.querySelector('title')?.textContent,
          phrase: texte('phraseTransfert'),
          bulle: document.querySelector('#dessinChemin .bulle').textContent,
        };
      });
    let m = await montre();
    assert.equal(m.IR, `${'A'.repeat(15)}\u2026`);
    assert.equal(m.titreIR, operande);
    assert.equal(m.phrase, `Step 2: LDA ${debut} at 8; D0 now holds 0.`);
    for (let i = 0; i < 8; i += 1) {
      await page.click('#transfert');
    }
    m = await montre();
    assert.equal(m.bulle, `IR <-  LDA ${'A'.repeat(18)}\u2026`);
    assert.equal(
      m.phrase,
      `The instruction is copied from MBR into the instruction register IR, which keeps its operand, ${debut}.`,
    );
  });
});

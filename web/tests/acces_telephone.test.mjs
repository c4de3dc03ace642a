// The page on a phone: no sideways scrolling, the terminal as wide as the
// screen at any width, and the run buttons in view.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { bureau, casDiagnostics, focus, pagesDeTest, telephone } from './acces.mjs';
import { consoleJusquAuBout, ecran, exempleCommente } from './console.mjs';
import { attendreAttente, attendreStatut, delai, lancer } from './navigateur.mjs';

const avecPage = pagesDeTest();

describe('on a phone', () => {
  // Whether the page scrolls sideways, and where the terminal is.
  function mesures(page) {
    return page.evaluate(async () => {
      await simulateur.terminalAJour();
      const hote = document.getElementById('terminal').getBoundingClientRect();
      const t = simulateur.terminal;
      const ecran = t.element.querySelector('.xterm-screen').getBoundingClientRect();
      return {
        largeurFenetre: innerWidth,
        largeurPage: document.scrollingElement.scrollWidth,
        hote: { gauche: hote.left, droite: hote.right },
        ecran: { gauche: ecran.left, droite: ecran.right },
        colonnes: t.cols,
      };
    });
  }

  test('the page does not scroll sideways, and the terminal fits the width, its long lines wrapped', async () => {
    await avecPage(async (page) => {
      let m = await mesures(page);
      assert.equal(m.largeurFenetre, telephone.width);
      assert.ok(m.largeurPage <= m.largeurFenetre, `the page is ${m.largeurPage} px wide`);
      assert.ok(m.colonnes < 80);
      assert.ok(m.hote.gauche >= 0 && m.hote.droite <= m.largeurFenetre);
      assert.ok(m.ecran.gauche >= m.hote.gauche && m.ecran.droite <= m.hote.droite);

      await lancer(page, fs.readFileSync(path.join(casDiagnostics, 'New.asm')), { sansTouches: true });
      await attendreStatut(page);
      m = await mesures(page);
      assert.ok(m.largeurPage <= m.largeurFenetre, `the page is ${m.largeurPage} px wide`);
      const attendu = ecran(consoleJusquAuBout(casDiagnostics, { fusion: true }).sortie.toString('utf8'));
      assert.ok(attendu.split('\n').some((ligne) => ligne.length > m.colonnes));
      const { texte, enveloppees } = await page.evaluate(() => {
        const tampon = simulateur.terminal.buffer.active;
        let enveloppees = 0;
        for (let y = 0; y < tampon.length; y += 1) {
          enveloppees += tampon.getLine(y).isWrapped ? 1 : 0;
        }
        return { texte: simulateur.texteTerminal(), enveloppees };
      });
      assert.ok(enveloppees > 0, 'the long lines wrap');
      assert.equal(texte, attendu);
    }, telephone);
  });

  test('a narrower window gives the terminal fewer columns, and the run writes and erases its prompts at the new width', async () => {
    await avecPage(async (page) => {
      const avant = (await mesures(page)).colonnes;
      await lancer(page, fs.readFileSync(path.join(exempleCommente, 'New.asm')), { sansTouches: false });
      await attendreAttente(page, 1);
      // Narrower than the prompt: each prompt from now on wraps over two
      // rows, and only a run that knows it erases both.
      await page.setViewport({ ...telephone, width: 240 });
      await page.waitForFunction((avant) => simulateur.terminal.cols < avant, delai, avant);
      const m = await mesures(page);
      assert.ok(m.colonnes < 'Press any key to continue . . .'.length);
      assert.ok(m.largeurPage <= m.largeurFenetre);
      let attentes = 1;
      while (await page.evaluate(() => simulateur.courante().statut === null)) {
        await page.evaluate(() => simulateur.terminal.input('x', true));
        attentes += 1;
        await page.waitForFunction(
          (n) => {
            const e = simulateur.courante();
            return e.statut !== null || (e.attentes === n && e.enAttente);
          },
          delai,
          attentes,
        );
      }
      const texte = await page.evaluate(async () => {
        await simulateur.terminalAJour();
        return simulateur.texteTerminal();
      });
      assert.equal(texte, ecran(consoleJusquAuBout(exempleCommente, { fusion: true }).sortie.toString('utf8')));
    }, telephone);
  });

  test('a window widened while the terminal is out of view gives it back its 80 columns, all in its frame, once it shows', async () => {
    await avecPage(async (page) => {
      assert.equal((await mesures(page)).colonnes, 80);
      // Whether the terminal's screen is in view, as the browser tells an
      // observer of it (after xterm's own), and how many times the terminal
      // had been drawn when it came back into view.
      await page.evaluate(() => {
        const t = simulateur.terminal;
        window.vue = { enVue: null, dessins: 0, dessinsAuRetour: null };
        t.onRender(() => {
          vue.dessins += 1;
        });
        new IntersectionObserver((entrees) => {
          const enVue = entrees[entrees.length - 1].isIntersecting;
          if (enVue && vue.enVue === false) {
            vue.dessinsAuRetour = vue.dessins;
          }
          vue.enVue = enVue;
        }).observe(t.element.querySelector('.xterm-screen'));
      });
      // A window one pixel high, the terminal out of view, then narrowed to
      // a phone's width: the terminal takes fewer columns while out of view.
      await page.setViewport({ ...bureau, height: 1 });
      await page.waitForFunction(() => vue.enVue === false, delai);
      await page.setViewport({ width: telephone.width, height: 1 });
      await page.waitForFunction(() => simulateur.terminal.cols < 80, delai);
      await page.setViewport(bureau);
      await page.waitForFunction(
        () => vue.dessinsAuRetour !== null && vue.dessins > vue.dessinsAuRetour,
        delai,
      );
      const m = await mesures(page);
      assert.equal(m.colonnes, 80);
      assert.ok(
        m.ecran.gauche >= m.hote.gauche && m.ecran.droite <= m.hote.droite,
        `the terminal's frame spans ${m.hote.gauche} to ${m.hote.droite} px, its screen ${m.ecran.gauche} to ${m.ecran.droite} px`,
      );
    }, bureau);
  });

  test('while a run waits, every run button is on screen, over the terminal\'s last row as at either end of the page', async () => {
    await avecPage(async (page) => {
      // The bar holds whatever buttons the page gives it: one more too.
      await page.evaluate(() => {
        const bouton = document.createElement('button');
        bouton.id = 'encoreUn';
        bouton.textContent = 'One more button';
        document.getElementById('arreter').before(bouton);
      });
      // A tap starts the run without raising the on-screen keyboard: the
      // terminal is brought into view, not focused.
      await page.tap('#lancer');
      await attendreAttente(page, 1);
      assert.notEqual(await focus(page), 'terminal');
      for (let k = 1; k <= 3; k += 1) {
        await page.evaluate(() => simulateur.terminal.input('x', true));
        await attendreAttente(page, k + 1);
      }
      await page.evaluate(() => simulateur.terminalAJour());
      // The bar's buttons, each on screen and uncovered, and whether the
      // terminal's cursor row, the last step's prompt, shows uncovered.
      const enVue = () =>
        page.evaluate(() => {
          const devant = (element, x, y) =>
            y >= 0 &&
            y < innerHeight &&
            x >= 0 &&
            x < innerWidth &&
            element.contains(document.elementFromPoint(x, y));
          const barre = document.getElementById('arreter').parentElement;
          const boutons = Array.from(barre.querySelectorAll('button'), (bouton) => {
            const r = bouton.getBoundingClientRect();
            const centre = devant(bouton, r.left + r.width / 2, r.top + r.height / 2);
            return [bouton.id, r.top >= 0 && r.bottom <= innerHeight && centre];
          });
          const t = simulateur.terminal;
          const ecran = t.element.querySelector('.xterm-screen').getBoundingClientRect();
          const hauteur = ecran.height / t.rows;
          const y = ecran.top + (t.buffer.active.cursorY + 0.5) * hauteur;
          return { boutons, curseur: devant(t.element, ecran.left + 4, y) };
        });
      const tousVisibles = (boutons) => boutons.map(([id]) => [id, true]);

      let vue = await enVue();
      assert.ok(vue.boutons.some(([id]) => id === 'encoreUn'));
      assert.ok(vue.curseur, 'the run brought the terminal into view');
      assert.deepEqual(vue.boutons, tousVisibles(vue.boutons));
      for (const defilement of ['haut', 'curseur', 'bas']) {
        await page.evaluate((defilement) => {
          const t = simulateur.terminal;
          const ecran = t.element.querySelector('.xterm-screen').getBoundingClientRect();
          const bas = ecran.top + ((t.buffer.active.cursorY + 1) * ecran.height) / t.rows;
          const cibles = {
            haut: 0,
            curseur: scrollY + bas - innerHeight,
            bas: document.scrollingElement.scrollHeight,
          };
          scrollTo(0, cibles[defilement]);
        }, defilement);
        vue = await enVue();
        assert.deepEqual(vue.boutons, tousVisibles(vue.boutons), `scrolled to ${defilement}`);
        if (defilement === 'curseur') {
          assert.ok(vue.curseur, 'the last row shows');
        }
      }
    }, telephone);
  });
});

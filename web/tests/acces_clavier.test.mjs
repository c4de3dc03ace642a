// The page from the keyboard alone: the focus leaves the terminal, and
// every control is reached and shows its ring.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { focus, pagesDeTest } from './acces.mjs';
import { attendreAttente, attendreStatut, delai } from './navigateur.mjs';

const avecPage = pagesDeTest();

async function tab(page, arriere = false) {
  if (arriere) {
    await page.keyboard.down('Shift');
  }
  await page.keyboard.press('Tab');
  if (arriere) {
    await page.keyboard.up('Shift');
  }
}

describe('the keyboard', () => {
  test('Tab and Shift+Tab leave the terminal and take no step; any other key, Escape too, is a step', async () => {
    await avecPage(async (page) => {
      await page.click('#lancer');
      await attendreAttente(page, 1);
      assert.equal(await focus(page), 'terminal');
      for (const arriere of [false, true]) {
        await page.focus('.xterm-helper-textarea');
        await tab(page, arriere);
        assert.notEqual(await focus(page), 'terminal', arriere ? 'Shift+Tab' : 'Tab');
      }
      await page.focus('.xterm-helper-textarea');
      await page.keyboard.press('Escape');
      // Once the run waits again, every key pressed so far has been taken:
      // Escape alone makes it the second wait, Tab and Shift+Tab as steps
      // would have made it the fourth.
      await page.waitForFunction(() => {
        const e = simulateur.courante();
        return e.attentes >= 2 && e.enAttente;
      }, delai);
      assert.equal(await page.evaluate(() => simulateur.courante().attentes), 2);
    });
  });

  test('Tab reaches every control and Shift+Tab reaches them back, each with a visible ring; Enter and Space press a button', async () => {
    await avecPage(async (page) => {
      // A run waits: Stop and Save are enabled, the terminal takes keys.
      await page.click('#lancer');
      await attendreAttente(page, 1);
      const controles = await page.evaluate(() =>
        Array.from(
          document.querySelectorAll('button, select, textarea, input, a[href], [tabindex]'),
          (e) => (e === simulateur.terminal.textarea ? 'terminal' : e),
        )
          .filter(
            (e) => e === 'terminal' || (!e.disabled && e.tabIndex >= 0 && e.checkVisibility()),
          )
          .map((e) => (e === 'terminal' ? e : e.id)),
      );
      assert.ok(controles.includes('arreter') && controles.includes('terminal'));
      // The ring of the control that has the focus: its own outline, or
      // that of the element around it that shows it (the terminal's).
      const anneau = () =>
        page.evaluate(() => {
          for (let e = document.activeElement; e !== null; e = e.parentElement) {
            const style = getComputedStyle(e);
            if (style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2) {
              return true;
            }
          }
          return false;
        });
      for (const arriere of [false, true]) {
        await page.evaluate(() => document.activeElement.blur());
        const atteints = [];
        for (let i = 0; i < 3 * controles.length && atteints.length < controles.length; i += 1) {
          await tab(page, arriere);
          const atteint = await focus(page);
          if (controles.includes(atteint) && !atteints.includes(atteint)) {
            assert.ok(await anneau(), `the ring of ${atteint}`);
            atteints.push(atteint);
          }
        }
        // The order of the page, from wherever the focus was before.
        const ordre = arriere ? [...controles].reverse() : controles;
        const debut = ordre.indexOf(atteints[0]);
        assert.deepEqual(atteints, [...ordre.slice(debut), ...ordre.slice(0, debut)]);
      }
      // Stop by Space, then Run again by Enter: the keys reach the terminal.
      await page.focus('#arreter');
      await page.keyboard.press('Space');
      await attendreStatut(page);
      assert.equal(await page.evaluate(() => simulateur.courante().statut), 130);
      await page.focus('#lancer');
      await page.keyboard.press('Enter');
      await attendreAttente(page, 1);
      assert.equal(await focus(page), 'terminal');
      await page.keyboard.press('x');
      await attendreAttente(page, 2);
    });
  });
});

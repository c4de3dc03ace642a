// What the tests of the page for everyone share: the two screens, a run
// that gives warnings and an error, a browser for the file's tests, and the
// waits and looks at the terminal and the focus.
import { after, before } from 'node:test';
import path from 'node:path';

import { dossierCas, exigerNatif } from './console.mjs';
import { avecPage as avecPageDe, delai, lancerNavigateur } from './navigateur.mjs';

export const telephone = { width: 390, height: 844, isMobile: true, hasTouch: true };
export const bureau = { width: 1400, height: 900 };
// A run that gives warnings and then a fatal diagnostic; its lines are
// longer than a phone's terminal is wide.
export const casDiagnostics = path.join(dossierCas, 'fatal_avec_avertissements_independants');

// Starts a browser before the file's tests and closes it after them; gives
// the function that runs `corps` on a fresh page of it, at the desktop's
// size unless `taille` is given.
export function pagesDeTest() {
  let navigateur;
  let fermerNavigateur;

  before(async () => {
    exigerNatif();
    ({ navigateur, fermer: fermerNavigateur } = await lancerNavigateur());
  });

  after(async () => {
    await fermerNavigateur?.();
  });

  return (corps, taille = bureau) => avecPageDe(navigateur, corps, { taille });
}

// Waits until the terminal shows what has been written to it: its rows on
// the page hold the text of the rows of its buffer in view, and the frame
// that holds them has been drawn.
export async function rendu(page) {
  await page.evaluate(() => simulateur.terminalAJour());
  await page.waitForFunction(() => {
    const t = simulateur.terminal;
    const tampon = t.buffer.active;
    const rangees = t.element.querySelectorAll('.xterm-rows > div');
    return Array.from(rangees).every((rangee, y) => {
      const ligne = tampon.getLine(tampon.viewportY + y);
      return rangee.textContent.trimEnd() === ligne.translateToString(true).trimEnd();
    });
  }, delai);
  await page.evaluate(
    () => new Promise((fini) => requestAnimationFrame(() => requestAnimationFrame(fini))),
  );
}

// What has the focus: the terminal, or the control's id.
export function focus(page) {
  return page.evaluate(() => {
    const actif = document.activeElement;
    return actif === simulateur.terminal.textarea ? 'terminal' : actif.id || actif.tagName;
  });
}

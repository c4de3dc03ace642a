// The page on any screen: underscores show, and every colour of the
// terminal reaches WCAG AA.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { bureau, casDiagnostics, pagesDeTest, rendu } from './acces.mjs';
import { attendreStatut, lancer } from './navigateur.mjs';

// The contrast ratio of two colours as CSS gives them ("#rrggbb" or
// "rgb(r, g, b)"), after WCAG 2.
function contraste(a, b) {
  const luminance = (couleur) => {
    const composantes = couleur.startsWith('#')
      ? [1, 3, 5].map((i) => parseInt(couleur.slice(i, i + 2), 16))
      : couleur.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
    const [r, g, v] = composantes.map((c) => {
      const s = c / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * v;
  };
  const [clair, sombre] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (clair + 0.05) / (sombre + 0.05);
}

const avecPage = pagesDeTest();

describe('legible on any screen', () => {
  // A directive's symbol with an underscore, as the listing shows it.
  const source = 'DIRECTIVES\nTOTAL_A VAR 5\nM ORG 10\nPROG\nLDA TOTAL_A\nSTOP 0\n';
  for (const rapport of [1, 2]) {
    test(`underscores show at a device pixel ratio of ${rapport}`, async () => {
      await avecPage(async (page) => {
        await lancer(page, Buffer.from(source), { sansTouches: true });
        await attendreStatut(page);
        await rendu(page);
        // The cells of the underscore of TOTAL_A and of the space after it,
        // in the page's pixels.
        const cellules = await page.evaluate(async () => {
          await simulateur.terminalAJour();
          const t = simulateur.terminal;
          const tampon = t.buffer.active;
          const ecran = t.element.querySelector('.xterm-screen').getBoundingClientRect();
          const largeur = ecran.width / t.cols;
          const hauteur = ecran.height / t.rows;
          for (let y = 0; y < t.rows; y += 1) {
            const x = tampon.getLine(tampon.viewportY + y).translateToString().indexOf('TOTAL_A');
            if (x >= 0) {
              const cellule = (colonne) => ({
                x: ecran.left + colonne * largeur,
                y: ecran.top + y * hauteur,
                width: largeur,
                height: hauteur,
              });
              return { souligne: cellule(x + 5), espace: cellule(x + 7) };
            }
          }
          return null;
        });
        assert.notEqual(cellules, null, 'TOTAL_A shows');
        // The lit pixels of a cell, by row of pixels from its top. The
        // capture is of the window as it shows: one beyond it has Chromium
        // resize the page for the time of the capture, the terminal too.
        const allumes = async (cellule) => {
          const image = await page.screenshot({
            clip: cellule,
            encoding: 'base64',
            captureBeyondViewport: false,
          });
          return page.evaluate(async (image) => {
            const reponse = await fetch(`data:image/png;base64,${image}`);
            const bitmap = await createImageBitmap(await reponse.blob());
            const toile = new OffscreenCanvas(bitmap.width, bitmap.height);
            const contexte = toile.getContext('2d');
            contexte.drawImage(bitmap, 0, 0);
            const { data } = contexte.getImageData(0, 0, bitmap.width, bitmap.height);
            const parRangee = new Array(bitmap.height).fill(0);
            for (let i = 0; i < data.length; i += 4) {
              if (data[i] + data[i + 1] + data[i + 2] > 3 * 128) {
                parRangee[Math.floor(i / 4 / bitmap.width)] += 1;
              }
            }
            return parRangee;
          }, image);
        };
        const somme = (rangees) => rangees.reduce((a, b) => a + b, 0);
        const souligne = await allumes(cellules.souligne);
        assert.equal(somme(await allumes(cellules.espace)), 0, 'a space lights nothing');
        assert.ok(somme(souligne) > 0, `the underscore shows: ${souligne}`);
        const moitie = souligne.length / 2;
        assert.equal(somme(souligne.slice(0, moitie)), 0, 'the underscore is low in its cell');
      }, { ...bureau, deviceScaleFactor: rapport });
    });
  }

  test('the terminal\'s colours, standard error\'s red among them, reach 4.5:1 against its background', async () => {
    await avecPage(async (page) => {
      await lancer(page, fs.readFileSync(path.join(casDiagnostics, 'New.asm')), { sansTouches: true });
      await attendreStatut(page);
      await rendu(page);
      const { theme, fond, hote, rouge } = await page.evaluate(async () => {
        await simulateur.terminalAJour();
        const t = simulateur.terminal;
        // The colour that a cell of standard error shows in.
        const tampon = t.buffer.active;
        let rouge = null;
        for (let y = 0; y < t.rows && rouge === null; y += 1) {
          const ligne = tampon.getLine(tampon.viewportY + y);
          const cellule = ligne.getCell(0);
          if (cellule.getChars() !== '' && cellule.isFgPalette() && cellule.getFgColor() === 1) {
            const rangee = t.element.querySelectorAll('.xterm-rows > div')[y];
            rouge = getComputedStyle(rangee.querySelector('span')).color;
          }
        }
        return {
          theme: t.options.theme,
          fond: getComputedStyle(t.element.querySelector('.xterm-viewport')).backgroundColor,
          hote: getComputedStyle(document.getElementById('terminal')).backgroundColor,
          rouge,
        };
      });
      const palette = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
      const vives = palette.map((c) => 'bright' + c[0].toUpperCase() + c.slice(1));
      const couleurs = ['foreground', ...palette, ...vives];
      for (const nom of couleurs) {
        assert.ok(contraste(theme[nom], theme.background) >= 4.5, `${nom} ${theme[nom]}`);
      }
      assert.ok(contraste(theme.selectionForeground, theme.selectionBackground) >= 4.5);
      assert.equal(contraste(fond, theme.background), 1, 'the terminal shows its background');
      assert.equal(contraste(hote, theme.background), 1, 'and so does the frame around it');
      assert.notEqual(rouge, null, 'standard error shows');
      assert.equal(contraste(rouge, theme.red), 1, `standard error shows in the theme's red, ${rouge}`);
      assert.ok(contraste(rouge, fond) >= 4.5);
    });
  });
});

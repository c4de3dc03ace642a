// The page for everyone: from the keyboard alone (the focus leaves the
// terminal, every control is reached and shows its ring), for a screen
// reader (axe-core finds nothing), on a phone (no sideways scrolling, the
// terminal as wide as the screen, the run buttons in view) and on any
// screen (underscores show, every colour reaches WCAG AA).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { consoleJusquAuBout, dossierCas, ecran, exempleCommente, exigerNatif } from './console.mjs';
import {
  attendreAttente,
  attendreStatut,
  avecPage as avecPageDe,
  delai,
  lancer,
  lancerNavigateur,
  violationsAxe,
} from './navigateur.mjs';

const telephone = { width: 390, height: 844, isMobile: true, hasTouch: true };
const bureau = { width: 1400, height: 900 };
// A run that gives warnings and then a fatal diagnostic; its lines are
// longer than a phone's terminal is wide.
const casDiagnostics = path.join(dossierCas, 'fatal_avec_avertissements_independants');

// Waits until the terminal shows what has been written to it: its rows on
// the page hold the text of the rows of its buffer in view, and the frame
// that holds them has been drawn.
async function rendu(page) {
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
function focus(page) {
  return page.evaluate(() => {
    const actif = document.activeElement;
    return actif === simulateur.terminal.textarea ? 'terminal' : actif.id || actif.tagName;
  });
}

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

let navigateur;
let fermerNavigateur;

before(async () => {
  exigerNatif();
  ({ navigateur, fermer: fermerNavigateur } = await lancerNavigateur());
});

after(async () => {
  await fermerNavigateur?.();
});

// A fresh page at the desktop's size unless `taille` is given.
function avecPage(corps, taille = bureau) {
  return avecPageDe(navigateur, corps, { taille });
}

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

describe('axe-core finds no violation', () => {
  const etats = {
    'at load': async () => {},
    'while a run waits for a key': async (page) => {
      await page.click('#lancer');
      await attendreAttente(page, 1);
      await page.keyboard.type('xx');
      await attendreAttente(page, 3);
    },
    'in the middle of a step\'s transfers': async (page) => {
      await page.click('#lancer');
      await attendreAttente(page, 1);
      await page.keyboard.type('xxx');
      await attendreAttente(page, 4);
      for (let i = 0; i < 11; i += 1) {
        await page.click('#transfert');
      }
    },
    'after a run with warnings and a diagnostic': async (page) => {
      await lancer(page, fs.readFileSync(path.join(casDiagnostics, 'New.asm')), { sansTouches: true });
      await attendreStatut(page);
    },
  };
  for (const [ecranNom, taille] of [['on a desktop', bureau], ['on a phone', telephone]]) {
    for (const [nom, preparer] of Object.entries(etats)) {
      test(`${nom}, ${ecranNom}`, async () => {
        await avecPage(async (page) => {
          await preparer(page);
          await rendu(page);
          assert.deepEqual(await violationsAxe(page), []);
        }, taille);
      });
    }
  }
});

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

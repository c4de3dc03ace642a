// The editor during a run: the line of the step just run, and the
// diagnostics that take the editor to their line.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';

import { consoleJusquAuBout, dossierCas, exigerNatif } from './console.mjs';
import { jusquAuBout, ouvrirFichier, texteEditeur } from './edition.mjs';
import { avecPage, delai, lancerNavigateur, remplacerTexte } from './navigateur.mjs';

let navigateur;
let fermerNavigateur;

before(async () => {
  exigerNatif();
  ({ navigateur, fermer: fermerNavigateur } = await lancerNavigateur());
});

after(async () => {
  await fermerNavigateur?.();
});

describe('the editor during a run', () => {
  // The line marked as the step just run, as the editor holds it and as it
  // shows: the line element with aria-current, and its number.
  async function marque(page) {
    // The editor draws what its state holds at its next frame.
    await page.waitForFunction(() => {
      const n = document.querySelectorAll('#editeur [aria-current]').length;
      return n === (simulateur.editeur.ligneMarquee() === null ? 0 : 1);
    }, delai);
    return page.evaluate(() => {
      const elements = document.querySelectorAll('#editeur [aria-current]');
      const vue = simulateur.editeur.vue;
      return {
        ligne: simulateur.editeur.ligneMarquee(),
        affichees: Array.from(elements, (e) => [
          e.getAttribute('aria-current'),
          vue.state.doc.lineAt(vue.posAtDOM(e)).number,
          e.textContent,
        ]),
      };
    });
  }

  test('the line of the step just run is marked, aria-current="step", and follows the steps', async () => {
    // The worked example: nothing before the first key, then PROG (line 5),
    // LDA X, STA Y, DUMP Y and STOP 0 (line 9).
    const lignes = [null, 5, 6, 7, 8, 9];
    await avecPage(navigateur, async (page) => {
      const texte = (await texteEditeur(page)).split('\n');
      await page.click('#lancer');
      for (let k = 0; k < lignes.length; k += 1) {
        await page.waitForFunction(
          (k) => {
            const e = simulateur.courante();
            return e.statut !== null || (e.attentes === k + 1 && e.enAttente);
          },
          delai,
          k,
        );
        const attendu = lignes[k];
        assert.deepEqual(await marque(page), {
          ligne: attendu,
          affichees: attendu === null ? [] : [['step', attendu, texte[attendu - 1]]],
        });
        await page.keyboard.press('x');
      }
      await page.waitForFunction(() => simulateur.courante().statut !== null, delai);
      assert.equal((await marque(page)).ligne, 9);
      // A new run starts with no line marked.
      await page.click('#lancer');
      await page.waitForFunction(() => simulateur.courante().enAttente, delai);
      assert.deepEqual(await marque(page), { ligne: null, affichees: [] });
    });
  });

  test('a long program scrolls to the marked line, so that it shows', async () => {
    // No directive section: PROG is only echoed, and the entries are the
    // 400 ADD, then SET on line 402 and STOP.
    const texte = 'PROG\n' + 'ADD 1\n'.repeat(400) + 'SET #3\nSTOP 0\n';
    await avecPage(navigateur, async (page) => {
      await remplacerTexte(page, texte);
      await page.click('#lancer');
      await page.keyboard.type('x'.repeat(401));
      await page.waitForFunction(() => {
        const e = simulateur.courante();
        return e.attentes === 402 && e.enAttente;
      }, delai);
      const m = await marque(page);
      assert.equal(m.ligne, 402);
      assert.deepEqual(m.affichees, [['step', 402, 'SET #3']]);
    });
  });

  // The diagnostics of the console's standard error about the source: each
  // first line, about a place in the compilers' form (New.asm:LINE:COLUMN,
  // the column left out when unknown), or about the source as a whole after
  // the program's name and the severity. The lines before the words of the
  // case's are ASCII, so that an excerpt's caret stands under the column.
  function diagnosticsConsole(erreur) {
    const lignes = erreur.toString('utf8').split('\n');
    const records = [];
    lignes.forEach((ligne, i) => {
      const place = /^New\.asm:(\d+)(?::(\d+))?: (error|warning): (.*)$/.exec(ligne);
      const source = /^simulateur: (error|warning): New\.asm: (.*)$/.exec(ligne);
      if (place) {
        const colonne = place[2] ? Number(place[2]) : null;
        const caret = /^ +\| ( *)\^/.exec(lignes[i + 2] ?? '');
        assert.equal(caret ? caret[1].length + 1 : null, colonne, ligne);
        records.push({
          gravite: place[3],
          ligne: Number(place[1]),
          colonne,
          identifiant: null,
          texte: place[4],
        });
      } else if (source) {
        records.push({
          gravite: source[1],
          ligne: null,
          colonne: null,
          identifiant: null,
          texte: source[2],
        });
      }
    });
    return records;
  }

  test('the run\'s diagnostics are listed, and a click on one takes the cursor to its line and column', async () => {
    const cas = 'utf16le_mot_accentue';
    const attendu = diagnosticsConsole(consoleJusquAuBout(path.join(dossierCas, cas)).erreur);
    assert.equal(attendu.length, 2);
    await avecPage(navigateur, async (page) => {
      await ouvrirFichier(page, path.join(dossierCas, cas, 'New.asm'));
      await jusquAuBout(page);
      const elements = await page.$$eval('#diagnostics li', (lis) =>
        lis.map((li) => [li.className, li.textContent, li.querySelector('button') !== null]),
      );
      assert.deepEqual(elements, [
        ['avertissement', `warning: ${attendu[0].texte}`, false],
        ['avertissement', `line 9: warning: ${attendu[1].texte}`, true],
      ]);
      assert.ok(await page.$eval('#listeDiagnostics', (s) => !s.hidden));
      await page.click('#diagnostics button');
      const curseur = await page.evaluate(() => {
        const vue = simulateur.editeur.vue;
        const position = vue.state.selection.main.head;
        const ligne = vue.state.doc.lineAt(position);
        return { ligne: ligne.number, colonne: position - ligne.from + 1, focus: vue.hasFocus };
      });
      assert.deepEqual(curseur, { ligne: 9, colonne: attendu[1].colonne, focus: true });
      assert.equal(attendu[1].colonne, 6);

      // The next run's list starts empty.
      await remplacerTexte(page, 'PROG\nSTOP 0\n');
      await jusquAuBout(page);
      assert.deepEqual(await page.$$('#diagnostics li'), []);
      assert.ok(await page.$eval('#listeDiagnostics', (s) => s.hidden));
    });
  });
});

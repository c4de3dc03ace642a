// The table of the steps: its rows after Step and Back, held to the machine
// panel and the marked line at each step; the last 10,000 steps of a longer
// run to the end; and the exact bytes of its CSV file (the byte-order mark,
// CR LF, RFC 4180's quotes and the guard against formulas), with axe-core's
// rules on the full table and no sideways scroll on a phone.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { exempleCommente, exigerNatif } from './console.mjs';
import {
  attendreAttente,
  attendreFin,
  avecPage,
  delai,
  lancer,
  lancerNavigateur,
  telechargements,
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

// The table's rows as they show, each its cells' texts, and which rows are
// marked as the current step.
function table(page) {
  return page.evaluate(() => {
    const rangees = Array.from(document.querySelectorAll('#corpsPas tr:not(.espace)'));
    return {
      cellules: rangees.map((tr) => Array.from(tr.children, (c) => c.textContent)),
      marquees: rangees.flatMap((tr, i) =>
        tr.getAttribute('aria-current') === 'step' && tr.classList.contains('courant') ? [i] : [],
      ),
    };
  });
}

// What the machine panel and the editor show of the step just run, as the
// table's row gives it: its line, PC, MAR, MBR, IR and D0.
function panneau(page) {
  return page.evaluate(() => {
    const texte = (id) => document.getElementById(id).textContent;
    const sans = (t, nom) => (t.startsWith(nom) ? t.slice(nom.length) : t);
    return {
      ligne: String(simulateur.editeur.ligneMarquee()),
      MAR: sans(texte('mar'), 'MAR '),
      MBR: sans(texte('mbr'), 'MBR '),
      IR: texte('ir'),
      D0: texte('d0'),
    };
  });
}

function colonnes([, ligne, , , MAR, MBR, IR, D0]) {
  return { ligne, MAR, MBR, IR, D0 };
}

describe('the table of the steps', () => {
  test('a row per step after each Step, the last marked, as the panel shows it; Back takes the last off', async () => {
    const source = fs.readFileSync(path.join(exempleCommente, 'New.asm'));
    const instructions = ['PROG', 'LDA X', 'STA Y', 'DUMP Y', 'STOP 0'];
    await avecPage(navigateur, async (page) => {
      await page.evaluate((texte) => {
        const vue = simulateur.editeur.vue;
        vue.dispatch({ changes: { from: 0, to: vue.state.doc.length, insert: texte } });
      }, source.toString());
      await page.click('#pas');
      await attendreAttente(page, 1);
      assert.deepEqual(await table(page), { cellules: [], marquees: [] });
      const vues = [];
      for (let k = 1; k <= 3; k += 1) {
        await page.click('#pas');
        await attendreAttente(page, k + 1);
        const t = await table(page);
        assert.deepEqual(t.cellules.map((c) => c[0]), Array.from({ length: k }, (_, i) => String(i + 1)));
        assert.deepEqual(t.cellules.map((c) => c[3]), instructions.slice(0, k));
        assert.deepEqual(t.marquees, [k - 1]);
        assert.deepEqual(colonnes(t.cellules[k - 1]), await panneau(page), `step ${k}`);
        vues.push(t.cellules);
      }
      // The STA step wrote word 11, with 10.
      assert.deepEqual(vues[2][2].slice(8), ['11', '10']);
      await page.click('#retour');
      await attendreAttente(page, 3);
      assert.deepEqual(await table(page), { cellules: vues[1], marquees: [1] });
      assert.deepEqual(colonnes(vues[1][1]), await panneau(page));
    });
  });

  test('a run to the end of 10,050 steps leaves the last 10,000, and says so; the region scrolls over all of them', async () => {
    const source = `DIRECTIVES\nMAIN ORG 0\nPROG\n${'ADD 1\n'.repeat(10048)}STOP 0\n`;
    await avecPage(navigateur, async (page) => {
      await lancer(page, source, { sansTouches: true });
      await attendreFin(page);
      await page.waitForFunction(() => simulateur.tablePas.rangees().length > 0, delai);
      const vue = () =>
        page.evaluate(() => {
          const rangees = Array.from(document.querySelectorAll('#corpsPas tr:not(.espace)'));
          return {
            numeros: rangees.map((tr) => tr.firstChild.textContent),
            marquees: rangees.filter((tr) => tr.getAttribute('aria-current') === 'step').length,
          };
        });
      const r = await page.evaluate(() => ({
        gardees: simulateur.tablePas.rangees().map((r) => r.numero),
        lignes: document.getElementById('tablePas').getAttribute('aria-rowcount'),
        resume: document.getElementById('resumePas').textContent,
      }));
      assert.deepEqual(r, {
        gardees: Array.from({ length: 10000 }, (_, i) => 51 + i),
        lignes: '10001',
        resume: 'Steps 51 to 10,050 of 10,050: the table keeps the last 10,000.',
      });
      // The region shows the end, the step just run marked.
      let v = await vue();
      assert.equal(v.numeros[v.numeros.length - 1], '10050');
      assert.equal(v.marquees, 1);
      assert.ok(v.numeros.length < 200, 'only the rows in sight and a few more are drawn');
      assert.deepEqual(await violationsAxe(page), []);
      // Scrolled to its top, it shows the first row kept.
      await page.$eval('#grillePas', (g) => {
        g.scrollTop = 0;
      });
      await page.waitForFunction(
        () => document.querySelector('#corpsPas tr:not(.espace)')?.firstChild.textContent === '51',
        delai,
      );
      v = await vue();
      assert.equal(v.marquees, 0);
    });
  });

  test('Save the steps gives the CSV: a BOM, CR LF, quotes where RFC 4180 needs them, formulas guarded', async () => {
    const source =
      'DIRECTIVES\nA,B VAR 10\nMAIN ORG 100\nPROG\nLDA A,B\nSET "q"\nSET =1+1\nSET @x\nSTA\nA,B\nDUMP A,B\nSTOP 0\n';
    const attendu = [
      'Step,Line,PC,Instruction,MAR,MBR,IR,D0,Word stored,Value stored',
      '1,4,,PROG,,,,0,,',
      '2,5,101,"LDA A,B",<- 101,"<- LDA A,B","A,B",10,,',
      '3,6,102,"SET ""q""",<- 102,"<- SET ""q""","""q""",0,,',
      "4,7,103,SET =1+1,<- 103,<- SET =1+1,'=1+1,1,,",
      "5,8,104,SET @x,<- 104,<- SET @x,'@x,0,,",
      '6,9,105,"STA A,B",<- 0,<- D0,"A,B",0,10,0',
      "7,11,106,\"DUMP A,B\",<- 106,'-> 10,\"A,B\",10,,",
      '8,12,107,STOP 0,<- 107,,"A,B",10,,',
    ];
    await avecPage(navigateur, async (page) => {
      await lancer(page, source, { sansTouches: true });
      await attendreFin(page);
      await page.waitForFunction(() => !document.getElementById('enregistrerPas').disabled, delai);
      const t = await telechargements(page);
      try {
        const { nom, octets } = await t.prendre(() => page.click('#enregistrerPas'));
        assert.equal(nom, 'pas.csv');
        assert.deepEqual(
          octets,
          Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(attendu.join('\r\n') + '\r\n')]),
        );
      } finally {
        t.fermer();
      }
    });
  });

  test('the table fits a phone\'s width, the page does not scroll sideways, and axe-core finds nothing', async () => {
    await avecPage(
      navigateur,
      async (page) => {
        await lancer(page, 'DIRECTIVES\nA_LONG_SYMBOL_NAME_THAT_GOES_ON VAR 10\nMAIN ORG 100\nPROG\nLDA A_LONG_SYMBOL_NAME_THAT_GOES_ON\nSTOP 0\n', {
          sansTouches: true,
        });
        await attendreFin(page);
        await page.waitForFunction(() => document.querySelectorAll('#corpsPas tr:not(.espace)').length === 3, delai);
        assert.ok(
          await page.evaluate(
            () =>
              document.documentElement.scrollWidth <= document.documentElement.clientWidth &&
              document.getElementById('grillePas').scrollWidth <=
                document.getElementById('grillePas').clientWidth,
          ),
        );
        assert.deepEqual(await violationsAxe(page), []);
      },
      { taille: { width: 390, height: 844, isMobile: true, hasTouch: true } },
    );
  });
});

// The drawing of the machine and its sentences, held against real runs: the
// lines that each step of the examples and the end-to-end cases prints, as
// the console prints them, each taken by an entry of the table, every entry
// reached by some step, every sentence there in both languages; the worked
// example walked transfer by transfer, its marks and values after each
// line, its summaries and the live region; a program of every instruction.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { entrees } from '../chemin_donnees.js';
import { transfertsDuPas } from '../transferts.js';
import {
  consoleJusquAuBout,
  dossierAvecSource,
  etatFinal,
  dossierCas,
  dossierExemples,
  exempleCommente,
  exigerNatif,
  referencePasAPas,
  texteEtape,
} from './console.mjs';
import {
  attendreAttente,
  avecPage,
  etat,
  lancer,
  lancerNavigateur,
} from './navigateur.mjs';
import { exempleCommenteAttendu, instantane, parcourirPas, toutesInstructions } from './dessin.mjs';

let navigateur;
let fermerNavigateur;

before(async () => {
  exigerNatif();
  ({ navigateur, fermer: fermerNavigateur } = await lancerNavigateur());
});

after(async () => {
  await fermerNavigateur?.();
});

// The folders of the examples and of the end-to-end cases whose program
// runs steps in the console.
function dossiersQuiRoulent() {
  const dossiers = [];
  for (const parent of [dossierExemples, dossierCas]) {
    for (const nom of fs.readdirSync(parent).sort()) {
      const source = path.join(parent, nom, 'New.asm');
      if (!fs.existsSync(source) || !fs.statSync(source).isFile() || fs.statSync(source).size > 4096) {
        continue;
      }
      const { sortie } = consoleJusquAuBout(path.join(parent, nom));
      if (sortie.includes('phase FETCH') || sortie.includes('STOP => FINISHED')) {
        dossiers.push(path.join(parent, nom));
      }
    }
  }
  return dossiers;
}

// Each view that the page hands its parts during a run of `source`,
// stepped one key at each wait, without its memory words, and the
// sentences of its transfers and its summary in English and in French.
function vuesDe(page, source) {
  return page.evaluate(async (octets) => {
    if (window.collecte === undefined) {
      simulateur.ecouter('vue', (vue) => {
        window.collecte.push({ ...vue, memoire: undefined });
        const e = simulateur.courante();
        if (e.enAttente) {
          e.touche();
        }
      });
    }
    window.collecte = [];
    const e = simulateur.lancer({ source: Uint8Array.from(octets) });
    await e.fin;
    const vues = window.collecte.filter((v) => v.etapes > 0);
    const phrases = {};
    for (const langue of ['en', 'fr']) {
      simulateur.langue.choisir(langue);
      phrases[langue] = vues.map((v) => simulateur.lecon.phrases(v));
    }
    simulateur.langue.choisir('en');
    return { vues, phrases };
  }, Array.from(source));
}

describe('the table of what the machine prints', () => {
  test('takes every line that a step of the examples and the cases prints, and each of its entries is reached', async () => {
    const atteintes = new Set();
    const fixture = dossierAvecSource(toutesInstructions);
    await avecPage(navigateur, async (page) => {
      for (const dossier of [fixture, ...dossiersQuiRoulent()]) {
        const reference = referencePasAPas(dossier);
        const { vues, phrases } = await vuesDe(page, fs.readFileSync(path.join(dossier, 'New.asm')));
        vues.forEach((vue, i) => {
          const nom = `${path.basename(dossier)}, step ${vue.etapes}`;
          assert.equal(vue.lignes, texteEtape(reference, vue.etapes), `the lines of ${nom}`);
          const { liste } = transfertsDuPas(vue);
          const imprimees = liste.filter((x) => x.ligne !== null).map((x) => x.ligne);
          assert.deepEqual(imprimees, vue.lignes.split('\n').slice(0, -1), nom);
          for (const x of liste) {
            assert.notEqual(x.entree.id, 'autre', `${nom}: ${JSON.stringify(x.ligne)}`);
            atteintes.add(x.entree.id);
          }
          // Every sentence is there, in both languages (their typography is
          // the catalogue's, which langue.test.mjs holds).
          const toutes = (p) => [...p.transferts.map((x) => x.phrase), p.resume];
          const francaises = toutes(phrases.fr[i]);
          toutes(phrases.en[i]).forEach((anglaise, j) => {
            for (const phrase of [anglaise, francaises[j]]) {
              assert.ok(phrase.length > 0 && !/\{\d\}|undefined|NaN/.test(phrase), `${nom}: ${phrase}`);
            }
            assert.notEqual(francaises[j], anglaise, `${nom}: ${anglaise}`);
          });
        });
      }
    });
    fs.rmSync(fixture, { recursive: true, force: true });
    const manquantes = entrees.map((e) => e.id).filter((id) => !atteintes.has(id));
    assert.deepEqual(manquantes, [], 'entries that no step reaches');
  });
});

describe('the drawing, transfer by transfer', () => {
  test('the worked example: the marks and the values after each line, and the sentence of each', async () => {
    const reference = referencePasAPas(exempleCommente);
    await avecPage(navigateur, async (page) => {
      await page.click('#pas');
      await attendreAttente(page, 1);
      for (let k = 1; k <= exempleCommenteAttendu.length; k += 1) {
        const fin = k === exempleCommenteAttendu.length;
        const { vus, phrases } = await parcourirPas(page, k, fin);
        assert.deepEqual(vus, exempleCommenteAttendu[k - 1], `step ${k}`);
        const lignes = texteEtape(reference, k).split('\n').slice(0, -1);
        assert.deepEqual(
          vus.map((v) => v.split(' | ')[0]).filter((b) => b !== '(not printed)'),
          lignes.map((l) => (l === '' ? '' : l)),
        );
        for (const [phrase, annonce] of phrases) {
          assert.equal(annonce, phrase);
          assert.ok(phrase.length > 20, phrase);
        }
      }
      assert.equal(
        await page.$eval('#phraseTransfert', (p) => p.textContent),
        'STOP ends the program: the output says that it has finished.',
      );
    });
  });

  test('after a step, the drawing shows it whole, unmarked, and one summary is announced', async () => {
    await avecPage(navigateur, async (page) => {
      await page.click('#pas');
      await attendreAttente(page, 1);
      for (const k of [1, 2, 3]) {
        await page.click('#pas');
        await attendreAttente(page, k + 1);
      }
      assert.equal(
        await instantane(page),
        ` |  |  | PC=102 MAR=MAR <- 10 MBR=MBR <- D0 IR=Y D0=10 M=word 11 \u2190 10`,
      );
      const annonce = await page.$eval('#annonceTransfert', (p) => p.textContent);
      assert.equal(annonce, 'Step 3: STA Y at 102 stored D0, 10, into word 11.');
      assert.equal(await page.$eval('#phraseTransfert', (p) => p.textContent), annonce);
      assert.equal(await page.$eval('#annonceTransfert', (p) => p.getAttribute('role')), 'status');
      // In French, the summary and a transfer's sentence.
      await page.select('#langue', 'fr');
      assert.equal(
        await page.$eval('#phraseTransfert', (p) => p.textContent),
        '\u00c9tape 3\u00a0: STA Y en 102 a rang\u00e9 D0, 10, dans le mot 11.',
      );
      await page.focus('#transfert');
      for (let i = 0; i < 5; i += 1) {
        await page.keyboard.press('Enter');
      }
      assert.equal(
        await page.$eval('#annonceTransfert', (p) => p.textContent),
        "L'adresse de la prochaine instruction, 102, est copi\u00e9e de PC dans le registre d'adresse m\u00e9moire MAR.",
      );
      assert.equal(await page.$eval('#numeroTransfert', (p) => p.textContent), 'Transfert 5 sur 14');
    });
  });
});

describe('a program of every instruction', () => {
  test('each line on its path as printed, each effect not printed dashed and labelled so, the end as the console\'s', async () => {
    const dossier = dossierAvecSource(toutesInstructions);
    try {
      const reference = referencePasAPas(dossier);
      const final = etatFinal(dossier);
      const etapes = reference.etapes.length;
      await avecPage(navigateur, async (page) => {
        await lancer(page, toutesInstructions);
        await attendreAttente(page, 1);
        const parPas = [];
        for (let k = 1; k <= etapes; k += 1) {
          const { vus } = await parcourirPas(page, k, k === etapes);
          parPas.push(vus);
          const lignes = texteEtape(reference, k).split('\n').slice(0, -1);
          const imprimees = vus.filter((v) => !v.startsWith('(not printed)'));
          assert.deepEqual(
            imprimees.map((v) => v.split(' | ')[0]),
            lignes,
            `step ${k}`,
          );
          for (const v of vus.filter((x) => x.startsWith('(not printed)'))) {
            const [, chemins, boites] = v.split(' | ');
            for (const marque of [...chemins.split(','), ...boites.split(',')].filter(Boolean)) {
              assert.ok(marque.endsWith('*'), `step ${k}: ${v}`);
            }
          }
        }
        const valeurs = (k, i) => parPas[k - 1].at(i).split(' | ')[3];
        // ADD 3 after SET #5: the adder's sum, not printed.
        assert.equal(parPas[2].at(-1).split(' | ').slice(1, 3).join(' | '),
          'programme-additionneur*,additionneur-D0* | additionneur*,D0*');
        assert.match(valeurs(3, -1), /D0=8 /);
        // ADD 40000 after SET #70000: the sum wraps, not printed.
        assert.match(parPas[11].at(-1), /^\(not printed\) \| programme-additionneur\*,additionneur-D0\* .* D0=-21072 /);
        // STA D, D defined twice: both words written.
        assert.match(valeurs(7, 10), /M=word 30 \u2190 20; word 31 \u2190 20$/);
        // STA L, 65547 wider than 16 bits: word 11.
        assert.match(valeurs(9, 10), /M=word 11 \u2190 31$/);
        // SET #70000 keeps the low 16 bits.
        assert.match(parPas[10].at(-1), /^D0 <-4464 \| IR-additionneur,additionneur-D0 /);
        const fin = await etat(page);
        assert.equal(fin.machine.D0, String(final.D0));
        assert.equal(fin.machine.IR, final.IR);
      });
    } finally {
      fs.rmSync(dossier, { recursive: true, force: true });
    }
  });
});

// The drawing of the machine and its sentences, held against real runs: the
// lines that each step of the examples and the end-to-end cases prints, as
// the console prints them, each taken by an entry of the table, every entry
// reached by some step, every sentence there in both languages; the worked
// example walked transfer by transfer, its marks and values after each
// line; a program of every instruction; Next transfer, Run slowly's play
// and the live region.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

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
  attendreFin,
  avecPage,
  etat,
  lancer,
  lancerNavigateur,
} from './navigateur.mjs';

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

// A program of every instruction, with a symbol defined twice and one
// whose number is wider than 16 bits, that SET, ADD, LDA and STA read.
const toutesInstructions =
  'DIRECTIVES\nA VAR 7\nB VAR 20\nD VAR 30\nD VAR 31\nL VAR 65547\nMAIN ORG 0\nPROG\n' +
  'SET #5\nADD 3\nSTA B\nLDA A\nDUMP B\nSTA D\nLDA D\nSTA L\nLDA L\nSET #70000\nADD 40000\n' +
  'STOP 0\n';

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

// The drawing as it shows: the line written on the marked path, the marked
// paths and boxes (* for an effect not printed) and the values.
function instantane(page) {
  return page.evaluate(() => {
    const svg = document.getElementById('dessinChemin');
    const marques = (selecteur, attribut) =>
      Array.from(
        svg.querySelectorAll(selecteur),
        (g) => g.dataset[attribut] + (g.classList.contains('nonImprime') ? '*' : ''),
      ).join(',');
    const bulle = svg.querySelector('.bulle');
    const texte = (id) => document.getElementById(id).textContent;
    return [
      bulle.getAttribute('visibility') === 'hidden' ? '' : bulle.textContent,
      marques('.chemin.marque', 'chemin'),
      marques('.boite.marquee', 'boite'),
      `PC=${texte('pc')} MAR=${texte('mar')} MBR=${texte('mbr')} IR=${texte('ir')} D0=${texte('d0')} M=${texte('motEcrit')}`,
    ].join(' | ');
  });
}

// The fetch phase of a step at `pc`, the step found with `avant` the values
// of PC, IR and D0: the drawing after each of its five lines.
function fetch(pc, [PC, IR, D0]) {
  const v = (p, mar) => `PC=${p} MAR=${mar} MBR= IR=${IR} D0=${D0} M=`;
  return [
    ` |  |  | ${v(PC, '')}`,
    ` |  |  | ${v(PC, '')}`,
    `phase FETCH |  | phase | ${v(PC, '')}`,
    `PC : ${pc} |  | PC | ${v(pc, '')}`,
    `MAR <- ${pc} | PC-MAR | MAR | ${v(pc, `MAR <- ${pc}`)}`,
  ];
}

const mar = (pc) => `MAR=MAR <- ${pc}`;
const exempleCommenteAttendu = [
  ['(not printed) |  | programme* | PC=\u2014 MAR= MBR= IR= D0=0 M='],
  [
    ...fetch(101, ['\u2014', '', 0]),
    `Lecture Memoire | MAR-programme | programme | PC=101 ${mar(101)} MBR= IR= D0=0 M=`,
    `MBR <- LDA X | programme-MBR | MBR | PC=101 ${mar(101)} MBR=MBR <- LDA X IR= D0=0 M=`,
    `IR <-  LDA X | MBR-IR | IR | PC=101 ${mar(101)} MBR=MBR <- LDA X IR=X D0=0 M=`,
    `(not printed) | IR-directives*,directives-D0* | directives*,D0* | PC=101 ${mar(101)} MBR=MBR <- LDA X IR=X D0=10 M=`,
  ],
  [
    ...fetch(102, [101, 'X', 10]),
    `Lecture Memoire | MAR-programme | programme | PC=102 ${mar(102)} MBR= IR=X D0=10 M=`,
    `MBR <- STA Y | programme-MBR | MBR | PC=102 ${mar(102)} MBR=MBR <- STA Y IR=X D0=10 M=`,
    `IR <-  STA Y | MBR-IR | IR | PC=102 ${mar(102)} MBR=MBR <- STA Y IR=Y D0=10 M=`,
    `EXECUTE : STA Y |  | phase,IR | PC=102 ${mar(102)} MBR=MBR <- STA Y IR=Y D0=10 M=`,
    `------- | IR-directives | directives | PC=102 ${mar(102)} MBR=MBR <- STA Y IR=Y D0=10 M=`,
    `(not printed) | D0-memoire* | memoire* | PC=102 ${mar(102)} MBR=MBR <- STA Y IR=Y D0=10 M=word 11 \u2190 10`,
    `IR<operand> : 11 | IR-directives | directives | PC=102 ${mar(102)} MBR=MBR <- STA Y IR=Y D0=10 M=word 11 \u2190 10`,
    `MAR <- 10 | D0-MAR | MAR | PC=102 ${mar(10)} MBR=MBR <- STA Y IR=Y D0=10 M=word 11 \u2190 10`,
    `MBR <- D0 | D0-MBR | MBR | PC=102 ${mar(10)} MBR=MBR <- D0 IR=Y D0=10 M=word 11 \u2190 10`,
  ],
  [
    ...fetch(103, [102, 'Y', 10]),
    `Lecture Memoire | MAR-programme | programme | PC=103 ${mar(103)} MBR= IR=Y D0=10 M=`,
    `MBR <- DUMP Y | programme-MBR | MBR | PC=103 ${mar(103)} MBR=MBR <- DUMP Y IR=Y D0=10 M=`,
    `IR <-  DUMP Y | MBR-IR | IR | PC=103 ${mar(103)} MBR=MBR <- DUMP Y IR=Y D0=10 M=`,
    `(not printed) | IR-directives*,directives-D0* | directives*,D0* | PC=103 ${mar(103)} MBR=MBR <- DUMP Y IR=Y D0=11 M=`,
    `MBR -> 11 | D0-sortie | MBR,sortie | PC=103 ${mar(103)} MBR=MBR -> 11 IR=Y D0=11 M=`,
  ],
  [
    ...fetch(104, [103, 'Y', 11]),
    `STOP => FINISHED !!! |  | sortie | PC=104 ${mar(104)} MBR= IR=Y D0=11 M=`,
  ],
];

// Takes one step with the Step button, then every transfer of it with
// Next transfer; gives the drawing after each, and the sentences.
async function parcourirPas(page, k, fin) {
  await page.click('#pas');
  await (fin ? attendreFin(page) : attendreAttente(page, k + 1));
  const vus = [];
  const phrases = [];
  while (!(await page.$eval('#transfert', (b) => b.disabled))) {
    await page.click('#transfert');
    vus.push(await instantane(page));
    phrases.push(
      await page.evaluate(() => [
        document.getElementById('phraseTransfert').textContent,
        document.getElementById('annonceTransfert').textContent,
      ]),
    );
  }
  return { vus, phrases };
}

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

// Puts clocks of the test's own in place of the page's: the slow run's key
// presses (horloge) and the play of its transfers (horlogeTransferts) are
// due only when the test rings them.
function horlogesDuTest(page) {
  return page.evaluate(() => {
    const horloge = (nom) => {
      const reveils = [];
      window[nom] = reveils;
      return {
        attendre: (ms, rappel) => {
          const reveil = { rappel };
          reveils.push(reveil);
          return reveil;
        },
        annuler: (reveil) => {
          const i = reveils.indexOf(reveil);
          if (i >= 0) {
            reveils.splice(i, 1);
          }
        },
      };
    };
    simulateur.horloge = horloge('touchesDues');
    simulateur.horlogeTransferts = horloge('transfertsDus');
  });
}

function sonner(page, nom) {
  return page.evaluate((nom) => {
    const dus = window[nom].splice(0);
    for (const reveil of dus) {
      reveil.rappel();
    }
    return dus.length;
  }, nom);
}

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

// The page under huge programs, in headless Chromium: share links and kept
// texts over 1 MiB and files over 4 MiB refused with their messages, a full
// storage said so, and programs of one word of megabytes run to the end
// with the button, their long line cut in the terminal with its note while
// Save transcript and the run's bytes match the console program's
// (SIMULATEUR_NATIF), the editor showing the word's start as the terminal
// does.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { consoleJusquAuBout, ecran, exigerNatif } from './console.mjs';
import {
  attendreStatut,
  avecPage,
  delai,
  lancer,
  lancerNavigateur,
  pageSeule,
  remplacerTexte,
  telechargements,
} from './navigateur.mjs';

const mio = 1 << 20;
const largeurMaxLigne = 10000;

let navigateur;
let fermerNavigateur;
let temporaire;

before(async () => {
  exigerNatif();
  ({ navigateur, fermer: fermerNavigateur } = await lancerNavigateur());
  temporaire = fs.mkdtempSync(path.join(os.tmpdir(), 'simulateur-geant-'));
});

after(async () => {
  await fermerNavigateur?.();
  fs.rmSync(temporaire, { recursive: true, force: true });
});

function ecrireFichier(nom, octets) {
  const dossier = fs.mkdtempSync(path.join(temporaire, 'fichier-'));
  const chemin = path.join(dossier, nom);
  fs.writeFileSync(chemin, octets);
  return chemin;
}

function message(page) {
  return page.$eval('#messageEditeur', (m) => m.textContent);
}

async function viderMessage(page) {
  await page.$eval('#messageEditeur', (m) => {
    m.textContent = '';
  });
}

// Opens the file at `chemin` with Open; gives the message it leads to.
async function ouvrirFichier(page, chemin) {
  await viderMessage(page);
  const entree = await page.$('#fichier');
  await entree.uploadFile(chemin);
  await page.waitForFunction(() => document.getElementById('messageEditeur').textContent !== '', delai);
  return message(page);
}

function octetsEditeur(page) {
  return page.evaluate(() => Array.from(simulateur.editeur.octets())).then(Buffer.from);
}

function texteEditeur(page) {
  return page.evaluate(() => simulateur.editeur.texte());
}

function lienDe(octets) {
  return `${pageSeule}#source=${octets.toString('base64url')}`;
}

describe('the bounds of links, the kept text and files', () => {
  test('a share link of a program over 1 MiB is refused, at load and once the page is open; one of 1 MiB loads', async () => {
    const juste = Buffer.alloc(mio, 'A');
    await avecPage(
      navigateur,
      async (page) => {
        assert.deepEqual(await octetsEditeur(page), juste);
        assert.equal(await message(page), '');
      },
      { url: lienDe(juste) },
    );

    let exemple;
    await avecPage(navigateur, async (page) => {
      exemple = await texteEditeur(page);
    });
    const trop = Buffer.alloc(mio + 1, 'A');
    await avecPage(
      navigateur,
      async (page) => {
        assert.equal(await message(page), 'The program of the link is over 1 MiB: it was not loaded.');
        assert.equal(await texteEditeur(page), exemple);
        assert.equal(await page.evaluate(() => location.hash), '');

        const avant = await octetsEditeur(page);
        await page.evaluate((h) => {
          location.hash = h;
        }, `#source=${trop.toString('base64url')}`);
        await page.waitForFunction(() => location.hash === '', delai);
        assert.equal(await message(page), 'The program of the link is over 1 MiB: it was not loaded.');
        assert.deepEqual(await octetsEditeur(page), avant);
      },
      { url: lienDe(trop) },
    );
  });

  test('a kept text over 1 MiB is refused at load, as text or as bytes', async () => {
    const cas = [
      ['text', { texte: 'A'.repeat(mio + 1), nonEnregistre: true }],
      ['bytes', { octets: Buffer.alloc(mio + 1, 0).toString('base64url'), nonEnregistre: false }],
    ];
    for (const [nom, valeur] of cas) {
      await avecPage(navigateur, async (page) => {
        const exemple = await texteEditeur(page);
        await page.evaluate((v) => localStorage.setItem('simulateur.New.asm', v), JSON.stringify(valeur));
        await page.reload();
        await page.waitForFunction(() => window.simulateur?.editeur !== undefined, delai);
        assert.equal(
          await message(page),
          'The program kept in the browser is over 1 MiB: it was not loaded.',
          nom,
        );
        assert.equal(await texteEditeur(page), exemple, nom);
      });
    }
  });

  test('Open refuses a file over 4 MiB; one over 1 MiB opens, not kept for the next visit, and makes no link', async () => {
    await avecPage(navigateur, async (page) => {
      const avant = await octetsEditeur(page);
      const gros = ecrireFichier('Gros.asm', Buffer.alloc(4 * mio + 1, 'B'));
      assert.equal(
        await ouvrirFichier(page, gros),
        'Gros.asm is over 4 MiB, more than the editor takes: it was not opened.',
      );
      assert.deepEqual(await octetsEditeur(page), avant);

      const octets = Buffer.alloc(2 * mio, 'C');
      assert.equal(
        await ouvrirFichier(page, ecrireFichier('Moyen.asm', octets)),
        'Opened Moyen.asm. The program is over 1 MiB: the editor holds it, but the browser does not keep it for the next visit.',
      );
      assert.deepEqual(await octetsEditeur(page), octets);
      assert.equal(await page.evaluate(() => localStorage.getItem('simulateur.New.asm')), null);

      await viderMessage(page);
      await page.click('#partager');
      assert.equal(await message(page), 'The program is over 1 MiB, more than a link holds: no link was made.');
      assert.equal(await page.evaluate(() => location.hash), '');

      await page.reload();
      await page.waitForFunction(() => window.simulateur?.editeur !== undefined, delai);
      assert.notEqual((await octetsEditeur(page)).length, octets.length);
    });
  });

  test('a full storage is said, and the edited text stays in the editor', async () => {
    await avecPage(navigateur, async (page) => {
      await page.evaluate(() => {
        Storage.prototype.setItem = () => {
          throw new DOMException('the quota is reached', 'QuotaExceededError');
        };
      });
      await viderMessage(page);
      await remplacerTexte(page, 'PROG\nSTOP\n');
      assert.equal(
        await message(page),
        'The browser’s storage is full: the editor holds the program, but the browser does not keep it for the next visit.',
      );
      assert.equal(await texteEditeur(page), 'PROG\nSTOP\n');
    });
  });
});

// One word of megabytes, the whole source on one line: NUL bytes, as a
// UTF-16 file saved wrong gives; letters; characters outside the BMP after
// one letter, so that the cut would fall inside a pair.
const mots = [
  ['NUL bytes', Buffer.alloc(3 * mio, 0), '\u2400'.repeat(largeurMaxLigne)],
  ['letters', Buffer.alloc(3 * mio, 'M'), 'M'.repeat(largeurMaxLigne)],
  [
    'characters outside the BMP',
    Buffer.concat([Buffer.from('A'), Buffer.from('\u{1F600}'.repeat(700000))]),
    `A${'\u{1F600}'.repeat((largeurMaxLigne - 2) / 2)}`,
  ],
];

describe('one word of megabytes', () => {
  for (const [nom, octets, debutMontre] of mots) {
    test(`${nom}: Run to the end ends as in the console, the terminal cuts the line with its note, Save transcript keeps every byte`, async () => {
      const chemin = ecrireFichier('New.asm', octets);
      const attendu = consoleJusquAuBout(path.dirname(chemin));
      await avecPage(navigateur, async (page) => {
        assert.equal(
          await ouvrirFichier(page, chemin),
          'Opened New.asm. The program is over 1 MiB: the editor holds it, but the browser does not keep it for the next visit.',
        );
        // The editor shows the word's start as the terminal does.
        const ligneEditeur = await page.$eval('#editeur .cm-line', (l) => l.textContent);
        assert.ok(ligneEditeur.startsWith(debutMontre.slice(0, 99)), ligneEditeur.slice(0, 99));

        await page.click('#jusquAuBout');
        await attendreStatut(page);
        const r = await page.evaluate(async () => {
          await simulateur.terminalAJour();
          const e = simulateur.courante();
          return {
            statut: e.statut,
            sortie: Array.from(e.sortie.contenu()),
            erreur: Array.from(e.erreur.contenu()),
            terminal: simulateur.texteTerminal(),
            avis: document.getElementById('avis').hidden ? null : document.getElementById('avis').textContent,
          };
        });
        assert.equal(r.statut, attendu.statut);
        assert.ok(Buffer.from(r.sortie).equals(attendu.sortie), 'standard output');
        assert.ok(Buffer.from(r.erreur).equals(attendu.erreur), 'standard error');

        // The source's line as the listing echoes it, cut, and the
        // diagnostics whole.
        const lignes = r.terminal.split('\n');
        const coupees = lignes.filter((l) => l.length > largeurMaxLigne / 2);
        assert.deepEqual(coupees, [`${debutMontre}\u2026`]);
        const diagnostics = attendu.erreur.toString().split('\n').filter((l) => l !== '');
        assert.ok(diagnostics.length > 0);
        for (const ligne of diagnostics) {
          assert.ok(lignes.includes(ligne), ligne);
        }
        assert.equal(
          r.avis,
          'The terminal cuts the lines longer than 10,000 characters, where … stands; Save transcript holds them whole.',
        );

        const t = await telechargements(page);
        try {
          const trace = await t.prendre(() => page.click('#enregistrer'));
          assert.equal(trace.nom, 'trace.txt');
          assert.ok(trace.octets.equals(attendu.sortie), 'the transcript');
        } finally {
          t.fermer();
        }
      });
    });
  }
});

// A program that runs, with an operand of 30,000 letters: the lines that
// show it are cut, the diagnostics and the other steps whole, run to the end and stepped with every key given ahead, the prompts
// written and erased between the cut lines.
describe('long lines among steps', () => {
  const source = Buffer.from(
    `DIRECTIVES\nX VAR 10\nY VAR 11\nMAIN ORG 100\nPROG\nLDA X\nSTA ${'Y'.repeat(30000)}\nDUMP Y\nSTOP 0\n`,
  );
  const modes = [
    ['run to the end', { sansTouches: true }],
    ['stepped, the keys given ahead', { touchesEnAvance: 100 }],
  ];
  for (const [nom, options] of modes) {
    test(`${nom}: the terminal shows the console's text, its long lines cut`, async () => {
      const chemin = ecrireFichier('New.asm', source);
      const console_ = consoleJusquAuBout(path.dirname(chemin), { fusion: true });
      assert.equal(console_.statut, 0);
      // Cut at the characters of the text, a tab one of them.
      const lignes = console_.sortie.toString('utf8').split('\n');
      assert.ok(lignes.filter((l) => l.length > largeurMaxLigne).length > 1);
      const attendu = ecran(
        lignes
          .map((l) => (l.length > largeurMaxLigne ? `${l.slice(0, largeurMaxLigne)}\u2026` : l))
          .join('\n'),
      );
      await avecPage(navigateur, async (page) => {
        await lancer(page, source, options);
        await attendreStatut(page);
        const r = await page.evaluate(async () => {
          await simulateur.terminalAJour();
          const e = simulateur.courante();
          return { statut: e.statut, attentes: e.attentes, terminal: simulateur.texteTerminal() };
        });
        assert.equal(r.statut, 0);
        assert.equal(r.attentes > 0, options.sansTouches !== true);
        assert.equal(r.terminal, attendu);
      });
    });
  }
});

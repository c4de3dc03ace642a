// The page's editor in headless Chromium: the text kept across reloads, the
// share link, Open and Save with the file's bytes as they are (held against
// the console program, SIMULATEUR_NATIF), the example choice that asks
// first, the line of the step just run, and the diagnostics that take the
// editor to their line.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  consoleJusquAuBout,
  dossierCas,
  dossierExemples,
  exigerNatif,
  sourceCas,
} from './console.mjs';
import {
  attendreStatut,
  avecPage,
  delai,
  lancerNavigateur,
  pageSeule,
  remplacerTexte,
  telechargements,
} from './navigateur.mjs';

// Files that text decoding would change: marks, UTF-16 both ways, bytes
// that are no UTF-8, carriage returns.
const fichiers = [
  ['UTF-8 with its mark and CRLF', sourceCas('marque_utf8_crlf')],
  ['UTF-16 LE with its mark', sourceCas('utf16le_mot_accentue')],
  ['UTF-16 BE with its mark', sourceCas('utf16be_mots_hors_ascii')],
  ['UTF-16 with an odd final byte', sourceCas('utf16_octet_impair')],
  ['bytes that are no UTF-8', sourceCas('etat_octets_hors_utf8')],
];

let navigateur;
let fermerNavigateur;
let temporaire;

before(async () => {
  exigerNatif();
  ({ navigateur, fermer: fermerNavigateur } = await lancerNavigateur());
  temporaire = fs.mkdtempSync(path.join(os.tmpdir(), 'simulateur-editeur-'));
});

after(async () => {
  await fermerNavigateur?.();
  fs.rmSync(temporaire, { recursive: true, force: true });
});

function octetsEditeur(page) {
  return page.evaluate(() => Array.from(simulateur.editeur.octets())).then(Buffer.from);
}

function texteEditeur(page) {
  return page.evaluate(() => simulateur.editeur.texte());
}

function ecrireFichier(nom, octets) {
  const dossier = fs.mkdtempSync(path.join(temporaire, 'fichier-'));
  const chemin = path.join(dossier, nom);
  fs.writeFileSync(chemin, octets);
  return chemin;
}

async function ouvrirFichier(page, chemin) {
  await page.$eval('#messageEditeur', (message) => {
    message.textContent = '';
  });
  const entree = await page.$('#fichier');
  await entree.uploadFile(chemin);
  await page.waitForFunction(
    (nom) => document.getElementById('messageEditeur').textContent === `Opened ${nom}.`,
    delai,
    path.basename(chemin),
  );
}

// Drops a file holding `octets` onto the editor, as from a file manager:
// the file replaces the text, rather than its text going in at the drop.
async function deposerFichier(page, octets) {
  await page.evaluate((tableau) => {
    document.getElementById('messageEditeur').textContent = '';
    const transfert = new DataTransfer();
    transfert.items.add(new File([Uint8Array.from(tableau)], 'New.asm'));
    const cible = document.querySelector('#editeur .cm-content');
    cible.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfert, bubbles: true }));
    cible.dispatchEvent(
      new DragEvent('drop', { dataTransfer: transfert, bubbles: true, cancelable: true }),
    );
  }, Array.from(octets));
  await page.waitForFunction(
    () => document.getElementById('messageEditeur').textContent === 'Opened New.asm.',
    delai,
  );
}

// Runs the editor's program to its end with the button; gives what it wrote.
async function jusquAuBout(page) {
  await page.click('#jusquAuBout');
  await attendreStatut(page);
  return page.evaluate(() => {
    const e = simulateur.courante();
    return { sortie: Array.from(e.sortie.contenu()), erreur: Array.from(e.erreur.contenu()), statut: e.statut };
  }).then((r) => ({ sortie: Buffer.from(r.sortie), erreur: Buffer.from(r.erreur), statut: r.statut }));
}

// Chooses an example; `reponse` is what the confirm dialog gets, if one
// shows. Gives whether one showed.
async function choisir(page, nom, reponse) {
  let demande = false;
  const surDialogue = async (dialogue) => {
    demande = true;
    assert.equal(dialogue.type(), 'confirm');
    await (reponse ? dialogue.accept() : dialogue.dismiss());
  };
  page.on('dialog', surDialogue);
  try {
    await page.select('#exemples', nom);
  } finally {
    page.off('dialog', surDialogue);
  }
  return demande;
}

describe('work is kept', () => {
  test('the text typed in the editor is there again after a reload, still unsaved', async () => {
    const texte = 'PROG\nSET #4\nADD 3\nSTOP 0\n';
    await avecPage(navigateur, async (page) => {
      await remplacerTexte(page, texte);
      await page.reload();
      await page.waitForFunction(() => window.simulateur?.editeur !== undefined);
      assert.equal(await texteEditeur(page), texte);
      assert.deepEqual(await octetsEditeur(page), Buffer.from(texte));
      // The edits are still unsaved: an example asks before it takes them.
      assert.equal(await choisir(page, 'exemple_commente', false), true);
      assert.equal(await texteEditeur(page), texte);
    });
  });

  for (const [nom, octets] of fichiers) {
    test(`a share link gives back the exact bytes, over the stored text: ${nom}`, async () => {
      let lien;
      await avecPage(navigateur, async (page) => {
        await ouvrirFichier(page, ecrireFichier('New.asm', octets));
        await page.click('#partager');
        await page.waitForFunction(
          () => document.getElementById('messageEditeur').textContent.startsWith('The link'),
          delai,
        );
        lien = page.url();
        assert.match(lien, /#source=[A-Za-z0-9_-]+$/);
      });
      // Another browser whose stored text is something else.
      const contexte = await navigateur.createBrowserContext();
      try {
        await avecPage(
          navigateur,
          async (page) => {
            await remplacerTexte(page, 'PROG\nSTOP 0\n');
          },
          { contexte },
        );
        await avecPage(
          navigateur,
          async (page) => {
            assert.deepEqual(await octetsEditeur(page), octets);
          },
          { url: lien, contexte },
        );
      } finally {
        await contexte.close();
      }
    });
  }

  test('a link opened in the page that holds edits asks first, and keeps them when declined', async () => {
    const octets = sourceCas('etat_octets_hors_utf8');
    const lien = `${pageSeule}#source=${octets.toString('base64url')}`;
    const texte = 'PROG\nSET #9\nSTOP 0\n';
    await avecPage(navigateur, async (page) => {
      await remplacerTexte(page, texte);
      for (const reponse of [false, true]) {
        // The same page with a fragment: no reload, a hashchange.
        const dialogue = new Promise((montre) => page.once('dialog', montre));
        await page.evaluate((lien) => {
          location.href = lien;
        }, lien);
        const d = await dialogue;
        assert.equal(d.type(), 'confirm');
        await (reponse ? d.accept() : d.dismiss());
        if (reponse) {
          assert.deepEqual(await octetsEditeur(page), octets);
        } else {
          assert.equal(await texteEditeur(page), texte);
          // Declined, the link leaves the address bar: a reload keeps the edits.
          assert.equal(await page.evaluate(() => location.hash), '');
        }
      }
    });
  });

  test('an edit takes the share link out of the address bar, so that a reload keeps the edit', async () => {
    await avecPage(navigateur, async (page) => {
      await page.click('#partager');
      await page.waitForFunction(() => location.hash.startsWith('#source='), delai);
      await page.click('#editeur .cm-content');
      await page.keyboard.press('End');
      await page.keyboard.type(' ');
      assert.equal(await page.evaluate(() => location.hash), '');
      const texte = await texteEditeur(page);
      await page.reload();
      await page.waitForFunction(() => window.simulateur?.editeur !== undefined);
      assert.equal(await texteEditeur(page), texte);
    });
  });
});

describe('Open and Save', () => {
  const manieres = [
    ['the file input', (page, octets) => ouvrirFichier(page, ecrireFichier('prog.asm', octets))],
    ['a drop onto the editor', deposerFichier],
  ];
  for (const [nom, octets] of fichiers) {
    for (const [maniere, ouvrirPar] of manieres) {
      test(`a file opened by ${maniere} runs as the console runs it: ${nom}`, async () => {
        const dossier = path.dirname(ecrireFichier('New.asm', octets));
        const attendu = consoleJusquAuBout(dossier);
        await avecPage(navigateur, async (page) => {
          await ouvrirPar(page, octets);
          assert.deepEqual(await octetsEditeur(page), octets);
          const r = await jusquAuBout(page);
          assert.deepEqual(r.sortie, attendu.sortie);
          assert.deepEqual(r.erreur, attendu.erreur);
          assert.equal(r.statut, attendu.statut);
        });
      });
    }
  }

  test('once edited, the opened file runs as the UTF-8 of its text', async () => {
    const octets = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from('PROG\nSET #5\nSTOP 0\n', 'utf16le')]);
    await avecPage(navigateur, async (page) => {
      await ouvrirFichier(page, ecrireFichier('New.asm', octets));
      assert.equal(await texteEditeur(page), 'PROG\nSET #5\nSTOP 0\n');
      await page.click('#editeur .cm-content');
      await page.keyboard.down('Control');
      await page.keyboard.press('End');
      await page.keyboard.up('Control');
      await page.keyboard.type('ADD 1\n');
      const texte = 'PROG\nSET #5\nSTOP 0\nADD 1\n';
      assert.equal(await texteEditeur(page), texte);
      assert.deepEqual(await octetsEditeur(page), Buffer.from(texte));
      const r = await jusquAuBout(page);
      assert.deepEqual(r.sortie, consoleJusquAuBout(path.dirname(ecrireFichier('New.asm', texte))).sortie);
    });
  });

  test('Save downloads New.asm with the editor\'s bytes: the opened file\'s own, then the edited text', async () => {
    const octets = sourceCas('etat_octets_hors_utf8');
    await avecPage(navigateur, async (page) => {
      const t = await telechargements(page);
      await ouvrirFichier(page, ecrireFichier('New.asm', octets));
      assert.deepEqual(await t.prendre(() => page.click('#enregistrerSource')), {
        nom: 'New.asm',
        octets,
      });

      const texte = 'PROG\nSET #1\nSTOP 0\n';
      await remplacerTexte(page, texte);
      assert.deepEqual(await t.prendre(() => page.click('#enregistrerSource')), {
        nom: 'New.asm',
        octets: Buffer.from(texte),
      });
      t.fermer();
    });
  });
});

describe('the examples', () => {
  test('an example replaces the unedited text without asking; edits are kept unless the user agrees', async () => {
    const exemples = Object.fromEntries(
      ['debordement_16_bits', 'exemple_commente'].map((nom) => [
        nom,
        fs.readFileSync(path.join(dossierExemples, nom, 'New.asm'), 'utf8'),
      ]),
    );
    const nom = 'debordement_16_bits';
    await avecPage(navigateur, async (page) => {
      assert.equal(await choisir(page, nom, true), false);
      assert.equal(await texteEditeur(page), exemples[nom]);

      const texte = 'PROG\nSET #2\nSTOP 0\n';
      await remplacerTexte(page, texte);
      assert.equal(await choisir(page, 'exemple_commente', false), true);
      assert.equal(await texteEditeur(page), texte);
      assert.equal(await choisir(page, 'exemple_commente', true), true);
      assert.equal(await texteEditeur(page), exemples.exemple_commente);
      // Undo brings the edits back.
      await page.click('#editeur .cm-content');
      await page.keyboard.down('Control');
      await page.keyboard.press('z');
      await page.keyboard.up('Control');
      assert.equal(await texteEditeur(page), texte);
    });
  });

  test('after Save, an example replaces the text without asking', async () => {
    await avecPage(navigateur, async (page) => {
      const t = await telechargements(page);
      await remplacerTexte(page, 'PROG\nSTOP 0\n');
      await t.prendre(() => page.click('#enregistrerSource'));
      t.fermer();
      assert.equal(await choisir(page, 'symbole_inconnu', false), false);
      assert.notEqual(await texteEditeur(page), 'PROG\nSTOP 0\n');
    });
  });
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

// The page's own texts in French beside English: chosen from the browser's
// languages, or from the choice on the page, kept across reloads; a run
// speaks the language it was started in, its standard output the same in
// every language. The French browser is Chromium started with
// --lang=fr-FR --accept-lang=fr-FR,fr (headless, --lang alone leaves
// navigator.languages at en-US); the other lists of languages are put in
// navigator.languages before the page's scripts run, since Chromium's own
// list for them depends on the locales it was built with.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';

import { consoleJusquAuBout, dossierCas, sourceCas } from './console.mjs';
import {
  attendreFin,
  avecPage as avecPageDe,
  delai,
  lancer,
  lancerNavigateur,
  remplacerTexte,
  violationsAxe,
} from './navigateur.mjs';

const insecable = '\u00a0';

// Chromium's options for a browser whose languages are `langues`.
function optionsLangues(langues) {
  return [`--lang=${langues[0]}`, `--accept-lang=${langues.join(',')}`];
}

// The page's own texts that show, and the English texts that the page's
// language lacks.
function textes(page) {
  return page.evaluate(() => {
    const texte = (id) => document.getElementById(id).textContent;
    return {
      lang: document.documentElement.lang,
      choix: document.getElementById('langue').value,
      lancer: texte('lancer'),
      jusquAuBout: texte('jusquAuBout'),
      enregistrer: texte('enregistrer'),
      lent: texte('lent'),
      statut: texte('statut'),
      vitesse: texte('texteVitesse'),
      vitesseAria: document.getElementById('vitesse').getAttribute('aria-valuetext'),
      titreDiagnostics: texte('titreDiagnostics'),
      resume: texte('resumeMemoire'),
      exemple: document.querySelector('#exemples option[value=""]').textContent,
      terminal: simulateur.terminal.textarea.getAttribute('aria-label'),
      editeur: document.querySelector('#editeur .cm-content').getAttribute('aria-label'),
      manquants: simulateur.langue.manquants(),
    };
  });
}

const anglais = {
  lang: 'en',
  choix: 'en',
  lancer: 'Run',
  jusquAuBout: 'Run to the end',
  enregistrer: 'Save transcript',
  lent: 'Run slowly',
  statut: 'Press Run to start.',
  vitesse: '2 steps per second',
  vitesseAria: '2 steps per second',
  titreDiagnostics: 'Diagnostics and warnings',
  resume: '0 words are not zero.',
  exemple: 'choose one',
  terminal: 'Terminal',
  editeur: 'New.asm, the program',
  manquants: [],
};
const francais = {
  lang: 'fr',
  choix: 'fr',
  lancer: 'Exécuter',
  jusquAuBout: "Exécuter jusqu'au bout",
  enregistrer: 'Enregistrer la transcription',
  lent: 'Exécuter lentement',
  statut: `Appuyez sur «${insecable}Exécuter${insecable}» pour commencer.`,
  vitesse: '2 pas par seconde',
  vitesseAria: '2 pas par seconde',
  titreDiagnostics: 'Diagnostics et avertissements',
  resume: "0 mot n'est pas nul.",
  exemple: 'choisir',
  terminal: 'Terminal',
  editeur: 'New.asm, le programme',
  manquants: [],
};

// Runs `source` (bytes, or null for no New.asm) to the end as the page's
// Run to the end does; gives what the run wrote and what the page shows.
async function jusquAuBout(page, source) {
  await lancer(page, source, { sansTouches: true });
  await attendreFin(page);
  const e = await page.evaluate(() => {
    const e = simulateur.courante();
    return {
      langue: e.langue,
      echec: e.echec,
      statut: e.statut,
      sortie: Array.from(e.sortie.contenu()),
      erreur: Array.from(e.erreur.contenu()),
      statutAffiche: document.getElementById('statut').textContent,
    };
  });
  assert.equal(e.echec, null);
  return { ...e, sortie: Buffer.from(e.sortie), erreur: Buffer.from(e.erreur) };
}

// Browsers by their languages, each launched once.
const navigateurs = new Map();
async function navigateurEn(...langues) {
  const cle = langues.join(',');
  if (!navigateurs.has(cle)) {
    navigateurs.set(cle, await lancerNavigateur(optionsLangues(langues)));
  }
  return navigateurs.get(cle).navigateur;
}

// A fresh page of the browser whose languages are `langues`.
async function avecPage(langues, corps) {
  await avecPageDe(await navigateurEn(...langues), corps);
}

before(async () => {
  await navigateurEn('fr-FR', 'fr');
});

after(async () => {
  for (const { fermer } of navigateurs.values()) {
    await fermer();
  }
});

describe("the browser's languages", () => {
  test('a French browser shows the page in French, with its no-break spaces', async () => {
    await avecPage(['fr-FR', 'fr'], async (page) => {
      assert.deepEqual(await textes(page), francais);
    });
  });

  // The first of the browser's languages that the page has, English when
  // it has none of them.
  const cas = [
    [['fr-CA'], 'fr'],
    [['de-DE', 'fr'], 'fr'],
    [['en-GB', 'fr'], 'en'],
    [['de-DE', 'es'], 'en'],
  ];
  for (const [langues, attendue] of cas) {
    test(`${langues.join(', ')}: ${attendue}`, async () => {
      await avecPage(['en-US', 'en'], async (page) => {
        await page.evaluateOnNewDocument((langues) => {
          Object.defineProperty(navigator, 'languages', { get: () => langues });
          Object.defineProperty(navigator, 'language', { get: () => langues[0] });
        }, langues);
        await page.reload();
        await page.waitForFunction(() => window.simulateur !== undefined);
        assert.deepEqual(await page.evaluate(() => navigator.languages), langues);
        assert.deepEqual(await textes(page), attendue === 'fr' ? francais : anglais);
      });
    });
  }
});

describe('the choice on the page', () => {
  test('switches the texts at once, the status line too, and is kept across a reload', async () => {
    await avecPage(['en-US', 'en'], async (page) => {
      assert.deepEqual(await textes(page), anglais);
      await page.select('#langue', 'fr');
      assert.deepEqual(await textes(page), francais);
      await page.reload();
      await page.waitForFunction(() => window.simulateur !== undefined);
      assert.deepEqual(await textes(page), francais);
      await page.select('#langue', 'en');
      assert.deepEqual(await textes(page), anglais);
      await page.reload();
      await page.waitForFunction(() => window.simulateur !== undefined);
      assert.deepEqual(await textes(page), anglais);
    });
  });

  test('the label of the choice names it in both languages', async () => {
    await avecPage(['fr-FR', 'fr'], async (page) => {
      const { etiquette, options } = await page.evaluate(() => ({
        etiquette: document.querySelector('label[for="langue"]').textContent,
        options: Array.from(document.querySelectorAll('#langue option'), (o) => [
          o.value,
          o.textContent,
        ]),
      }));
      assert.equal(etiquette, 'Language / Langue');
      assert.deepEqual(options, [
        ['en', 'English'],
        ['fr', 'Français'],
      ]);
    });
  });

  test('a run under way keeps its language; the next run takes the new one', async () => {
    // Warnings while it runs: the steps that store outside memory.
    const cas = 'sta_hors_memoire';
    const dossier = path.join(dossierCas, cas);
    const enAnglais = consoleJusquAuBout(dossier, { lang: 'C.UTF-8' });
    const enFrancais = consoleJusquAuBout(dossier, { lang: 'fr_FR.UTF-8' });
    await avecPage(['en-US', 'en'], async (page) => {
      await lancer(page, sourceCas(cas));
      await page.waitForFunction(() => simulateur.courante().enAttente, delai);
      await page.select('#langue', 'fr');
      assert.equal(
        await page.evaluate(() => document.getElementById('statut').textContent),
        `Exécution${insecable}: appuyez sur une touche dans le terminal pour chaque étape.`,
      );
      // The next prompt is the run's own, in English.
      await page.evaluate(() => simulateur.courante().touche());
      await page.waitForFunction(
        () => simulateur.courante().attentes === 2 && simulateur.courante().enAttente,
        delai,
      );
      const terminal = await page.evaluate(async () => {
        await simulateur.terminalAJour();
        return simulateur.texteTerminal();
      });
      assert.ok(terminal.endsWith('Press any key to continue . . .'), terminal);
      // Key presses until the run ends, each given once it waits.
      for (;;) {
        const fini = await page.evaluate(() => simulateur.courante().statut !== null);
        if (fini) {
          break;
        }
        await page.waitForFunction(
          () => simulateur.courante().enAttente || simulateur.courante().statut !== null,
          delai,
        );
        await page.evaluate(() => simulateur.courante().touche());
      }
      const premiere = await page.evaluate(() => ({
        langue: simulateur.courante().langue,
        erreur: Array.from(simulateur.courante().erreur.contenu()),
      }));
      assert.equal(premiere.langue, 'en');
      assert.deepEqual(Buffer.from(premiere.erreur), enAnglais.erreur);

      const seconde = await jusquAuBout(page, sourceCas(cas));
      assert.equal(seconde.langue, 'fr');
      assert.deepEqual(seconde.erreur, enFrancais.erreur);
    });
  });
});

describe('the texts that the page writes as it goes', () => {
  test("the editor's question and message, the slow run, the panel, Stop, a diagnostic", async () => {
    await avecPage(['fr-FR', 'fr'], async (page) => {
      await remplacerTexte(page, 'DIRECTIVES\nX VAR 4\nM ORG 0\nPROG\nSET #7\nSTA X\nSTOP 0\n');
      const questions = [];
      const surDialogue = async (dialogue) => {
        questions.push(dialogue.message());
        await dialogue.dismiss();
      };
      page.on('dialog', surDialogue);
      await page.select('#exemples', 'exemple_commente');
      page.off('dialog', surDialogue);
      assert.deepEqual(questions, [
        `L'éditeur contient des modifications non enregistrées${insecable}: ` +
          `les remplacer quand même${insecable}?`,
      ]);

      await page.click('#enregistrerSource');
      const texte = (selecteur) =>
        page.evaluate((s) => document.querySelector(s).textContent, selecteur);
      assert.equal(await texte('#messageEditeur'), 'Enregistré sous New.asm.');

      // The slow run, whose clock never strikes, paused by Step; then Step
      // until STA X has stored 7 into word 4.
      await page.evaluate(() => {
        simulateur.horloge = { attendre: () => 0, annuler: () => {} };
      });
      await page.click('#lent');
      assert.equal(await texte('#lent'), 'Pause');
      await page.waitForFunction(() => simulateur.courante().enAttente, delai);
      await page.click('#pas');
      assert.equal(await texte('#lent'), 'Reprendre');
      for (;;) {
        await page.waitForFunction(
          () => simulateur.courante().enAttente || simulateur.courante().statut !== null,
          delai,
        );
        const stocke = await page.evaluate(() => document.querySelector('#memoire td.stocke'));
        assert.equal(await page.evaluate(() => simulateur.courante().statut), null);
        if (stocke !== null) {
          break;
        }
        await page.click('#pas');
      }
      assert.equal(
        await texte('#resumeMemoire'),
        "1 mot n'est pas nul. Le mot 4 vient d'être stocké.",
      );
      assert.equal(await texte('#memoire td.stocke .cache'), " (vient d'être stocké)");

      await page.click('#arreter');
      await attendreFin(page);
      assert.equal(await texte('#statut'), `Arrêtée${insecable}: code de sortie 130.`);

      // A diagnostic's tag and line are the page's; its message is the
      // program's.
      await page.evaluate(() => {
        simulateur.avertir('diagnostic', {
          gravite: 'warning',
          texte: 'un message',
          ligne: 5,
          colonne: 1,
        });
      });
      assert.equal(
        await texte('#diagnostics button'),
        `ligne 5${insecable}: avertissement${insecable}: un message`,
      );

      // All of them in English at once.
      await page.select('#langue', 'en');
      assert.equal(await texte('#messageEditeur'), 'Saved as New.asm.');
      assert.equal(await texte('#diagnostics button'), 'line 5: warning: un message');
      assert.equal(await texte('#resumeMemoire'), '1 word is not zero. Word 4 was just stored.');
      assert.equal(await texte('#statut'), 'Stopped: exit status 130.');
      assert.deepEqual(await page.evaluate(() => simulateur.langue.manquants()), []);
    });
  });

  // As the program's catalogue: a no-break space, never a plain one or
  // none, before : ; ? and !, and inside « ».
  test('the French texts follow French typography', async () => {
    await avecPage(['fr-FR', 'fr'], async (page) => {
      const textes = await page.evaluate(() => Object.values(simulateur.langue.textes.fr));
      assert.ok(textes.length > 0);
      for (const texte of textes) {
        for (const [i, c] of Array.from(texte).entries()) {
          if (':;?!'.includes(c)) {
            assert.equal(Array.from(texte)[i - 1], insecable, texte);
          }
        }
        assert.doesNotMatch(texte, /«(?!\u00a0)|(?<!\u00a0)»/, texte);
      }
    });
  });
});

// The messages of a console run's standard error: each diagnostic's line
// after its severity, the excerpts' lines left out.
function messagesConsole(erreur) {
  return erreur
    .toString('utf8')
    .split('\n')
    // About the source as a whole, its name stands after the tag; the
    // page's list gives the message alone.
    .map((ligne) => /^\S.*?\b(?:error|warning): (?:New\.asm: )?(.*)$/.exec(ligne))
    .filter((m) => m !== null)
    .map((m) => m[1]);
}

describe('a run in French', () => {
  // A fatal diagnostic after warnings, a missing New.asm (the system's text
  // of the error), a warning, the warnings that name lists of words and of
  // lines, and the worked example, whose standard error is empty.
  const cas = [
    'fatal_avec_avertissements_independants',
    'fichier_absent',
    'avertissement_mnemonique',
    'francais_listes',
    'exemple_commente',
  ];
  for (const nom of cas) {
    test(`${nom}: French diagnostics, standard output and status as in English`, async () => {
      const dossier = path.join(dossierCas, nom);
      const enAnglais = consoleJusquAuBout(dossier, { lang: 'C.UTF-8' });
      const enFrancais = consoleJusquAuBout(dossier, { lang: 'fr_FR.UTF-8' });
      assert.deepEqual(enFrancais.sortie, enAnglais.sortie);
      if (enAnglais.erreur.length > 0) {
        assert.notDeepEqual(enFrancais.erreur, enAnglais.erreur, 'the console speaks French');
      }
      await avecPage(['fr-FR', 'fr'], async (page) => {
        const e = await jusquAuBout(page, sourceCas(nom));
        assert.equal(e.langue, 'fr');
        assert.deepEqual(e.sortie, enAnglais.sortie);
        assert.deepEqual(e.erreur, enFrancais.erreur);
        assert.equal(e.statut, enAnglais.statut);
        assert.equal(e.statutAffiche, `Terminée${insecable}: code de sortie ${e.statut}.`);
        // The list under the terminal gives each message as standard error
        // does, in French, after the page's French tag.
        const liste = await page.$$eval('#diagnostics li', (lis) =>
          lis.map((li) => li.textContent),
        );
        const messages = messagesConsole(enFrancais.erreur);
        assert.equal(liste.length, messages.length, liste.join('\n'));
        liste.forEach((texte, i) => {
          assert.match(texte, /^(ligne \d+\u00a0: )?(avertissement|erreur)\u00a0: /, texte);
          assert.ok(texte.endsWith(`\u00a0: ${messages[i]}`), `${texte}\n${messages[i]}`);
        });
        for (const anglais of [' or ', ' and ', 'on line', 'did you mean']) {
          assert.ok(!liste.some((texte) => texte.includes(anglais)), liste.join('\n'));
        }
      });
    });
  }
});

describe('axe-core finds no violation in French', () => {
  const etats = {
    'at load': async () => {},
    'in the middle of a step\'s transfers': async (page) => {
      await page.click('#lancer');
      await page.waitForFunction(() => simulateur.courante()?.enAttente, delai);
      await page.keyboard.type('xxx');
      await page.waitForFunction(() => simulateur.courante().attentes === 4, delai);
      for (let i = 0; i < 11; i += 1) {
        await page.click('#transfert');
      }
    },
    'after a run with warnings and a diagnostic': async (page) => {
      await jusquAuBout(page, sourceCas('fatal_avec_avertissements_independants'));
    },
  };
  for (const [nom, preparer] of Object.entries(etats)) {
    test(nom, async () => {
      await avecPage(['fr-FR', 'fr'], async (page) => {
        await preparer(page);
        await page.evaluate(() => simulateur.terminalAJour());
        assert.deepEqual(await violationsAxe(page), []);
        assert.equal(await page.evaluate(() => document.documentElement.lang), 'fr');
      });
    });
  }
});

// Benchmark of the page, run by hand once the web build is there:
//   node bench/page.mjs [REPETITIONS]
// In headless Chromium, on build/web/simulateur.html (or SIMULATEUR_WEB's),
// for a generated program of 200,000 instructions (bench/generer.py):
//   - a run to the end: the time from the start until the terminal shows
//     its last line and the status says it has ended (fin), and the
//     longest task of the page's main thread meanwhile, the drawing of the
//     table of the steps included (PerformanceObserver, 'longtask': tasks
//     over 50 ms);
//   - Step, clicked 20 times in a stepped run of the same program: the
//     time from the click until the table of the steps shows its row;
//   - Next transfer, clicked through the transfers of the step just run,
//     20 clicks in all: the time from the click until the drawing's number
//     of the transfer has changed;
//   - Stop, clicked with the mouse as soon as such a run's first output
//     shows, while every core of the machine is kept busy by a process of
//     its own: the time from the click, as the browser received it, until
//     the status says that the run has stopped.
// Then the same for one word of 4 MiB of NUL bytes, the largest file that
// Open takes, on one line: the longest task from Open until the editor
// holds it, Run to the end clicked until the status says it has ended, and
// Stop clicked at once after Run to the end, every core busy; and the
// longest task of the page's load, alone and with a share link of 1 MiB of
// NUL bytes, the largest that a link holds.
// Prints markdown tables, each figure the median and the worst of the
// repetitions (5 by default).
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { lancerNavigateur, ouvrir, pageSeule } from '../web/tests/navigateur.mjs';

const ici = path.dirname(fileURLToPath(import.meta.url));
const repetitions = Number(process.argv[2] ?? 5);
const instructions = 200000;

const generation = spawnSync('python3', [path.join(ici, 'generer.py'), String(instructions), '10'], {
  maxBuffer: 1 << 28,
});
if (generation.status !== 0) {
  throw new Error(`generer.py failed: ${generation.stderr}`);
}
const source = Array.from(generation.stdout);

const temporaire = fs.mkdtempSync(path.join(os.tmpdir(), 'simulateur-bench-'));
const fichierGeant = path.join(temporaire, 'New.asm');
fs.writeFileSync(fichierGeant, Buffer.alloc(4 << 20, 0));

// Gathers the page's long tasks until `arreter` is called, which gives the
// longest (0 for none over 50 ms).
async function suivreTaches(page) {
  await page.evaluate(() => {
    window.tachesBench = [];
    window.observateurBench = new PerformanceObserver((liste) => {
      for (const tache of liste.getEntries()) {
        window.tachesBench.push(tache.duration);
      }
    });
    window.observateurBench.observe({ type: 'longtask' });
  });
  return async () => {
    // The tasks that ended last are reported after them.
    await new Promise((r) => setTimeout(r, 200));
    return page.evaluate(() => {
      window.observateurBench.disconnect();
      return Math.max(0, ...window.tachesBench);
    });
  };
}

// The longest task of the page's load at `url`, from its start.
async function chargement(url) {
  const page = await ouvrir(navigateur, url);
  await new Promise((r) => setTimeout(r, 500));
  const tache = await page.evaluate(
    () =>
      new Promise((donner) => {
        new PerformanceObserver((liste, observateur) => {
          observateur.disconnect();
          donner(Math.max(0, ...liste.getEntries().map((e) => e.duration)));
        }).observe({ type: 'longtask', buffered: true });
        // No long task at all gives no call.
        setTimeout(() => donner(0), 500);
      }),
  );
  await page.close();
  return tache;
}

// The huge word opened with Open, then run to the end with its button, on
// a page of its own: the longest task of each, and the run's time.
async function geant() {
  const page = await ouvrir(navigateur);
  let arreter = await suivreTaches(page);
  const entree = await page.$('#fichier');
  await entree.uploadFile(fichierGeant);
  await page.waitForFunction(
    () => document.getElementById('messageEditeur').textContent.startsWith('Opened'),
    { timeout: 0 },
  );
  const tacheOuverture = await arreter();
  arreter = await suivreTaches(page);
  const debut = Date.now();
  await page.click('#jusquAuBout');
  await page.waitForFunction(() => simulateur.courante()?.termine, { timeout: 0, polling: 50 });
  const duree = Date.now() - debut;
  const tacheCourse = await arreter();
  const statut = await page.evaluate(() => simulateur.courante().statut);
  await page.close();
  return { tacheOuverture, tacheCourse, duree, statut };
}

// One run to the end: its time to the last line, the longest main-thread
// task during it, and the lines it wrote.
async function jusquAuBout(page) {
  return page.evaluate(async (octets) => {
    const taches = [];
    const observateur = new PerformanceObserver((liste) => {
      for (const tache of liste.getEntries()) {
        taches.push(tache.duration);
      }
    });
    observateur.observe({ type: 'longtask' });
    const debut = performance.now();
    const e = simulateur.lancer({ source: Uint8Array.from(octets), sansTouches: true });
    await e.fin;
    const duree = performance.now() - debut;
    // The tasks that ended with the run are reported after it.
    await new Promise((r) => setTimeout(r, 100));
    observateur.disconnect();
    return {
      duree,
      tacheMax: Math.max(0, ...taches),
      lignes: e.lignesSortie,
      statut: e.statut,
    };
  }, source);
}

// One run stopped by a click as soon as its output shows, on a page of its
// own: the time from the click's event to the status that says so, or
// null when the program had ended before the click (Stop is then off
// while the terminal draws the rest).
async function arret(geant = false) {
  const page = await ouvrir(navigateur);
  if (geant) {
    const entree = await page.$('#fichier');
    await entree.uploadFile(fichierGeant);
    await page.waitForFunction(
      () => document.getElementById('messageEditeur').textContent.startsWith('Opened'),
      { timeout: 0 },
    );
  }
  // Where the mouse clicks, found before the run: while the run draws, the
  // page's main thread would answer puppeteer's questions about the button
  // late, and the click would come only once the program has ended.
  const { x, y } = await page.$eval('#arreter', (bouton) => {
    bouton.scrollIntoView({ block: 'center' });
    const r = bouton.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await page.evaluate((octets) => {
    const bouton = document.getElementById('arreter');
    const statut = document.getElementById('statut');
    window.mesureArret = new Promise((mesure) => {
      let clic = null;
      // Caught on the way down, before the button's own handler stops the
      // run.
      window.addEventListener(
        'click',
        (evenement) => {
          if (evenement.target === bouton) {
            clic = evenement.timeStamp;
          }
        },
        { capture: true },
      );
      const observateur = new MutationObserver(() => {
        if (clic !== null && statut.textContent.startsWith('Stopped')) {
          observateur.disconnect();
          mesure(performance.now() - clic);
        }
      });
      observateur.observe(statut, { childList: true, characterData: true, subtree: true });
    });
    if (octets !== null) {
      simulateur.lancer({ source: Uint8Array.from(octets), sansTouches: true });
    }
  }, geant ? null : source);
  if (geant) {
    // The word's run writes its line only at the end: Stop comes at once.
    await page.click('#jusquAuBout');
  } else {
    await page.waitForFunction(() => simulateur.courante().sortie.longueur > 0);
  }
  await page.mouse.click(x, y);
  const mesure = await page.evaluate(async () => {
    const e = simulateur.courante();
    const delai = await Promise.race([window.mesureArret, e.fin.then(() => null)]);
    return { delai, statut: e.statut };
  });
  await page.close();
  return mesure;
}

// Steps a run of the program: the time from each click on Step until the
// table of the steps shows the step's row; null on a page without it.
async function pasAPas(page) {
  if ((await page.$('#corpsPas')) === null) {
    return null;
  }
  await page.evaluate((octets) => {
    simulateur.lancer({ source: Uint8Array.from(octets) });
  }, source);
  await page.waitForFunction(() => simulateur.courante().enAttente, { timeout: 0 });
  await page.evaluate(() => simulateur.terminalAJour());
  return page.evaluate(async () => {
    const corps = document.getElementById('corpsPas');
    const bouton = document.getElementById('pas');
    const durees = [];
    for (let k = 0; k < 20; k += 1) {
      const avant = corps.lastElementChild?.firstChild.textContent;
      const montree = new Promise((montrer) => {
        const observateur = new MutationObserver(() => {
          if (corps.lastElementChild?.firstChild.textContent !== avant) {
            observateur.disconnect();
            montrer(performance.now());
          }
        });
        observateur.observe(corps, { childList: true });
      });
      const debut = performance.now();
      bouton.click();
      durees.push((await montree) - debut);
      await simulateur.terminalAJour();
    }
    return durees;
  });
}

// Goes through the transfers of the steps of the stepped run, Step once
// the last is shown: the time from each click on Next transfer until the
// number of the transfer shown has changed; null on a page without it.
async function transfertATransfert(page) {
  if ((await page.$('#transfert')) === null) {
    return null;
  }
  return page.evaluate(async () => {
    const numero = document.getElementById('numeroTransfert');
    const bouton = document.getElementById('transfert');
    const durees = [];
    while (durees.length < 20) {
      if (bouton.disabled) {
        document.getElementById('pas').click();
        await simulateur.terminalAJour();
        await new Promise((suite) => requestAnimationFrame(suite));
        continue;
      }
      const avant = numero.textContent;
      const montree = new Promise((montrer) => {
        const observateur = new MutationObserver(() => {
          if (numero.textContent !== avant) {
            observateur.disconnect();
            montrer(performance.now());
          }
        });
        observateur.observe(numero, { childList: true, characterData: true, subtree: true });
      });
      const debut = performance.now();
      bouton.click();
      durees.push((await montree) - debut);
    }
    return durees;
  });
}

function resume(valeurs) {
  const tries = [...valeurs].sort((a, b) => a - b);
  return { mediane: tries[Math.floor(tries.length / 2)], pire: tries[tries.length - 1] };
}

const { navigateur, fermer } = await lancerNavigateur();
try {
  const page = await ouvrir(navigateur);
  const courses = [];
  for (let k = 0; k < repetitions; k += 1) {
    const course = await jusquAuBout(page);
    if (course.statut !== 0) {
      throw new Error(`the run ended with status ${course.statut}`);
    }
    courses.push(course);
  }
  const pas = await pasAPas(page);
  const transferts = pas === null ? null : await transfertATransfert(page);
  await page.close();

  const lien = `${pageSeule}#source=${Buffer.alloc(1 << 20, 0).toString('base64url')}`;
  const chargements = [];
  const chargementsLien = [];
  for (let k = 0; k < repetitions; k += 1) {
    chargements.push(await chargement(pageSeule));
    chargementsLien.push(await chargement(lien));
  }

  const geants = [];
  for (let k = 0; k < repetitions; k += 1) {
    const g = await geant();
    if (g.statut !== 1) {
      throw new Error(`the huge word's run ended with status ${g.statut}`);
    }
    geants.push(g);
  }

  // One busy process per core, for the time of the stops.
  const occupants = os.cpus().map(() => spawn(process.execPath, ['-e', 'for(;;);'], { stdio: 'ignore' }));
  const arrets = [];
  const arretsGeants = [];
  try {
    for (const [liste, geant] of [[arrets, false], [arretsGeants, true]]) {
      for (let essais = 0; liste.length < repetitions; essais += 1) {
        if (essais === 3 * repetitions) {
          throw new Error('the program keeps ending before the click');
        }
        const a = await arret(geant);
        if (a.delai === null) {
          console.error('the program ended before the click; once more');
        } else {
          liste.push(a.delai);
        }
      }
    }
  } finally {
    for (const occupant of occupants) {
      occupant.kill();
    }
  }

  const duree = resume(courses.map((c) => c.duree / 1000));
  const tache = resume(courses.map((c) => c.tacheMax));
  const stop = resume(arrets);
  const f = (x, n) => x.toFixed(n);
  console.log(`${instructions.toLocaleString('en')} instructions, ${courses[0].lignes.toLocaleString('en')} lines of standard output, ${repetitions} repetitions, ${os.cpus().length} cores`);
  console.log('');
  console.log('| measure | median | worst | target |');
  console.log('|---|---:|---:|---:|');
  console.log(`| run to the end, until its last line shows | ${f(duree.mediane, 2)} s | ${f(duree.pire, 2)} s | 3 s |`);
  // The observer sees only the tasks over 50 ms.
  const t = (x) => (x === 0 ? 'none over 50 ms' : `${f(x, 0)} ms`);
  console.log(`| longest main-thread task during it | ${t(tache.mediane)} | ${t(tache.pire)} | 200 ms |`);
  console.log(`| Stop, every core busy: click to status | ${f(stop.mediane, 0)} ms | ${f(stop.pire, 0)} ms | 500 ms |`);
  if (pas !== null) {
    const step = resume(pas);
    console.log(`| Step, click to its row in the table of the steps (20 steps) | ${f(step.mediane, 0)} ms | ${f(step.pire, 0)} ms | 50 ms |`);
  }
  if (transferts !== null) {
    const suivant = resume(transferts);
    console.log(`| Next transfer, click to the transfer shown (20 clicks) | ${f(suivant.mediane, 0)} ms | ${f(suivant.pire, 0)} ms | 50 ms |`);
  }

  const ouverture = resume(geants.map((g) => g.tacheOuverture));
  const tacheGeant = resume(geants.map((g) => g.tacheCourse));
  const dureeGeant = resume(geants.map((g) => g.duree / 1000));
  const stopGeant = resume(arretsGeants);
  console.log('');
  console.log(`One word of 4 MiB of NUL bytes, opened with Open, ${repetitions} repetitions`);
  console.log('');
  console.log('| measure | median | worst | target |');
  console.log('|---|---:|---:|---:|');
  console.log(`| longest main-thread task from Open until the editor holds it | ${t(ouverture.mediane)} | ${t(ouverture.pire)} | 200 ms |`);
  console.log(`| Run to the end, click to status | ${f(dureeGeant.mediane, 2)} s | ${f(dureeGeant.pire, 2)} s | |`);
  console.log(`| longest main-thread task during it | ${t(tacheGeant.mediane)} | ${t(tacheGeant.pire)} | 200 ms |`);
  console.log(`| Stop, every core busy: click to status | ${f(stopGeant.mediane, 0)} ms | ${f(stopGeant.pire, 0)} ms | 500 ms |`);
  const seul = resume(chargements);
  const avecLien = resume(chargementsLien);
  console.log(`| longest task of the page's load, no link | ${t(seul.mediane)} | ${t(seul.pire)} | 200 ms |`);
  console.log(`| longest task of the page's load, share link of 1 MiB | ${t(avecLien.mediane)} | ${t(avecLien.pire)} | 200 ms |`);
} finally {
  await fermer();
  fs.rmSync(temporaire, { recursive: true, force: true });
}

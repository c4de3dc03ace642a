// What the tests of the machine's drawing share: the drawing as it shows,
// the worked example's drawing after each of its lines, one step walked with
// Next transfer, and a program of every instruction.
import { attendreAttente, attendreFin } from './navigateur.mjs';

// A program of every instruction, with a symbol defined twice and one
// whose number is wider than 16 bits, that SET, ADD, LDA and STA read.
export const toutesInstructions =
  'DIRECTIVES\nA VAR 7\nB VAR 20\nD VAR 30\nD VAR 31\nL VAR 65547\nMAIN ORG 0\nPROG\n' +
  'SET #5\nADD 3\nSTA B\nLDA A\nDUMP B\nSTA D\nLDA D\nSTA L\nLDA L\nSET #70000\nADD 40000\n' +
  'STOP 0\n';


// The drawing as it shows: the line written on the marked path, the marked
// paths and boxes (* for an effect not printed) and the values.
export function instantane(page) {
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
export const exempleCommenteAttendu = [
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
export async function parcourirPas(page, k, fin) {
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

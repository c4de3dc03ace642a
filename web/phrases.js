// The sentence, in plain words and in the page's language, for each
// transfer of chemin_donnees.js (by its id), and the one that sums a step
// up. Each takes the transfer's match `m` and what transferts.js knows of
// the step, `pas`.
import { t } from './langue.js';
import { court } from './transferts.js';

function liste(nombres) {
  return nombres.join(', ');
}

// The words written and the addresses outside the memory of a STA.
function ecritures(pas) {
  const phrases = [];
  if (pas.horsMemoire.length > 0) {
    phrases.push(
      t(
        'Not printed: {0} is no address of the memory, whose words are 0 to 999, so nothing is written there.',
        liste(pas.horsMemoire),
      ),
    );
  }
  if (pas.motsEcrits.length > 0) {
    phrases.push(
      t(
        'D0, {0}, is written into memory word {1}; no line names that address.',
        pas.D0,
        liste(pas.motsEcrits),
      ),
    );
  }
  return phrases.join(' ');
}

export const phrases = {
  vide: () => t('An empty line: the lines of a new step begin.'),
  phase: () => t('The fetch phase begins: the machine fetches the instruction that PC names.'),
  pc: (m) => t('The program counter PC holds {0}, the address of the instruction to fetch.', m[1]),
  marPC: (m) =>
    t(
      'The address of the next instruction, {0}, is copied from PC into the memory address register MAR.',
      m[1],
    ),
  lecture: () =>
    t('The memory is read at the address in MAR: the program gives the instruction stored there.'),
  mbrInstruction: (m) =>
    t('The instruction read, {0}, arrives in the memory buffer register MBR.', `${m[1]} ${m[2]}`),
  ir: (m) =>
    t(
      'The instruction is copied from MBR into the instruction register IR, which keeps its operand, {0}.',
      m[2],
    ),
  d0Set: (m) => t('SET puts the number of its operand, {0}, into D0.', m[1]),
  d0SetEnveloppe: (m, pas) =>
    t(
      'The number of the operand {0} does not fit in 16 bits: D0 keeps its low 16 bits, {1}.',
      pas.argument,
      m[1],
    ),
  execute: (m) => t('The execute phase of STA {0} begins.', m[1]),
  tirets: () => t('A line of dashes: STA looks its operand up in the directive table.'),
  operande: (m, pas) => t('The directive table gives the symbol {0} the address {1}.', pas.argument, m[1]),
  operandeIndefini: (m, pas) =>
    t(
      'The symbol {0} is not in the directive table: the line shows {1}, and no word is written.',
      pas.argument,
      m[1],
    ),
  operandeDouble: (m, pas) =>
    t(
      'The symbol {0} is defined more than once: the line shows the address of its last directive, {1}.',
      pas.argument,
      m[1],
    ),
  operandeHors: (m, pas) =>
    t(
      'The directive table gives the symbol {0} the address {1}, outside the memory, whose words are 0 to 999.',
      pas.argument,
      m[1],
    ),
  marD0: (m) => t('MAR shows the value of D0, {0}, not the address of the word written.', m[1]),
  mbrD0: () => t('D0 is copied into the memory buffer register MBR, to be written.'),
  dump: (m) => t('DUMP shows D0, {0}, at the output.', m[1]),
  stop: () => t('STOP ends the program: the output says that it has finished.'),
  prog: () => t('Not printed: the header PROG; the machine prints nothing for it and runs nothing.'),
  inconnu: (m, pas) =>
    t('Not printed: {0} is none of the six instructions, so nothing is executed.', pas.nom),
  somme: (m, pas) => t('Not printed: the adder adds {0} to D0, which now holds {1}.', pas.ajout, pas.D0),
  sommeEnveloppe: (m, pas) =>
    t(
      'Not printed: the adder adds {0} to D0; the result does not fit in 16 bits, so D0 keeps its low 16 bits, {1}.',
      pas.argument,
      pas.D0,
    ),
  charge: (m, pas) =>
    t('Not printed: the number of the symbol {0}, {1}, is loaded into D0.', pas.argument, pas.D0),
  chargeDouble: (m, pas) =>
    t(
      'Not printed: the symbol {0} is defined more than once; D0 gets the number of its last directive, {1}.',
      pas.argument,
      pas.D0,
    ),
  chargeEnveloppe: (m, pas) =>
    t(
      'Not printed: the number of the symbol {0} does not fit in 16 bits; D0 gets its low 16 bits, {1}.',
      pas.argument,
      pas.D0,
    ),
  chargeIndefini: (m, pas) =>
    t('Not printed: the symbol {0} is not defined, so D0 keeps {1}.', pas.argument, pas.D0),
  ecriture: (m, pas) => t('Not printed:') + ' ' + ecritures(pas),
  ecritureDouble: (m, pas) =>
    t('Not printed: the symbol {0} is defined more than once; each of its words receives D0.', pas.argument) +
    ' ' +
    ecritures(pas),
  ecritureEnveloppe: (m, pas) =>
    t(
      'Not printed: the number of the symbol {0} does not fit in 16 bits; its low 16 bits give the word written.',
      pas.argument,
    ) +
    ' ' +
    ecritures(pas),
  ecritureHors: (m, pas) => ecritures(pas),
  ecritureIndefini: (m, pas) =>
    t('Not printed: the symbol {0} is not defined, so no word is written.', pas.argument),
  autre: (m) => t('The machine prints: {0}', m[0]),
};

// The sentence of a transfer; a long word of its line cut.
export function phraseDe(transfert, pas) {
  return phrases[transfert.entree.id](transfert.m?.map(court), pas);
}

// The sentence that sums a step up: its number, its entry and address, and
// what it left.
export function resumeDe(pas, PC) {
  const n = pas.numero;
  switch (pas.nom) {
    case 'PROG':
      return t('Step {0}: the header PROG; nothing runs.', n);
    case 'SET':
    case 'ADD':
    case 'LDA':
      return t('Step {0}: {1} {2} at {3}; D0 now holds {4}.', n, pas.nom, pas.argument, PC, pas.D0);
    case 'STA':
      return pas.motsEcrits.length > 0
        ? t('Step {0}: STA {1} at {2} stored D0, {3}, into word {4}.', n, pas.argument, PC, pas.D0, liste(pas.motsEcrits))
        : t('Step {0}: STA {1} at {2} stored nothing.', n, pas.argument, PC);
    case 'DUMP':
      return t('Step {0}: DUMP {1} at {2} showed {3}.', n, pas.argument, PC, pas.D0);
    case 'STOP':
      return t('Step {0}: STOP at {1}; the program has finished.', n, PC);
    default:
      return t('Step {0}: {1} at {2} is no instruction; nothing runs.', n, pas.nom, PC);
  }
}

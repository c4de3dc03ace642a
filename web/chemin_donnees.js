// The one table from what the machine prints to what the drawing of the
// machine marks (chemin.js): for each line that a step can print, the boxes
// and the paths that carry it, and what it leaves in the registers; and,
// beside them, the effects that a step has without printing them (ADD's
// sum, the load of D0 by LDA and DUMP, STA's write), each after the printed
// line that it follows, so that the drawing marks them as not printed.
//
// An entry:
//   ligne    the line, as a regular expression; null for an effect that
//            prints nothing
//   apres    for an effect, the printed entry that it follows (null: it
//            opens the step); for a line, the entries that must come just
//            before it, when the line alone does not say which it is
//   cas      when given, the entry holds only for the steps of that case
//            (transferts.js tells a step's case)
//   boites, chemins   what the drawing marks
//   effet    what it changes of the drawing's values: (valeurs, m, pas),
//            `m` the line's match, `pas` what transferts.js knows of the step
// The entries are tried in order; the first that holds is the line's.

const apresPC = ['pc'];
const apresOperande = ['operande', 'operandeIndefini', 'operandeDouble', 'operandeHors'];

export const entrees = [
  { id: 'vide', ligne: /^$/, boites: [], chemins: [] },
  {
    id: 'phase',
    ligne: /^phase FETCH$/,
    boites: ['phase'],
    chemins: [],
    effet: (v, m) => (v.phase = m[0]),
  },
  {
    id: 'pc',
    ligne: /^PC : (-?\d+)$/,
    boites: ['PC'],
    chemins: [],
    effet: (v, m) => (v.PC = m[1]),
  },
  {
    id: 'marPC',
    ligne: /^MAR <- (-?\d+)$/,
    apres: apresPC,
    boites: ['MAR'],
    chemins: ['PC-MAR'],
    effet: (v, m) => (v.MAR = m[0]),
  },
  { id: 'lecture', ligne: /^Lecture Memoire$/, boites: ['programme'], chemins: ['MAR-programme'] },
  {
    id: 'mbrInstruction',
    ligne: /^MBR <- (SET|LDA|STA|DUMP) (.*)$/,
    boites: ['MBR'],
    chemins: ['programme-MBR'],
    effet: (v, m) => (v.MBR = m[0]),
  },
  {
    id: 'ir',
    ligne: /^IR <- {2}(SET|LDA|STA|DUMP) (.*)$/,
    boites: ['IR'],
    chemins: ['MBR-IR'],
    effet: (v, m) => (v.IR = m[2]),
  },
  {
    id: 'd0SetEnveloppe',
    ligne: /^D0 <-(-?\d+)$/,
    cas: 'enveloppe',
    boites: ['additionneur', 'D0'],
    chemins: ['IR-additionneur', 'additionneur-D0'],
    effet: (v, m) => {
      v.D0 = m[1];
      v.additionneur = true;
    },
  },
  {
    id: 'd0Set',
    ligne: /^D0 <-(-?\d+)$/,
    boites: ['additionneur', 'D0'],
    chemins: ['IR-additionneur', 'additionneur-D0'],
    effet: (v, m) => {
      v.D0 = m[1];
      v.additionneur = true;
    },
  },
  {
    id: 'execute',
    ligne: /^EXECUTE : STA (.*)$/,
    boites: ['IR', 'phase'],
    chemins: [],
    effet: (v) => (v.phase = 'EXECUTE'),
  },
  { id: 'tirets', ligne: /^-------$/, boites: ['directives'], chemins: ['IR-directives'] },
  {
    id: 'operandeIndefini',
    ligne: /^IR<operand> : (-?\d+)$/,
    cas: 'indefini',
    boites: ['directives'],
    chemins: ['IR-directives'],
  },
  {
    id: 'operandeHors',
    ligne: /^IR<operand> : (-?\d+)$/,
    cas: 'horsMemoire',
    boites: ['directives'],
    chemins: ['IR-directives'],
  },
  {
    id: 'operandeDouble',
    ligne: /^IR<operand> : (-?\d+)$/,
    cas: 'double',
    boites: ['directives'],
    chemins: ['IR-directives'],
  },
  { id: 'operande', ligne: /^IR<operand> : (-?\d+)$/, boites: ['directives'], chemins: ['IR-directives'] },
  {
    id: 'marD0',
    ligne: /^MAR <- (-?\d+)$/,
    apres: apresOperande,
    boites: ['MAR'],
    chemins: ['D0-MAR'],
    effet: (v, m) => (v.MAR = m[0]),
  },
  {
    id: 'mbrD0',
    ligne: /^MBR <- D0$/,
    boites: ['MBR'],
    chemins: ['D0-MBR'],
    effet: (v, m) => (v.MBR = m[0]),
  },
  {
    id: 'dump',
    ligne: /^MBR -> (-?\d+)$/,
    boites: ['MBR', 'sortie'],
    chemins: ['D0-sortie'],
    effet: (v, m) => {
      v.MBR = m[0];
      v.sortie = m[0];
    },
  },
  {
    id: 'stop',
    ligne: /^STOP => FINISHED !!!$/,
    boites: ['sortie'],
    chemins: [],
    effet: (v, m) => (v.sortie = m[0]),
  },

  // What a step does without printing it.
  { id: 'prog', ligne: null, apres: null, cas: 'prog', boites: ['programme'], chemins: [] },
  { id: 'inconnu', ligne: null, apres: 'marPC', cas: 'inconnu', boites: ['programme'], chemins: [] },
  {
    id: 'sommeEnveloppe',
    ligne: null,
    apres: 'marPC',
    cas: 'addEnveloppe',
    boites: ['additionneur', 'D0'],
    chemins: ['programme-additionneur', 'additionneur-D0'],
    effet: (v, m, pas) => {
      v.D0 = String(pas.D0);
      v.additionneur = true;
    },
  },
  {
    id: 'somme',
    ligne: null,
    apres: 'marPC',
    cas: 'add',
    boites: ['additionneur', 'D0'],
    chemins: ['programme-additionneur', 'additionneur-D0'],
    effet: (v, m, pas) => {
      v.D0 = String(pas.D0);
      v.additionneur = true;
    },
  },
  {
    id: 'chargeIndefini',
    ligne: null,
    apres: 'ir',
    cas: 'chargeIndefini',
    boites: ['directives'],
    chemins: ['IR-directives'],
  },
  {
    id: 'chargeDouble',
    ligne: null,
    apres: 'ir',
    cas: 'chargeDouble',
    boites: ['directives', 'D0'],
    chemins: ['IR-directives', 'directives-D0'],
    effet: (v, m, pas) => (v.D0 = String(pas.D0)),
  },
  {
    id: 'chargeEnveloppe',
    ligne: null,
    apres: 'ir',
    cas: 'chargeEnveloppe',
    boites: ['directives', 'D0'],
    chemins: ['IR-directives', 'directives-D0'],
    effet: (v, m, pas) => (v.D0 = String(pas.D0)),
  },
  {
    id: 'charge',
    ligne: null,
    apres: 'ir',
    cas: 'charge',
    boites: ['directives', 'D0'],
    chemins: ['IR-directives', 'directives-D0'],
    effet: (v, m, pas) => (v.D0 = String(pas.D0)),
  },
  {
    id: 'ecritureIndefini',
    ligne: null,
    apres: 'tirets',
    cas: 'ecritureIndefini',
    boites: ['memoire'],
    chemins: [],
    effet: (v) => (v.ecriture = true),
  },
  {
    id: 'ecritureHors',
    ligne: null,
    apres: 'tirets',
    cas: 'ecritureHors',
    boites: ['memoire'],
    chemins: ['D0-memoire'],
    effet: (v) => (v.ecriture = true),
  },
  {
    id: 'ecritureDouble',
    ligne: null,
    apres: 'tirets',
    cas: 'ecritureDouble',
    boites: ['memoire'],
    chemins: ['D0-memoire'],
    effet: (v) => (v.ecriture = true),
  },
  {
    id: 'ecritureEnveloppe',
    ligne: null,
    apres: 'tirets',
    cas: 'ecritureEnveloppe',
    boites: ['memoire'],
    chemins: ['D0-memoire'],
    effet: (v) => (v.ecriture = true),
  },
  {
    id: 'ecriture',
    ligne: null,
    apres: 'tirets',
    cas: 'ecriture',
    boites: ['memoire'],
    chemins: ['D0-memoire'],
    effet: (v) => (v.ecriture = true),
  },
];

// A line that no entry takes: shown as it is, marking nothing. The tests
// hold that no line of a real run comes to it.
export const autre = { id: 'autre', ligne: /^.*$/, boites: [], chemins: [] };

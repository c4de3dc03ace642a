// What the worker keeps of its run's steps: the rows of the page's table of
// the steps, the last maxRangees of them in a ring, posted at each wait and
// at the end; the steps that have a breakpoint, before which a run to the
// end or a run to a line waits; and the step that a run to a line waits
// before. Step k is the one that the kth wait comes before.
export const maxRangees = 10000;

export class SuiviPas {
  constructor() {
    this.rangees = new Array(maxRangees);
    this.nombre = 0;
    this.postees = 0;
    this.points = new Set();
    this.tries = [];
    this.suivant = 0;
    // The step that a run to a line stops before, or null.
    this.cible = null;
    // Why the run waits now, once the worker tells the page: 'point' (a
    // breakpoint) or 'cible' (the step a run to a line goes to), or null.
    this.raison = null;
  }

  poserPoints(pas) {
    this.points = new Set(pas);
    this.tries = [...this.points].sort((a, b) => a - b);
    this.suivant = 0;
  }

  // Whether step `numero` of a run to the end stands among the last
  // maxRangees before the end or before a breakpoint's step, where the run
  // ends or stops: the table keeps no other row of it.
  garder(numero, entrees) {
    if (entrees - numero < maxRangees) {
      return true;
    }
    while (this.suivant < this.tries.length && this.tries[this.suivant] <= numero) {
      this.suivant += 1;
    }
    return this.suivant < this.tries.length && this.tries[this.suivant] - numero <= maxRangees;
  }

  // Step `numero` as it has just run (plateforme_web.cc, pageNoterPas).
  noter(numero, ligne, compteur, nom, argument, IR, MAR, MBR, D0, mot, valeur) {
    this.rangees[this.nombre % maxRangees] = {
      numero,
      ligne,
      // A step without a fetch phase (PROG) prints no MAR line and shows
      // no program counter.
      compteur: MAR === '' ? null : compteur,
      // The header's operand is one space.
      instruction: argument.trim() === '' ? nom : `${nom} ${argument}`,
      IR,
      MAR,
      MBR,
      D0,
      mot,
      valeur,
    };
    this.nombre += 1;
  }

  // The rows noted since the last call, the last maxRangees at most.
  nouvelles() {
    const nouvelles = [];
    for (let n = Math.max(this.postees, this.nombre - maxRangees); n < this.nombre; n += 1) {
      nouvelles.push(this.rangees[n % maxRangees]);
    }
    this.postees = this.nombre;
    return nouvelles;
  }

  // At the start of the wait before step `pas` with no key given ahead:
  // whether a run to a line, or to the end, stops there, and why.
  arreterAvant(pas, versLaCible) {
    if (versLaCible && this.cible !== null && pas >= this.cible) {
      this.cible = null;
      this.raison = 'cible';
      return true;
    }
    if (this.points.has(pas)) {
      this.cible = null;
      this.raison = 'point';
      return true;
    }
    return false;
  }

  // Why the run waits, once: the page hears it with the wait's batch.
  prendreRaison() {
    const raison = this.raison;
    this.raison = null;
    return raison;
  }
}

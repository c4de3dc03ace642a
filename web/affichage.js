// The text of one run still to be shown in the terminal (execution.js). It
// is written a slice at a time, the next slices only as the terminal has
// parsed the ones before, so that the page never has a long task. The
// terminal is given what it can show: when more lines wait for it than it
// keeps, the oldest are dropped before they reach it; the rows that the
// run's text takes tell the run whether any were.

const rouge = '\x1b[31m';
const couleurNormale = '\x1b[39m';
// The characters of one write to the terminal, and how many may wait in
// the terminal's own queue.
const tranche = 1 << 12;
const enVolMax = 1 << 14;

function compterLignes(texte) {
  let n = 0;
  for (let i = texte.indexOf('\n'); i !== -1; i = texte.indexOf('\n', i + 1)) {
    n += 1;
  }
  return n;
}

export class Affichage {
  constructor(terminal) {
    this.terminal = terminal;
    // The text still to be written to the terminal, [texte, line feeds]
    // from aEcrire[tete] on, and the line feeds it holds in all.
    this.aEcrire = [];
    this.tete = 0;
    this.lignesAEcrire = 0;
    this.enVol = 0;
    // Whether the text given to the terminal so far ends a line.
    this.finLigneDonnee = true;
    // The rows that the run's text takes in the terminal, and the line
    // under way's length.
    this.rangees = 0;
    this.colonne = 0;
  }

  // Queues `texte` for the terminal, dropping the oldest lines once more
  // wait than the terminal keeps. A cut is at a line's start, where no
  // sequence of the page is under way but the red of standard error,
  // which the rest then begins with again.
  ajouter(texte) {
    if (texte === '') {
      return;
    }
    this.compterRangees(texte);
    const lignes = compterLignes(texte);
    this.aEcrire.push([texte, lignes]);
    this.lignesAEcrire += lignes;
    const garde = this.lignesGardees();
    // The end of a line that the terminal has the start of is kept: a
    // prompt and its erasure stay together.
    const debut = this.lignesAEcrire > garde && !this.finLigneDonnee ? this.isolerFinDeLigne() : 0;
    while (this.lignesAEcrire > garde) {
      const premier = this.aEcrire[this.tete + debut];
      if (this.lignesAEcrire - premier[1] >= garde) {
        // The kept end of line, if any, takes the place of the entry
        // dropped.
        this.aEcrire[this.tete + debut] = this.aEcrire[this.tete];
        this.tete += 1;
        this.lignesAEcrire -= premier[1];
        continue;
      }
      this.couperDebut(premier, this.lignesAEcrire - garde);
      this.lignesAEcrire = garde;
    }
    if (this.tete > 1024 && this.tete * 2 > this.aEcrire.length) {
      this.aEcrire.splice(0, this.tete);
      this.tete = 0;
    }
  }

  // Drops the first `enTrop` lines of the entry `premier`.
  couperDebut(premier, enTrop) {
    let coupe = -1;
    for (let n = enTrop; n > 0; n -= 1) {
      coupe = premier[0].indexOf('\n', coupe + 1);
    }
    const perdu = premier[0].slice(0, coupe + 1);
    const reste = premier[0].slice(coupe + 1);
    premier[0] = perdu.lastIndexOf(rouge) > perdu.lastIndexOf(couleurNormale) ? rouge + reste : reste;
    premier[1] -= enTrop;
  }

  // Makes the first entry of the queue the text up to the first line end
  // waiting, joining entries as needed; gives how many entries that is
  // (1), or 0 when no line end waits.
  isolerFinDeLigne() {
    let texte = '';
    for (let i = this.tete; i < this.aEcrire.length; i += 1) {
      texte += this.aEcrire[i][0];
      const finLigne = texte.indexOf('\n');
      if (finLigne !== -1) {
        const reste = texte.slice(finLigne + 1);
        const entrees = [[texte.slice(0, finLigne + 1), 1]];
        if (reste !== '') {
          entrees.push([reste, compterLignes(reste)]);
        }
        this.aEcrire.splice(this.tete, i - this.tete + 1, ...entrees);
        return 1;
      }
    }
    return 0;
  }

  // Leaves out what waits from the end of its first line on, so that Stop
  // shows at once; gives whether that left any text out. A line's end
  // never falls between a prompt and its erasure.
  garderPremiereLigne() {
    if (this.isolerFinDeLigne() !== 1) {
      return false;
    }
    const coupe = this.tete + 1 < this.aEcrire.length;
    this.aEcrire = [this.aEcrire[this.tete]];
    this.tete = 0;
    this.lignesAEcrire = 1;
    return coupe;
  }

  // Leaves out all that waits.
  vider() {
    this.aEcrire = [];
    this.tete = 0;
    this.lignesAEcrire = 0;
  }

  // The lines that the terminal keeps: its scrollback and its screen.
  lignesGardees() {
    return this.terminal.options.scrollback + this.terminal.rows;
  }

  // Counts the rows that `texte` takes, each line wrapped at the width.
  compterRangees(texte) {
    const largeur = Math.max(this.terminal.cols, 1);
    let debut = 0;
    for (let i = texte.indexOf('\n'); i !== -1; i = texte.indexOf('\n', debut)) {
      this.colonne += i - debut;
      this.rangees += Math.max(1, Math.ceil(this.colonne / largeur));
      this.colonne = 0;
      debut = i + 1;
    }
    this.colonne += texte.length - debut;
  }

  // The rows that the run's text takes, its last line's included.
  rangeesPrises() {
    return this.rangees + (this.colonne > 0 ? 1 : 0);
  }

  // Writes the next slices to the terminal, as far as it takes them;
  // `suite` is called each time the terminal has parsed one.
  ecrire(suite) {
    while (this.enVol < enVolMax && this.tete < this.aEcrire.length) {
      const morceau = this.prendreTranche();
      this.finLigneDonnee = morceau.endsWith('\n');
      const longueur = morceau.length;
      this.enVol += longueur;
      this.terminal.write(morceau, () => {
        this.enVol -= longueur;
        suite();
      });
    }
  }

  // Takes the next slice of text out of the queue.
  prendreTranche() {
    let morceau = '';
    while (morceau.length < tranche && this.tete < this.aEcrire.length) {
      const premier = this.aEcrire[this.tete];
      let texte = premier[0];
      if (morceau.length + texte.length > tranche) {
        texte = texte.slice(0, tranche - morceau.length);
        premier[0] = premier[0].slice(texte.length);
        const lignes = compterLignes(texte);
        premier[1] -= lignes;
        this.lignesAEcrire -= lignes;
      } else {
        this.tete += 1;
        this.lignesAEcrire -= premier[1];
      }
      morceau += texte;
    }
    return morceau;
  }

  // Whether the terminal has parsed all it was given, and nothing waits.
  toutMontre() {
    return this.enVol === 0 && this.tete === this.aEcrire.length;
  }
}

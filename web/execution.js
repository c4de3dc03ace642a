// The page's side of a run: the program runs in a Web Worker (travailleur.js,
// which the build bundles with the module into one text, made into the
// worker through a blob URL, which works from file:// and from any host),
// and this object keeps what the page knows of it: the keys, the
// transcript, and the text still to be shown in the terminal.
//
// The terminal is written a slice at a time, the next slices only as it has
// parsed the ones before, so that the page never has a long task. It is
// given what it can show: when more lines wait for it than it keeps, the
// oldest are dropped before they reach it, and the run tells how many
// (lignesPerdues) once it has ended. A run has ended, for the page, once the
// terminal shows its last line: `statut` is set, the page's callback is
// called, and `fin` settles, in that order.
import CODE_TRAVAILLEUR from 'construit:travailleur';

const rouge = '\x1b[31m';
const couleurNormale = '\x1b[39m';
// The characters of one write to the terminal, and how many may wait in
// the terminal's own queue.
const tranche = 1 << 12;
const enVolMax = 1 << 14;
// The characters of a line that the terminal shows; the worker cuts the
// longer ones.
export const largeurMaxLigne = 10000;

const urlTravailleur = URL.createObjectURL(
  new Blob([CODE_TRAVAILLEUR], { type: 'text/javascript' }),
);
// A worker made ahead of the next run, its module already compiling.
let reserve = new Worker(urlTravailleur);
function prendreTravailleur() {
  const travailleur = reserve;
  reserve = new Worker(urlTravailleur);
  return travailleur;
}

// Bytes that grow at the end, kept in one array that doubles as needed.
class Octets {
  constructor() {
    this.tampon = new Uint8Array(1024);
    this.longueur = 0;
  }
  ajouter(octets) {
    if (this.longueur + octets.length > this.tampon.length) {
      let taille = this.tampon.length * 2;
      while (taille < this.longueur + octets.length) {
        taille *= 2;
      }
      const plusGrand = new Uint8Array(taille);
      plusGrand.set(this.tampon.subarray(0, this.longueur));
      this.tampon = plusGrand;
    }
    this.tampon.set(octets, this.longueur);
    this.longueur += octets.length;
  }
  contenu() {
    return this.tampon.slice(0, this.longueur);
  }
}

function compterLignes(texte) {
  let n = 0;
  for (let i = texte.indexOf('\n'); i !== -1; i = texte.indexOf('\n', i + 1)) {
    n += 1;
  }
  return n;
}

// One run. `source` is the content of New.asm (bytes), or null for no file
// at all; `dossier` makes New.asm a folder instead; `sansTouches` runs to
// the end, as with standard input from /dev/null; `touchesEnAvance` key
// presses are given ahead, one step each; `langue` is the language of
// the program's own texts. `liens` ties it to the page: {terminal,
// estCourante(), montrer(vue), diagnostic(d), terminee(execution)}.
export class Execution {
  constructor(
    { source, dossier = false, sansTouches = false, touchesEnAvance = 0, langue = 'en' },
    liens,
  ) {
    this.liens = liens;
    this.terminal = liens.terminal;
    this.sansTouches = sansTouches;
    this.langue = langue;
    this.sortie = new Octets();
    this.erreur = new Octets();
    this.arret = false;
    // Whether Stop left out text that the terminal had not been given.
    this.coupe = false;
    // Waits begun so far, whether the run is blocked in one now, and the
    // keys given that no wait has taken yet.
    this.attentes = 0;
    this.enAttente = false;
    this.touchesEnvoyees = touchesEnAvance;
    this.touchesEnAvance = touchesEnAvance;
    this.statut = null;
    this.echec = null;
    // The program's status once the worker has ended; `statut` follows
    // once the terminal shows all.
    this.statutProgramme = null;
    this.travailleurFini = false;
    this.termine = false;
    // The text still to be written to the terminal, [texte, line feeds]
    // from aEcrire[tete] on, and the line feeds it holds in all.
    this.aEcrire = [];
    this.tete = 0;
    this.lignesAEcrire = 0;
    this.enVol = 0;
    // Whether the text given to the terminal so far ends a line.
    this.finLigneDonnee = true;
    this.attenteAJour = [];
    // The rows that the run's text takes in the terminal, the line under
    // way's length, and the lines of standard output.
    this.rangees = 0;
    this.colonne = 0;
    this.lignesSortie = 0;
    this.finLigneSortie = true;
    // The lines that the terminal shows cut at largeurMaxLigne.
    this.lignesCoupees = 0;
    this.fin = new Promise((finie) => {
      this.finie = finie;
    });

    this.travailleur = prendreTravailleur();
    this.travailleur.onmessage = ({ data }) => this.recevoir(data);
    this.travailleur.onerror = (evenement) => {
      evenement.preventDefault();
      this.echouer(evenement.message);
    };
    this.travailleur.postMessage({
      type: 'lancer',
      source,
      dossier,
      sansTouches,
      touchesEnAvance,
      langue,
      largeur: this.terminal.cols,
      largeurMaxLigne,
    });
  }

  recevoir(message) {
    if (this.travailleurFini) {
      return;
    }
    switch (message.type) {
      case 'morceaux':
        this.morceaux(message);
        break;
      case 'fin':
        this.terminerTravailleur();
        this.statutProgramme = message.statut;
        this.ecrireSuite();
        break;
      case 'echec':
        this.echouer(message.message);
        break;
    }
  }

  morceaux({ texte, sortie, erreur, diagnostics, vue, attentes, consommees, bloque, coupees }) {
    this.lignesCoupees = coupees;
    this.sortie.ajouter(sortie);
    this.erreur.ajouter(erreur);
    for (let i = sortie.indexOf(0x0a); i !== -1; i = sortie.indexOf(0x0a, i + 1)) {
      this.lignesSortie += 1;
    }
    if (sortie.length > 0) {
      this.finLigneSortie = sortie[sortie.length - 1] === 0x0a;
    }
    // The counts first, so that the page's listeners see the run as the
    // view shows it.
    this.attentes = attentes;
    this.touchesEnAvance = this.touchesEnvoyees - consommees;
    this.enAttente = bloque;
    this.afficher(texte);
    if (this.liens.estCourante(this)) {
      for (const d of diagnostics) {
        this.liens.diagnostic(d);
      }
    }
    if (vue !== undefined) {
      this.montrer(vue);
    }
    this.ecrireSuite();
  }

  montrer(vue) {
    if (this.liens.estCourante(this)) {
      this.liens.montrer(vue);
    }
  }

  // Queues `texte` for the terminal, dropping the oldest lines once more
  // wait than the terminal keeps. A cut is at a line's start, where no
  // sequence of the page is under way but the red of standard error,
  // which the rest then begins with again.
  afficher(texte) {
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
      const enTrop = this.lignesAEcrire - garde;
      let coupe = -1;
      for (let n = enTrop; n > 0; n -= 1) {
        coupe = premier[0].indexOf('\n', coupe + 1);
      }
      const perdu = premier[0].slice(0, coupe + 1);
      const reste = premier[0].slice(coupe + 1);
      premier[0] = perdu.lastIndexOf(rouge) > perdu.lastIndexOf(couleurNormale) ? rouge + reste : reste;
      premier[1] -= enTrop;
      this.lignesAEcrire = garde;
    }
    if (this.tete > 1024 && this.tete * 2 > this.aEcrire.length) {
      this.aEcrire.splice(0, this.tete);
      this.tete = 0;
    }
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

  // Writes the next slices to the terminal, as far as it takes them; ends
  // the run once all is shown and the worker has ended.
  ecrireSuite() {
    if (!this.liens.estCourante(this)) {
      this.aEcrire = [];
      this.tete = 0;
      this.lignesAEcrire = 0;
    }
    while (this.enVol < enVolMax && this.tete < this.aEcrire.length) {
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
      this.finLigneDonnee = morceau.endsWith('\n');
      const longueur = morceau.length;
      this.enVol += longueur;
      this.terminal.write(morceau, () => {
        this.enVol -= longueur;
        this.ecrireSuite();
      });
    }
    if (this.enVol === 0 && this.tete === this.aEcrire.length) {
      for (const aJour of this.attenteAJour.splice(0)) {
        aJour();
      }
      if (this.travailleurFini && !this.termine) {
        this.terminer();
      }
    }
  }

  // Resolves once the terminal shows everything the run has written.
  aJour() {
    return new Promise((aJour) => {
      this.attenteAJour.push(aJour);
      this.ecrireSuite();
    });
  }

  // What the terminal does not show of the run: the lines it keeps, the
  // lines of standard output in all, and whether Stop left out the end;
  // null when it shows the whole run.
  lignesPerdues() {
    const gardees = this.lignesGardees();
    if (!this.coupe && this.rangees + (this.colonne > 0 ? 1 : 0) <= gardees) {
      return null;
    }
    return {
      gardees,
      lignes: this.lignesSortie + (this.finLigneSortie ? 0 : 1),
      coupe: this.coupe,
    };
  }

  terminer() {
    this.termine = true;
    if (this.echec === null) {
      this.statut = this.statutProgramme;
    }
    this.enAttente = false;
    this.liens.terminee(this);
    this.finie();
  }

  terminerTravailleur() {
    this.travailleurFini = true;
    this.travailleur.terminate();
  }

  echouer(message) {
    if (this.travailleurFini) {
      return;
    }
    this.terminerTravailleur();
    this.echec = String(message);
    this.ecrireSuite();
  }

  // Whether the program runs still (the terminal may still be showing
  // its output after it).
  enCours() {
    return !this.travailleurFini;
  }

  // A key press from the terminal: it wakes the wait, or waits for one.
  touche() {
    if (this.travailleurFini || this.sansTouches) {
      return;
    }
    this.touchesEnvoyees += 1;
    if (this.enAttente) {
      this.enAttente = false;
    } else {
      this.touchesEnAvance += 1;
    }
    this.travailleur.postMessage({ type: 'touche' });
  }

  // Stop: a run waiting for a key ends as the platform ends it, erasing
  // its prompt; one that runs is ended at once, with the status of
  // Ctrl-C, and keeps what it had written.
  arreter() {
    if (this.travailleurFini) {
      return;
    }
    this.arret = true;
    if (this.enAttente) {
      this.travailleur.postMessage({ type: 'arreter' });
      return;
    }
    this.terminerTravailleur();
    this.statutProgramme = 130;
    // The text that the terminal has not been given yet is left out from
    // the end of its line on, so that the stop shows at once; Save
    // transcript holds it. A line's end never falls between a prompt and
    // its erasure.
    if (this.isolerFinDeLigne() === 1) {
      this.coupe = this.tete + 1 < this.aEcrire.length;
      this.aEcrire = [this.aEcrire[this.tete]];
      this.tete = 0;
      this.lignesAEcrire = 1;
    }
    this.ecrireSuite();
  }

  largeur(colonnes) {
    if (!this.travailleurFini) {
      this.travailleur.postMessage({ type: 'largeur', largeur: colonnes });
    }
  }
}


// The page's side of a run: the program runs in a Web Worker (travailleur.js,
// which the build bundles with the module into one text, made into the
// worker through a blob URL, which works from file:// and from any host),
// and this object keeps what the page knows of it: the keys, the
// transcript, and the text still to be shown in the terminal (affichage.js).
//
// When more lines wait for the terminal than it keeps, the run tells how
// many it dropped (lignesPerdues) once it has ended. A run has ended, for
// the page, once the terminal shows its last line: `statut` is set, the
// page's callback is called, and `fin` settles, in that order.
import CODE_TRAVAILLEUR from 'construit:travailleur';

import { Affichage } from './affichage.js';
import { Octets } from './octets.js';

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

// One run. `source` is the content of New.asm (bytes), or null for no file
// at all; `dossier` makes New.asm a folder instead; `sansTouches` runs to
// the end, as with standard input from /dev/null; `touchesEnAvance` key
// presses are given ahead, one step each; `langue` is the language of
// the program's own texts; `pointsArret` the steps with a breakpoint and
// `cible` the step to stop before (see pas_travailleur.js). `liens` ties it
// to the page: {terminal,
// estCourante(), montrer(vue), diagnostic(d), terminee(execution)}.
export class Execution {
  constructor(options, liens) {
    const { sansTouches = false, touchesEnAvance = 0, langue = 'en' } = options;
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
    this.affichage = new Affichage(this.terminal);
    this.attenteAJour = [];
    // The lines of standard output.
    this.lignesSortie = 0;
    this.finLigneSortie = true;
    // The lines that the terminal shows cut at largeurMaxLigne.
    this.lignesCoupees = 0;
    this.fin = new Promise((finie) => {
      this.finie = finie;
    });
    // Why the run waits when no key ended the wait: 'point', 'cible' or null;
    // whether it has stopped so once.
    this.raison = null;
    this.arreteeAvant = false;
    this.demarrer(options);
  }

  // Takes the worker made ahead and asks it for the run.
  demarrer({ source, dossier = false, sansTouches = false, touchesEnAvance = 0, langue = 'en',
    pointsArret = [], cible = null }) {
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
      pointsArret,
      cible,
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

  morceaux({ texte, sortie, erreur, diagnostics, vue, attentes, consommees, bloque, coupees, raison }) {
    this.lignesCoupees = coupees;
    // A run to the end that waits at a breakpoint takes keys from then on.
    this.raison = bloque ? raison : null;
    this.arreteeAvant ||= this.raison !== null;
    this.sansTouches &&= raison !== 'point';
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
    this.affichage.ajouter(texte);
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

  // Writes the next slices to the terminal, as far as it takes them; ends
  // the run once all is shown and the worker has ended. A run that is no
  // longer the current one writes nothing more.
  ecrireSuite() {
    if (!this.liens.estCourante(this)) {
      this.affichage.vider();
    }
    this.affichage.ecrire(() => this.ecrireSuite());
    if (this.affichage.toutMontre()) {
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
    const gardees = this.affichage.lignesGardees();
    if (!this.coupe && this.affichage.rangeesPrises() <= gardees) {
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
    this.raison = null;
    if (this.enAttente) {
      this.enAttente = false;
    } else {
      this.touchesEnAvance += 1;
    }
    this.travailleur.postMessage({ type: 'touche' });
  }

  // Stop: a run waiting for a key ends as the platform ends it, erasing
  // its prompt; one that runs is ended at once, with the status of
  // Ctrl-C, and keeps what it had written. The text that the terminal has
  // not been given yet is left out from the end of its line on; Save
  // transcript holds it.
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
    this.coupe = this.affichage.garderPremiereLigne();
    this.ecrireSuite();
  }

  // The steps that have a breakpoint, for the run under way.
  pointsArret(pas) {
    if (!this.travailleurFini) {
      this.travailleur.postMessage({ type: 'points', pas });
    }
  }

  // From a wait, runs on without keys until the wait before step `cible`
  // (or a breakpoint's), or to the end (cible null, as Run to the end).
  avancer(cible) {
    if (this.travailleurFini || !this.enAttente) {
      return;
    }
    this.enAttente = false;
    this.raison = null;
    if (cible === null) {
      this.sansTouches = true;
      this.travailleur.postMessage({ type: 'jusquAuBout' });
    } else {
      this.travailleur.postMessage({ type: 'avancer', cible });
    }
  }

  largeur(colonnes) {
    if (!this.travailleurFini) {
      this.travailleur.postMessage({ type: 'largeur', largeur: colonnes });
    }
  }
}

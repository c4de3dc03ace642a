// The page: an editor holding New.asm, the buttons, a terminal (xterm) and
// the machine panel. Each run is a fresh instance of the module that
// simulateur.js creates (creerSimulateur), so that nothing of one run is left
// in the next. The platform layer of the module (plateforme_web.cc) calls
// back into the run through Module.page: the prompt and its erasure for the
// terminal, the key waits, the stop flag, and the machine for the panel.
//
// The terminal shows exactly the bytes that the program writes: standard
// output as it is, standard error the same but in red. Only the line ends
// are turned into carriage returns and line feeds, by the terminal itself
// (convertEol), for the display; the transcript keeps the raw bytes.
'use strict';

(() => {
  const rouge = '\x1b[31m';
  const couleurNormale = '\x1b[39m';
  // How long a run to the end keeps the page busy before it hands control
  // back, so that its output shows and a click on Stop is seen.
  const dureeSansCeder = 30;

  const boutonLancer = document.getElementById('lancer');
  const boutonJusquAuBout = document.getElementById('jusquAuBout');
  const boutonArreter = document.getElementById('arreter');
  const boutonEnregistrer = document.getElementById('enregistrer');
  const statut = document.getElementById('statut');
  const { t, afficher } = langue;

  const terminal = creerTerminal(document.getElementById('terminal'), 'aideTerminal');
  degagerBarre(boutonArreter.parentElement);

  // Bytes that grow at the end, kept in one array that doubles as needed.
  class Octets {
    constructor() {
      this.tampon = new Uint8Array(1024);
      this.longueur = 0;
    }
    ajouter(octet) {
      if (this.longueur === this.tampon.length) {
        const plusGrand = new Uint8Array(this.tampon.length * 2);
        plusGrand.set(this.tampon);
        this.tampon = plusGrand;
      }
      this.tampon[this.longueur++] = octet;
    }
    contenu() {
      return this.tampon.slice(0, this.longueur);
    }
  }

  // The run under way or the last one; only it may write to the terminal.
  let courante = null;

  // The other parts of the page hear of the current run's events through
  // simulateur.ecouter(nom, f): 'lancement' (execution, options) when a run
  // starts, 'vue' (the machine at a wait or at the end), 'diagnostic' (a
  // diagnostic's record) and 'fin' (execution) once it has ended.
  const auditeurs = { lancement: [], vue: [], diagnostic: [], fin: [] };
  function ecouter(nom, auditeur) {
    auditeurs[nom].push(auditeur);
  }
  function avertir(nom, ...valeurs) {
    for (const auditeur of auditeurs[nom]) {
      auditeur(...valeurs);
    }
  }

  // Hands control back to the page until its next task.
  function tacheSuivante() {
    return new Promise((reprendre) => {
      const canal = new MessageChannel();
      canal.port1.onmessage = () => reprendre();
      canal.port2.postMessage(null);
    });
  }

  // One run of the program. `source` is the content of New.asm (bytes), or
  // null for no file at all; `dossier` makes New.asm a folder instead;
  // `sansTouches` runs to the end, as with standard input from /dev/null;
  // `touchesEnAvance` key presses are given ahead, one step each; `langue`
  // is the language of the program's own texts, which the platform layer
  // reads as Module.page.langue.
  class Execution {
    constructor({ source, dossier = false, sansTouches = false, touchesEnAvance = 0, langue }) {
      this.source = source;
      this.langue = langue;
      this.dossier = dossier;
      this.sansTouches = sansTouches;
      this.sortie = new Octets();
      this.erreur = new Octets();
      // The bytes still to be written to the terminal, in the order of the
      // writes: [descripteur, [octets...]] for each stretch of one stream.
      this.aAfficher = [];
      this.affichagePrevu = false;
      // Key presses that no wait has taken yet.
      this.touchesEnAvance = touchesEnAvance;
      this.reveil = null;
      this.arret = false;
      // Waits begun so far, and whether the run is blocked in one now.
      this.attentes = 0;
      this.enAttente = false;
      this.derniereCession = performance.now();
      this.statut = null;
      this.echec = null;
    }

    // The calls of the platform layer.
    arretDemande() {
      return this.arret;
    }
    largeurTerminal() {
      return terminal.cols;
    }
    ecrireTerminal(texte) {
      this.afficher();
      if (this === courante) {
        terminal.write(texte);
      }
    }
    async attendreTouche() {
      this.afficher();
      this.attentes += 1;
      if (this.arret) {
        return 0;
      }
      if (this.touchesEnAvance > 0) {
        this.touchesEnAvance -= 1;
        return 1;
      }
      this.enAttente = true;
      const touche = await new Promise((reprendre) => {
        this.reveil = reprendre;
      });
      this.enAttente = false;
      return touche;
    }
    doitCeder() {
      return performance.now() - this.derniereCession > dureeSansCeder;
    }
    async ceder() {
      this.afficher();
      await tacheSuivante();
      this.derniereCession = performance.now();
    }
    montrer(vue) {
      if (this === courante) {
        avertir('vue', vue);
      }
    }

    // The byte devices of standard output (1) and standard error (2).
    recevoir(descripteur, octet) {
      (descripteur === 1 ? this.sortie : this.erreur).ajouter(octet);
      const dernier = this.aAfficher[this.aAfficher.length - 1];
      if (dernier && dernier[0] === descripteur) {
        dernier[1].push(octet);
      } else {
        this.aAfficher.push([descripteur, [octet]]);
      }
      if (!this.affichagePrevu) {
        this.affichagePrevu = true;
        queueMicrotask(() => this.afficher());
      }
    }

    // Writes to the terminal what the program has written since last time.
    afficher() {
      this.affichagePrevu = false;
      const morceaux = this.aAfficher;
      this.aAfficher = [];
      if (this !== courante) {
        return;
      }
      for (const [descripteur, octets] of morceaux) {
        if (descripteur === 2) {
          terminal.write(rouge);
        }
        terminal.write(Uint8Array.from(octets));
        if (descripteur === 2) {
          terminal.write(couleurNormale);
        }
      }
    }

    // A key press from the terminal: it wakes the wait, or waits for one.
    touche() {
      if (this.statut !== null || this.sansTouches) {
        return;
      }
      const reveil = this.reveil;
      if (reveil) {
        this.reveil = null;
        reveil(1);
      } else {
        this.touchesEnAvance += 1;
      }
    }

    arreter() {
      this.arret = true;
      const reveil = this.reveil;
      if (reveil) {
        this.reveil = null;
        reveil(0);
      }
    }

    // Creates the module, puts New.asm in its file system and runs main;
    // gives main's exit status.
    async executer() {
      const module = await creerSimulateur({
        page: this,
        stdin: () => null,
        stdout: (octet) => this.recevoir(1, octet),
        stderr: (octet) => this.recevoir(2, octet),
        print: (texte) => console.log(texte),
        printErr: (texte) => console.warn(texte),
      });
      if (this.dossier) {
        module.FS.mkdir('/New.asm');
      } else if (this.source !== null) {
        module.FS.writeFile('/New.asm', this.source);
      }
      module.FS.chdir('/');
      return module.ccall('main', 'number', [], [], { async: true });
    }
  }

  function montrerBoutons() {
    const enCours = courante !== null && courante.statut === null && courante.echec === null;
    boutonArreter.disabled = !enCours;
    boutonEnregistrer.disabled = courante === null;
  }

  // Starts a fresh run on a clean terminal and panel, after stopping the
  // one under way. Gives the run; its end is in `fin`. The run speaks the
  // page's language of the moment unless `options` name another.
  function lancer(optionsDonnees) {
    if (courante !== null) {
      courante.arreter();
    }
    const options = { ...optionsDonnees, langue: optionsDonnees.langue ?? langue.choisie() };
    const execution = new Execution(options);
    courante = execution;
    // The reset goes through the queue of writes, so that the writes of the
    // last run that the terminal has not parsed yet cannot show after it.
    terminal.write('\x1bc');
    avertir('lancement', execution, options);
    afficher(statut, () => {
      statut.textContent = execution.sansTouches
        ? t('Running to the end…')
        : t('Running: press a key in the terminal for each step.');
    });
    montrerBoutons();
    execution.fin = execution.executer().then(
      (statutSortie) => {
        execution.afficher();
        execution.statut = statutSortie;
        if (execution === courante) {
          afficher(statut, () => {
            statut.textContent = execution.arret
              ? t('Stopped: exit status {0}.', statutSortie)
              : t('Finished: exit status {0}.', statutSortie);
          });
        }
      },
      (erreur) => {
        execution.echec = String(erreur);
        if (execution === courante) {
          afficher(statut, () => {
            statut.textContent = t('The program failed: {0}', execution.echec);
          });
        }
      },
    ).finally(() => {
      montrerBoutons();
      if (execution === courante) {
        avertir('fin', execution);
      }
    });
    return execution;
  }

  // Takes the keys to the terminal, except after a tap: on a touch screen,
  // the focus would raise the on-screen keyboard over the page, so the
  // terminal is only brought into view.
  function montrerTerminal(evenement) {
    if (evenement.pointerType === 'touch' || evenement.pointerType === 'pen') {
      document.getElementById('terminal').scrollIntoView({ block: 'nearest' });
    } else {
      terminal.focus();
    }
  }

  function lancerEditeur(sansTouches, evenement) {
    lancer({ source: window.simulateur.editeur.octets(), sansTouches });
    montrerTerminal(evenement);
  }

  function enregistrer() {
    if (courante === null) {
      return;
    }
    const fichier = new Blob([courante.sortie.contenu()], { type: 'text/plain' });
    const lien = document.createElement('a');
    lien.href = URL.createObjectURL(fichier);
    lien.download = 'trace.txt';
    document.body.appendChild(lien);
    lien.click();
    lien.remove();
    setTimeout(() => URL.revokeObjectURL(lien.href), 10000);
  }

  // One key event of the terminal is one key press, whatever bytes it sends
  // (an arrow or a function key sends several).
  terminal.onData(() => {
    if (courante !== null) {
      courante.touche();
    }
  });

  boutonLancer.addEventListener('click', (evenement) => lancerEditeur(false, evenement));
  boutonJusquAuBout.addEventListener('click', (evenement) => lancerEditeur(true, evenement));
  boutonArreter.addEventListener('click', (evenement) => {
    if (courante !== null) {
      courante.arreter();
    }
    montrerTerminal(evenement);
  });
  boutonEnregistrer.addEventListener('click', enregistrer);

  // The terminal's text as it shows: one string per row, wrapped rows joined
  // to the row they continue, the empty rows at the bottom left out.
  function texteTerminal() {
    const tampon = terminal.buffer.active;
    const lignes = [];
    for (let y = 0; y < tampon.length; y += 1) {
      const ligne = tampon.getLine(y);
      const texte = ligne.translateToString(true);
      if (ligne.isWrapped && lignes.length > 0) {
        lignes[lignes.length - 1] += texte;
      } else {
        lignes.push(texte);
      }
    }
    while (lignes.length > 0 && lignes[lignes.length - 1] === '') {
      lignes.pop();
    }
    return lignes.join('\n');
  }

  // Resolves once the terminal has shown everything written to it so far.
  function terminalAJour() {
    return new Promise((fini) => terminal.write('', fini));
  }

  // For the tests and the curious: the page's runs and its terminal.
  window.simulateur = {
    lancer,
    ecouter,
    avertir,
    courante: () => courante,
    terminal,
    texteTerminal,
    terminalAJour,
  };
})();

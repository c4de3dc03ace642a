// The page: an editor holding New.asm, the buttons, a terminal (xterm) and
// the machine panel. Each run is a fresh Web Worker with its own instance of
// the module (execution.js, travailleur.js), so that nothing of one run is
// left in the next and the page never waits for a run.
//
// The terminal shows the bytes that the program writes: standard output as
// it is, standard error the same but in red, the control characters of both
// as visible symbols. Only the line ends are turned into carriage returns
// and line feeds, by the terminal itself (convertEol), for the display; the
// transcript keeps the raw bytes.
'use strict';

(() => {
  const editeur = document.getElementById('editeur');
  const choixExemple = document.getElementById('exemples');
  const boutonLancer = document.getElementById('lancer');
  const boutonJusquAuBout = document.getElementById('jusquAuBout');
  const boutonArreter = document.getElementById('arreter');
  const boutonEnregistrer = document.getElementById('enregistrer');
  const statut = document.getElementById('statut');
  const avis = document.getElementById('avis');
  const panneau = {
    D0: document.getElementById('d0'),
    IR: document.getElementById('ir'),
    compteur: document.getElementById('pc'),
    memoire: document.querySelector('#memoire tbody'),
  };

  // The scrollback is what the terminal is given of a long run at most, and
  // what it must draw before Stop shows: some ten thousand lines take it a
  // fraction of a second. Save transcript holds the rest.
  const terminal = new Terminal({
    convertEol: true,
    cols: 80,
    rows: 30,
    scrollback: 10000,
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace',
    fontSize: 14,
  });
  terminal.open(document.getElementById('terminal'));

  // The run under way or the last one; only it may write to the terminal.
  let courante = null;

  function montrerMachine(vue) {
    panneau.D0.textContent = vue ? String(vue.D0) : '';
    panneau.IR.textContent = vue ? vue.IR : '';
    panneau.compteur.textContent = !vue ? '' : vue.compteur !== null ? String(vue.compteur) : '—';
    const lignes = [];
    if (vue) {
      vue.memoire.forEach((valeur, adresse) => {
        if (valeur !== 0) {
          const ligne = document.createElement('tr');
          if (adresse === vue.motStocke) {
            ligne.className = 'stocke';
          }
          for (const texte of [adresse, valeur]) {
            const cellule = document.createElement('td');
            cellule.textContent = String(texte);
            ligne.appendChild(cellule);
          }
          lignes.push(ligne);
        }
      });
    }
    panneau.memoire.replaceChildren(...lignes);
  }

  function montrerBoutons() {
    const enCours = courante !== null && courante.enCours();
    boutonArreter.disabled = !enCours;
    boutonEnregistrer.disabled = courante === null;
  }

  // What a run needs of the page; the status shows once the terminal shows
  // the run's last line.
  const liens = {
    terminal,
    estCourante: (execution) => execution === courante,
    montrer: montrerMachine,
    terminee(execution) {
      if (execution === courante) {
        statut.textContent =
          execution.echec !== null
            ? `The program failed: ${execution.echec}`
            : (execution.arret ? 'Stopped' : 'Finished') + `: exit status ${execution.statut}.`;
        const texte = execution.avis();
        avis.textContent = texte ?? '';
        avis.hidden = texte === null;
      }
      montrerBoutons();
    },
  };

  // Starts a fresh run on a clean terminal and panel, after stopping the
  // one under way. Gives the run; its end is in `fin`.
  function lancer(options) {
    if (courante !== null) {
      courante.arreter();
    }
    // The reset goes through the terminal's queue of writes, after what it
    // has of the last run.
    terminal.write('\x1bc');
    const execution = new Execution(options, liens);
    courante = execution;
    montrerMachine(null);
    avis.hidden = true;
    statut.textContent = execution.sansTouches
      ? 'Running to the end…'
      : 'Running: press a key in the terminal for each step.';
    montrerBoutons();
    execution.travailleur.addEventListener('message', montrerBoutons);
    return execution;
  }

  function lancerEditeur(sansTouches) {
    lancer({ source: new TextEncoder().encode(editeur.value), sansTouches });
    terminal.focus();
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
  terminal.onResize(({ cols }) => courante?.largeur(cols));

  boutonLancer.addEventListener('click', () => lancerEditeur(false));
  boutonJusquAuBout.addEventListener('click', () => lancerEditeur(true));
  boutonArreter.addEventListener('click', () => {
    if (courante !== null) {
      courante.arreter();
    }
    montrerBoutons();
    terminal.focus();
  });
  boutonEnregistrer.addEventListener('click', enregistrer);

  for (const nom of Object.keys(EXEMPLES)) {
    const option = document.createElement('option');
    option.value = nom;
    option.textContent = nom;
    choixExemple.appendChild(option);
  }
  choixExemple.addEventListener('change', () => {
    editeur.value = EXEMPLES[choixExemple.value];
  });
  editeur.value = EXEMPLES[choixExemple.value];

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

  // Resolves once the terminal has shown everything written to it so far,
  // the current run's text too.
  async function terminalAJour() {
    await courante?.aJour();
    await new Promise((fini) => terminal.write('', fini));
  }

  // For the tests and the curious: the page's runs and its terminal.
  window.simulateur = {
    lancer,
    courante: () => courante,
    terminal,
    texteTerminal,
    terminalAJour,
  };
})();

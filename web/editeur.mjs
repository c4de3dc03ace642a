// The editor of New.asm (CodeMirror), put together from its parts: the view
// (vue_editeur.js), the program it holds (programme_editeur.js), kept in the
// browser (stockage.js), opened and saved as a file (fichiers.js), shared
// as a link (lien_partage.js), chosen among the examples (menu_exemples.js),
// and the diagnostics of the run (liste_diagnostics.js), each a button that
// goes to its line. installerEditeur puts it in the page and gives what the
// page's other parts use of it.
import { brancherFichiers } from './fichiers.js';
import { ligneMarquee } from './ligne_marquee.js';
import { octetsDuLien, oublierLien, partager } from './lien_partage.js';
import { suivreDiagnostics, viderDiagnostics } from './liste_diagnostics.js';
import { premierExemple, remplirExemples } from './menu_exemples.js';
import { lignesPoints, quandPointsChangent } from './points_arret.js';
import {
  charger,
  noterEdition,
  noterPoints,
  octets,
  remplacementAccepte,
  restaurer,
} from './programme_editeur.js';
import { allerA, creerVue, marquerLigne, vue } from './vue_editeur.js';

const boutonPartager = document.getElementById('partager');

// The button Share, and the share link opened in the page.
function brancherLien() {
  boutonPartager.addEventListener('click', () => partager(octets));
  // A link opened in the page as it is; declined, it leaves the address bar,
  // so that a reload keeps the edits.
  window.addEventListener('hashchange', () => {
    const lien = octetsDuLien();
    if (lien === null) {
      return;
    }
    if (remplacementAccepte()) {
      charger(lien);
    } else {
      oublierLien();
    }
  });
}

// A share link wins over the stored text, which wins over the first example.
function chargerAuDepart() {
  const lien = octetsDuLien();
  if (lien !== null) {
    charger(lien, false);
  } else if (!restaurer()) {
    charger(premierExemple(), false);
  }
}

// Puts the editor in the page, with the program it starts on, and follows
// the current run of `simulateur`, the page's object (page.js). Gives what
// the page's other parts use of the editor.
export function installerEditeur(simulateur) {
  creerVue(noterEdition);
  quandPointsChangent(noterPoints);
  remplirExemples();
  brancherFichiers();
  brancherLien();
  chargerAuDepart();

  // The page's events of the current run.
  simulateur.ecouter('lancement', (execution) => {
    viderDiagnostics(execution);
    marquerLigne(null);
  });
  simulateur.ecouter('vue', (machine) => marquerLigne(machine ? machine.ligne : null));
  suivreDiagnostics(simulateur, allerA);
  return {
    octets,
    marquerLigne,
    allerA,
    texte: () => vue.state.doc.toString(),
    ligneMarquee: () => vue.state.field(ligneMarquee).ligne,
    pointsArret: () => lignesPoints(vue.state),
    vue,
  };
}

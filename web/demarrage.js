// The page's one script, which the build bundles from this module: it puts
// the page's parts in place in the order that each needs of the others
// (its texts, the runs and the terminal, the editor, the stepping buttons
// and the machine panel, the stops before a line, the table of the steps,
// the drawing of the machine), then gives the page's object to the tests
// and the curious as window.simulateur, with the page's texts.
import { installerArrets } from './aller_au_curseur.js';
import { installerEditeur } from './editeur.mjs';
import * as langue from './langue.js';
import { installerLecon } from './lecon.js';
import { installerPage } from './page.js';
import { installerPas } from './pas.js';
import { installerTable } from './table_pas.js';

langue.installerLangue();
const simulateur = installerPage();
simulateur.editeur = installerEditeur(simulateur);
installerPas(simulateur);
installerArrets(simulateur);
installerTable(simulateur);
installerLecon(simulateur);
simulateur.langue = langue;
window.simulateur = simulateur;

// The program kept in the browser (localStorage) for the next visit: its
// bytes in base64 while the text is theirs, its text once edited,
// whether it holds edits not saved to a file, and the lines of its
// breakpoints. A program over tailleMaxLien,
// or a storage full, leaves nothing kept, and the editor's message says so
// each time the reason changes.
import { depuisBase64, versBase64 } from './codage.js';
import { t } from './langue.js';
import { informer } from './message_editeur.js';
import { longueurMaxLien, mio, tailleMaxLien } from './tailles.js';

const cleStockage = 'simulateur.New.asm';

// Why the last text was not kept in the browser ('taille', 'plein'), or
// null; the message is shown each time the reason changes.
let refusStockage = null;
export function noteStockage() {
  if (refusStockage === 'taille') {
    return t(
      'The program is over {0}: the editor holds it, but the browser does not keep it for the next visit.',
      mio(tailleMaxLien),
    );
  }
  if (refusStockage === 'plein') {
    return t(
      'The browser’s storage is full: the editor holds the program, but the browser does not keep it for the next visit.',
    );
  }
  return '';
}
function refuserStockage(raison) {
  const nouvelle = raison !== refusStockage;
  refusStockage = raison;
  if (nouvelle && raison !== null) {
    informer(noteStockage);
  }
}

// Keeps the program: `texte`, its text once edited, or null while the text
// is still that of `octetsCharges`, the bytes it came as; `pointsArret`
// the lines of its breakpoints.
export function garder(texte, octetsCharges, nonEnregistre, pointsArret = []) {
  // A text of n UTF-16 units is at most 3n bytes of UTF-8.
  const taille =
    texte === null
      ? octetsCharges.length
      : texte.length * 3 > tailleMaxLien
        ? new TextEncoder().encode(texte).length
        : 0;
  try {
    if (taille > tailleMaxLien) {
      // The text kept before would come back at the next visit over this one.
      localStorage.removeItem(cleStockage);
      refuserStockage('taille');
      return;
    }
    const valeur =
      texte === null
        ? { octets: versBase64(octetsCharges), nonEnregistre, pointsArret }
        : { texte, nonEnregistre, pointsArret };
    localStorage.setItem(cleStockage, JSON.stringify(valeur));
    refuserStockage(null);
  } catch (erreur) {
    if (erreur?.name === 'QuotaExceededError') {
      try {
        localStorage.removeItem(cleStockage);
      } catch {
        // Nothing more can be done about the storage.
      }
      refuserStockage('plein');
    }
    // Storage refused altogether leaves the page working without it.
  }
}

// The program kept in the browser, { octets, nonEnregistre, pointsArret },
// or null when
// none is kept, it cannot be read, or it is over tailleMaxLien.
export function relire() {
  try {
    const valeur = JSON.parse(localStorage.getItem(cleStockage));
    let octets;
    let trop = false;
    if (typeof valeur?.texte === 'string') {
      octets = new TextEncoder().encode(valeur.texte);
      trop = octets.length > tailleMaxLien;
    } else if (typeof valeur?.octets === 'string') {
      trop = valeur.octets.length > longueurMaxLien;
      octets = trop ? null : (depuisBase64(valeur.octets) ?? new Uint8Array(0));
    } else {
      return null;
    }
    if (trop) {
      informer(() =>
        t('The program kept in the browser is over {0}: it was not loaded.', mio(tailleMaxLien)),
      );
      return null;
    }
    const points = Array.isArray(valeur.pointsArret) ? valeur.pointsArret : [];
    return {
      octets,
      nonEnregistre: valeur.nonEnregistre === true,
      pointsArret: points.filter((l) => Number.isInteger(l)),
    };
  } catch {
    return null;
  }
}

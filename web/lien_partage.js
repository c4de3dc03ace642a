// The share link: the program's bytes in base64 after #source= in the
// page's address, made by Share (and copied when the browser lets it), read
// when the page opens on one or is given one, and taken out of the address
// bar once the editor no longer holds its program.
import { depuisBase64, versBase64 } from './codage.js';
import { t } from './langue.js';
import { informer } from './message_editeur.js';
import { longueurMaxLien, mio, tailleMaxLien } from './tailles.js';

const prefixeLien = '#source=';

// A share link in the address bar no longer holds the text once it is
// edited: a reload would bring the link's program back over the edits.
export function oublierLien() {
  if (location.hash.startsWith(prefixeLien)) {
    history.replaceState(null, '', location.pathname + location.search);
  }
}

// Puts the link to the program whose bytes `octets` gives in the address
// bar, and copies it.
export async function partager(octets) {
  if (octets().length > tailleMaxLien) {
    informer(() =>
      t('The program is over {0}, more than a link holds: no link was made.', mio(tailleMaxLien)),
    );
    return;
  }
  history.replaceState(null, '', location.pathname + location.search + prefixeLien + versBase64(octets()));
  try {
    await navigator.clipboard.writeText(location.href);
    informer(() => t('The link to this program is in the address bar, and copied.'));
  } catch {
    informer(() => t('The link to this program is in the address bar: copy it from there.'));
  }
}

// The bytes of a share link in the address bar, or null; a link to a
// program over tailleMaxLien is refused, taken out of the address bar.
export function octetsDuLien() {
  if (!location.hash.startsWith(prefixeLien)) {
    return null;
  }
  const texte = location.hash.slice(prefixeLien.length);
  const octets = texte.length > longueurMaxLien ? null : depuisBase64(texte);
  if (octets !== null && octets.length <= tailleMaxLien) {
    return octets;
  }
  if (octets !== null || texte.length > longueurMaxLien) {
    informer(() =>
      t('The program of the link is over {0}: it was not loaded.', mio(tailleMaxLien)),
    );
    oublierLien();
  }
  return null;
}

// The sizes past which the editor refuses a program, and how its messages
// name them: a share link and the browser's storage hold a program up to
// tailleMaxLien bytes (longueurMaxLien characters of base64), Open takes a
// file up to tailleMaxFichier bytes.
import { t } from './langue.js';

// The largest program that a share link or the browser's storage holds: an
// address is cut near 2 MB, and the storage of a page is a few MB in all.
export const tailleMaxLien = 1 << 20;
export const longueurMaxLien = Math.ceil((tailleMaxLien * 4) / 3);
// The largest file that Open takes.
export const tailleMaxFichier = 4 << 20;
export const mio = (taille) => t('{0} MiB', taille >> 20);

// The language of the page's own texts: English, or a language of
// TEXTES_PAGE (textes.js, made from po/*.po), the one chosen on the page
// and kept in the browser, or else the first of the browser's languages
// that the page has. The texts are English in the modules, each the literal
// of a call of t, and in index.html (the elements marked data-texte, their
// text, or data-texte-html, their markup); each text shown is kept with the
// function that shows it, so that a change of language shows it again at
// once. The terminal's transcript is the program's and never changes; a
// run keeps the language it was started in (page.js).
import TEXTES_PAGE from 'construit:textes';

const cleStockage = 'simulateur.langue';
const disponibles = ['en', ...Object.keys(TEXTES_PAGE)];
// The elements whose texts the page shows, with the function that shows
// them in the language of the moment.
const rendus = new Map();
// The size past which the elements that have left the page are let go.
let limite = 256;
// The English texts that a language lacked so far, for the tests: the
// build checks that each text found in the page's files has its entry.
const manquantes = new Set();

function codeDe(etiquette) {
  const code = String(etiquette).toLowerCase().split(/[-_]/)[0];
  return disponibles.includes(code) ? code : null;
}

function choisieAuDepart() {
  let gardee = null;
  try {
    gardee = localStorage.getItem(cleStockage);
  } catch {
    // Storage refused: the browser's languages decide.
  }
  if (gardee !== null && codeDe(gardee) !== null) {
    return codeDe(gardee);
  }
  for (const etiquette of navigator.languages ?? [navigator.language]) {
    if (codeDe(etiquette) !== null) {
      return codeDe(etiquette);
    }
  }
  return 'en';
}

let langueChoisie = choisieAuDepart();

// The text in the language of the moment, {0}, {1}... replaced by
// `valeurs`.
export function t(texte, ...valeurs) {
  let traduit = texte;
  if (langueChoisie !== 'en') {
    const table = TEXTES_PAGE[langueChoisie];
    if (Object.hasOwn(table, texte)) {
      traduit = table[texte];
    } else {
      manquantes.add(texte);
    }
  }
  return traduit.replace(/\{(\d)\}/g, (tout, n) => String(valeurs[Number(n)]));
}

// Whether `n` takes the singular in the language of the moment (French
// says 0 and 1 in the singular, English 1 alone).
export function singulier(n) {
  return new Intl.PluralRules(langueChoisie).select(n) === 'one';
}

// Shows `element`'s text by `rendu` now and again at each change of
// language, in place of what showed it before; `element` may join the
// page after.
export function afficher(element, rendu) {
  rendus.set(element, rendu);
  rendu();
  if (rendus.size > limite) {
    oublierPartis(element);
    limite = 2 * Math.max(rendus.size, 128);
  }
}

// Lets go of the elements that have left the page (the diagnostics of
// the runs before, the marks of the words stored before), but `garde`.
function oublierPartis(garde = null) {
  for (const element of rendus.keys()) {
    if (!element.isConnected && element !== garde) {
      rendus.delete(element);
    }
  }
}

function appliquer() {
  document.documentElement.lang = langueChoisie;
  oublierPartis();
  for (const rendu of rendus.values()) {
    rendu();
  }
}

// Each language by its own name, capitalised as a menu shows it.
function nomDe(code) {
  let nom = code;
  try {
    nom = new Intl.DisplayNames([code], { type: 'language' }).of(code) ?? code;
  } catch {
    // Without Intl.DisplayNames, the code itself.
  }
  return nom.charAt(0).toLocaleUpperCase(code) + nom.slice(1);
}

export function choisir(code) {
  langueChoisie = codeDe(code) ?? 'en';
  try {
    localStorage.setItem(cleStockage, langueChoisie);
  } catch {
    // The choice holds until the page is closed.
  }
  appliquer();
}

// The language of the moment.
export function choisie() {
  return langueChoisie;
}

// The English texts that a language lacked so far.
export function manquants() {
  return [...manquantes];
}

// The texts of every language but English, by language.
export const textes = TEXTES_PAGE;

// Puts index.html's marked texts and the menu of languages in the page's
// language.
export function installerLangue() {
  for (const element of document.querySelectorAll('[data-texte]')) {
    const anglais = element.textContent;
    afficher(element, () => {
      element.textContent = t(anglais);
    });
  }
  for (const element of document.querySelectorAll('[data-texte-html]')) {
    const anglais = element.innerHTML;
    afficher(element, () => {
      // The markup is the page's own, from its catalogues.
      element.innerHTML = t(anglais);
    });
  }

  const choix = document.getElementById('langue');
  for (const code of disponibles) {
    const option = document.createElement('option');
    option.value = code;
    option.lang = code;
    option.textContent = nomDe(code);
    choix.appendChild(option);
  }
  choix.value = langueChoisie;
  choix.addEventListener('change', () => choisir(choix.value));
  appliquer();
}

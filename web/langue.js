// The language of the page's own texts: English, or a language of
// TEXTES_PAGE (textes.js, made from po/*.po), the one chosen on the page
// and kept in the browser, or else the first of the browser's languages
// that the page has. The texts are English in the scripts, each the literal
// of a call of t, and in index.html (the elements marked data-texte, their
// text, or data-texte-html, their markup); each text shown is kept with the
// function that shows it, so that a change of language shows it again at
// once. The terminal's transcript is the program's and never changes; a
// run keeps the language it was started in (page.js).
'use strict';

const langue = (() => {
  const cleStockage = 'simulateur.langue';
  const disponibles = ['en', ...Object.keys(TEXTES_PAGE)];
  // The elements whose texts the page shows, with the function that shows
  // them in the language of the moment.
  const rendus = new Map();
  // The size past which the elements that have left the page are let go.
  let limite = 256;
  // The English texts that a language lacks, for the tests: the build
  // checks that each text found in the page's files has its entry.
  const manquants = new Set();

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

  let choisie = choisieAuDepart();

  // The text in the language of the moment, {0}, {1}... replaced by
  // `valeurs`.
  function t(texte, ...valeurs) {
    let traduit = texte;
    if (choisie !== 'en') {
      const table = TEXTES_PAGE[choisie];
      if (Object.hasOwn(table, texte)) {
        traduit = table[texte];
      } else {
        manquants.add(texte);
      }
    }
    return traduit.replace(/\{(\d)\}/g, (tout, n) => String(valeurs[Number(n)]));
  }

  // Whether `n` takes the singular in the language of the moment (French
  // says 0 and 1 in the singular, English 1 alone).
  function singulier(n) {
    return new Intl.PluralRules(choisie).select(n) === 'one';
  }

  // Shows `element`'s text by `rendu` now and again at each change of
  // language, in place of what showed it before; `element` may join the
  // page after.
  function afficher(element, rendu) {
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
    document.documentElement.lang = choisie;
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

  function choisir(code) {
    choisie = codeDe(code) ?? 'en';
    try {
      localStorage.setItem(cleStockage, choisie);
    } catch {
      // The choice holds until the page is closed.
    }
    appliquer();
  }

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
  choix.value = choisie;
  choix.addEventListener('change', () => choisir(choix.value));
  appliquer();

  return {
    t,
    singulier,
    afficher,
    choisir,
    choisie: () => choisie,
    manquants: () => [...manquants],
  };
})();

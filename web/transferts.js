// The transfers of one step, in order, from the view of the machine that
// the run hands the page after it (travailleur.js): each line that the step
// printed, as the table of chemin_donnees.js takes it, with the effects that
// it had without printing them between, and the drawing's values after
// each.
import { autre, entrees } from './chemin_donnees.js';

const mnemoniques = ['SET', 'STA', 'DUMP', 'LDA', 'ADD', 'STOP'];
const motsMemoire = 1000;

function dansMemoire(adresse) {
  return adresse >= 0 && adresse < motsMemoire;
}

// The cases of a step that decide which entries of the table hold.
function casDe(pas, enveloppe) {
  const cas = new Set();
  const { nom, valeurs } = pas;
  if (nom === 'PROG') {
    cas.add('prog');
  } else if (!mnemoniques.includes(nom)) {
    cas.add('inconnu');
  }
  if (enveloppe) {
    cas.add('enveloppe');
  }
  if (nom === 'ADD') {
    cas.add(enveloppe ? 'addEnveloppe' : 'add');
  }
  if (nom === 'LDA' || nom === 'DUMP' || nom === 'STA') {
    const fait = nom === 'STA' ? 'ecriture' : 'charge';
    const dernier = valeurs[valeurs.length - 1];
    if (valeurs.length === 0) {
      cas.add('indefini').add(`${fait}Indefini`);
    } else if (nom === 'STA' && !dansMemoire(dernier)) {
      cas.add('horsMemoire').add('ecritureHors');
    } else if (nom === 'STA' && pas.horsMemoire.length > 0) {
      cas.add('ecritureHors');
    } else if (valeurs.length > 1) {
      cas.add('double').add(`${fait}Double`);
    } else {
      cas.add(enveloppe ? `${fait}Enveloppe` : fait);
    }
    if (valeurs.length > 1) {
      cas.add('double');
    }
  }
  return cas;
}

// `mot` cut to 40 characters, … standing for the rest.
export function court(mot) {
  const caracteres = Array.from(mot);
  return caracteres.length <= 40 ? mot : caracteres.slice(0, 39).join('') + '\u2026';
}

// What the page knows of the step that `vue` follows: the entry run, its
// operand's directives, the words it wrote and its cases.
export function decrirePas(vue) {
  const entree = vue.programme.find((e) => e.indice === vue.entree) ?? { nom: '', argument: '' };
  const valeurs = vue.valeursSymbole ?? [];
  const sta = entree.nom === 'STA';
  const pas = {
    // The sentences cut a long word: the drawing shows its start.
    nom: court(entree.nom),
    argument: court(entree.argument),
    numero: vue.etapes,
    D0: vue.D0,
    D0Avant: vue.D0Avant,
    // What ADD added, as its 16 bits.
    ajout: ((vue.D0 - vue.D0Avant) << 16) >> 16,
    valeurs,
    symboleCherche: vue.valeursSymbole !== null,
    motsEcrits: sta ? valeurs.filter(dansMemoire) : [],
    horsMemoire: sta ? valeurs.filter((a) => !dansMemoire(a)) : [],
  };
  pas.cas = casDe(pas, vue.enveloppe);
  return pas;
}

// The line's entry: the first of the table that holds after the entry
// `precedent`, for the step's cases.
function entreeDe(ligne, precedent, cas) {
  return (
    entrees.find(
      (e) =>
        e.ligne !== null &&
        e.ligne.test(ligne) &&
        (e.apres === undefined || e.apres.includes(precedent)) &&
        (e.cas === undefined || cas.has(e.cas)),
    ) ?? autre
  );
}

// The effect that follows the entry `apres` (null: that opens the step).
function effetApres(apres, cas) {
  return entrees.find((e) => e.ligne === null && e.apres === apres && cas.has(e.cas)) ?? null;
}

// The drawing's values before the step's first line.
function valeursAvant(vue) {
  return {
    PC: vue.compteurAvant !== null ? String(vue.compteurAvant) : '\u2014',
    MAR: '',
    MBR: '',
    IR: vue.IRAvant,
    D0: String(vue.D0Avant),
    phase: '',
    sortie: '',
    additionneur: false,
    ecriture: false,
  };
}

// The step's transfers: {entree, ligne (null for an effect not printed),
// m (the line's match), valeurs (the drawing's after it)}, and the values
// before the first (avant) and after the last (apres); none before the
// first step.
export function transfertsDuPas(vue) {
  if (vue === null || !(vue.etapes > 0) || vue.lignes === null) {
    return null;
  }
  const pas = decrirePas(vue);
  const lignes = vue.lignes.split('\n');
  if (lignes[lignes.length - 1] === '') {
    lignes.pop();
  }
  const liste = [];
  let valeurs = valeursAvant(vue);
  const avant = valeurs;
  const ajouter = (entree, ligne, m) => {
    valeurs = { ...valeurs };
    entree.effet?.(valeurs, m, pas);
    liste.push({ entree, ligne, m, valeurs });
  };
  const effet = (apres) => {
    const e = effetApres(apres, pas.cas);
    if (e !== null) {
      ajouter(e, null, null);
    }
  };
  effet(null);
  let precedent = null;
  for (const ligne of lignes) {
    const entree = entreeDe(ligne, precedent, pas.cas);
    ajouter(entree, ligne, entree.ligne.exec(ligne));
    precedent = entree.id;
    effet(entree.id);
  }
  return { pas, liste, avant, apres: valeurs };
}

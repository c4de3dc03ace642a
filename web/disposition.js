// The page's terminal and the parts of the layout that CSS alone cannot do.
//
// The terminal: xterm with colours that reach WCAG AA (4.5:1) against its
// background, rows tall enough for an underscore to show at any device pixel
// ratio, and as many columns as its place holds, 80 at most, so that a phone
// needs no sideways scrolling: longer lines wrap. Tab and Shift+Tab are not
// keys for the program: the browser takes them to move to the next or the
// previous control, so that the focus can always leave the terminal.
import { Terminal } from '@xterm/xterm';

import * as langue from './langue.js';

// The terminal's palette, each colour at least 4.5:1 against the background
// (the tests compute it), standard error's red among them.
const themeTerminal = {
  background: '#000000',
  foreground: '#eeeeee',
  cursor: '#eeeeee',
  cursorAccent: '#000000',
  selectionBackground: '#3a5f8f',
  selectionForeground: '#ffffff',
  black: '#808080',
  red: '#ff6b6b',
  green: '#4ec94e',
  yellow: '#e5c34a',
  blue: '#6b9bff',
  magenta: '#e07ce0',
  cyan: '#4fd1d9',
  white: '#d0d0d0',
  brightBlack: '#a0a0a0',
  brightRed: '#ff9090',
  brightGreen: '#80e880',
  brightYellow: '#fff176',
  brightBlue: '#a0c0ff',
  brightMagenta: '#ffa8ff',
  brightCyan: '#90f0f5',
  brightWhite: '#ffffff',
};

// The terminal's columns, at most and at least, and its rows.
const colonnesMax = 80;
const colonnesMin = 10;
const rangees = 30;
// xterm draws its scroll bar over the right edge of its element, this
// wide: the columns stop short of it.
const largeurBarreDefilement = 14;

// Creates the terminal in `hote`, described by the element `idAide`, and
// keeps its width in columns to what `hote` holds.
export function creerTerminal(hote, idAide) {
  const terminal = new Terminal({
    convertEol: true,
    cols: colonnesMax,
    rows: rangees,
    // The most the terminal is given of a long run, and what it must draw
    // before Stop shows: some ten thousand lines take it a fraction of a
    // second. Save transcript holds the rest.
    scrollback: 10000,
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace',
    fontSize: 14,
    // At a line height of 1, a row is as tall as the font's em box and the
    // underscore, drawn below it, is cut off at a device pixel ratio of 1.
    lineHeight: 1.2,
    theme: themeTerminal,
    // Any other pair of colours a program asks for is brought to AA too.
    minimumContrastRatio: 4.5,
    screenReaderMode: true,
  });
  terminal.open(hote);
  terminal.attachCustomKeyEventHandler(
    (evenement) =>
      !(evenement.key === 'Tab' && !evenement.ctrlKey && !evenement.altKey && !evenement.metaKey),
  );
  langue.afficher(terminal.textarea, () => {
    terminal.textarea.setAttribute('aria-label', langue.t('Terminal'));
  });
  terminal.textarea.setAttribute('aria-describedby', idAide);
  ajusterColonnes(terminal, hote);
  return terminal;
}

// Keeps the terminal's columns to what `hote` holds. The page's grid reads
// --largeur-terminal, the width of 80 columns, as the widest the terminal's
// column needs.
//
// A cell's width is the screen's over the terminal's columns, but xterm
// puts off drawing the screen at new columns while the terminal is out of
// view: until it has drawn it, the screen keeps the old columns' width.
// The fitting waits for that drawing and is done again after it.
function ajusterColonnes(terminal, hote) {
  const ecran = terminal.element.querySelector('.xterm-screen');
  let ecranEnRetard = false;
  function ajuster() {
    if (ecranEnRetard) {
      return;
    }
    const largeurCellule = ecran.getBoundingClientRect().width / terminal.cols;
    if (!(largeurCellule > 0)) {
      return;
    }
    const style = getComputedStyle(hote);
    const marges = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    const bords = parseFloat(style.borderLeftWidth) + parseFloat(style.borderRightWidth);
    document.documentElement.style.setProperty(
      '--largeur-terminal',
      `${Math.ceil(colonnesMax * largeurCellule + largeurBarreDefilement + marges + bords)}px`,
    );
    const place = hote.clientWidth - marges - largeurBarreDefilement;
    const colonnes = Math.max(
      colonnesMin,
      Math.min(colonnesMax, Math.floor(place / largeurCellule)),
    );
    if (colonnes !== terminal.cols) {
      const largeurAvant = ecran.getBoundingClientRect().width;
      terminal.resize(colonnes, rangees);
      ecranEnRetard = ecran.getBoundingClientRect().width === largeurAvant;
    }
  }
  terminal.onRender(() => {
    if (ecranEnRetard) {
      ecranEnRetard = false;
      ajuster();
    }
  });
  new ResizeObserver(ajuster).observe(hote);
  ajuster();
}

// On a narrow screen the bar of run buttons stays in view (page.css): the
// page scrolls a focused control clear of it, whatever its height.
export function degagerBarre(barre) {
  const racine = document.documentElement;
  const observateur = new ResizeObserver(() => {
    const collee = getComputedStyle(barre).position === 'sticky';
    const marge = collee ? `${barre.offsetHeight}px` : '';
    racine.style.scrollPaddingTop = marge;
    racine.style.scrollPaddingBottom = marge;
  });
  // The window too: the bar stays in view only below some width.
  observateur.observe(barre);
  observateur.observe(racine);
}

// The table of the steps as a CSV file for a worksheet: UTF-8 with a
// byte-order mark, lines ended by CR LF, a header row, each cell quoted as
// RFC 4180 says when it holds a quote, a comma or a line end, and a cell
// that starts with =, +, - or @ preceded by ' so that no worksheet reads
// it as a formula.

export function cellule(valeur) {
  let texte = String(valeur ?? '');
  if (/^[=+\-@]/.test(texte)) {
    texte = `'${texte}`;
  }
  return /[",\r\n]/.test(texte) ? `"${texte.replaceAll('"', '""')}"` : texte;
}

// The file's text: `entetes`, then one line per array of `lignes`.
export function texteCsv(entetes, lignes) {
  return `\ufeff${[entetes, ...lignes].map((l) => l.map(cellule).join(',')).join('\r\n')}\r\n`;
}

// Downloads the text as `nom`, in UTF-8.
export function telechargerCsv(texte, nom) {
  const fichier = new Blob([new TextEncoder().encode(texte)], { type: 'text/csv;charset=utf-8' });
  const lien = document.createElement('a');
  lien.href = URL.createObjectURL(fichier);
  lien.download = nom;
  document.body.appendChild(lien);
  lien.click();
  lien.remove();
  setTimeout(() => URL.revokeObjectURL(lien.href), 10000);
}

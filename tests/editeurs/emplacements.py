#!/usr/bin/env python3
"""Checks that editors find the places that the diagnostics name.

Usage: emplacements.py CAS_DIR [VIM]

For every end-to-end case of CAS_DIR whose expected standard error names
places of its source, each diagnostic line must match the pattern of the
problem matcher that VS Code's C/C++ tools call $gcc, with the case's source
as the file, a line that the source has, and as the column the first byte
of a word of that line; a diagnostic about no place must not match it, so
that no editor jumps to a place that is none. With VIM, the same lines are
read by Vim's default 'errorformat' (:cfile), and each entry must put the
cursor on that file, line and column. A first pass over a small fixture
shows that the check catches a wrong column and a wrong line."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

GCC = re.compile(r"^(.*?):(\d+):(\d*):?\s+(?:fatal\s+)?(warning|error):\s+(.*)$")
DIAGNOSTIC = re.compile(r": (warning|error): ")


def lignes_du_fichier(chemin):
    """The lines of the source as the program reads them: a UTF-16 source
    (by its byte-order mark) as the UTF-8 text it stands for, a lone
    surrogate as its three bytes, an odd last byte left out."""
    with open(chemin, "rb") as fichier:
        octets = fichier.read()
    for marque, codage in ((b"\xff\xfe", "utf-16-le"), (b"\xfe\xff", "utf-16-be")):
        if octets.startswith(marque):
            texte = octets[2:len(octets) - (len(octets) % 2)]
            octets = texte.decode(codage, errors="surrogatepass").encode("utf-8", errors="surrogatepass")
            break
    return octets.split(b"\n")


def source_du_cas(cas):
    """The source's name as the diagnostics give it, and its path; none for
    a case whose source is not a file of the case."""
    nom = "New.asm"
    arguments = os.path.join(cas, "arguments")
    if os.path.exists(arguments):
        with open(arguments, encoding="utf-8") as fichier:
            mots = [m for m in fichier.read().split("\n") if m]
        options_avec_fichier = {"--state"}
        i = 0
        while i < len(mots):
            if mots[i] in options_avec_fichier:
                i += 2
                continue
            if not mots[i].startswith("-"):
                nom = mots[i]
            i += 1
    chemin = os.path.join(cas, "New.asm") if nom == "New.asm" else os.path.join(cas, "dossier", nom)
    return nom, chemin if os.path.isfile(chemin) else None


def places(texte):
    """The diagnostics about a place, as (file, line, column), and the
    failures of the lines about none."""
    trouvees, echecs = [], []
    for ligne in texte.split("\n"):
        if ligne.startswith(" ") or not DIAGNOSTIC.search(ligne):
            continue
        correspondance = GCC.match(ligne)
        if ligne.startswith("simulateur: "):
            if correspondance:
                echecs.append(f"a diagnostic about no place reads as one: {ligne}")
            continue
        if not correspondance:
            echecs.append(f"not in the compilers' form: {ligne}")
            continue
        colonne = int(correspondance.group(3)) if correspondance.group(3) else None
        trouvees.append((correspondance.group(1), int(correspondance.group(2)), colonne, ligne))
    return trouvees, echecs


def verifier_places(nom, source, trouvees):
    echecs = []
    lignes = lignes_du_fichier(source)
    for fichier, numero, colonne, texte in trouvees:
        if fichier != nom:
            echecs.append(f"names {fichier}, not {nom}: {texte}")
            continue
        if not 1 <= numero <= len(lignes):
            echecs.append(f"line {numero} is not a line of {nom}: {texte}")
            continue
        if colonne is None:
            continue
        octets = lignes[numero - 1].rstrip(b"\r")
        debut = 0 < colonne <= len(octets) and not octets[colonne - 1:colonne].isspace()
        apres_blanc = colonne == 1 or octets[colonne - 2:colonne - 1].isspace()
        # An error where the text stops being readable names the end of
        # its last line.
        fin_du_texte = (": error: " in texte and colonne == len(octets) + 1
                        and not any(l.strip() for l in lignes[numero:]))
        if not (debut and apres_blanc) and not fin_du_texte:
            echecs.append(f"column {colonne} of line {numero} is not where a word starts: {texte}")
    return echecs


def places_vim(vim, nom, source, erreurs):
    """Where Vim's :cfile puts the cursor for each entry: (file, line, col)."""
    with tempfile.TemporaryDirectory() as dossier:
        cible = os.path.join(dossier, nom)
        os.makedirs(os.path.dirname(cible) or dossier, exist_ok=True)
        shutil.copyfile(source, cible)
        with open(os.path.join(dossier, "erreurs.txt"), "w", encoding="utf-8") as fichier:
            fichier.write(erreurs)
        script = (
            "let r = []\n"
            "for i in range(1, len(getqflist()) + 1)\n"
            "  if getqflist()[i - 1].valid\n"
            "    execute 'silent! cc ' . i\n"
            "    call add(r, expand('%') . ' ' . line('.') . ' ' . col('.'))\n"
            "  endif\n"
            "endfor\n"
            "call writefile(r, 'places.txt')\n")
        with open(os.path.join(dossier, "places.vim"), "w", encoding="utf-8") as fichier:
            fichier.write(script)
        subprocess.run([vim, "-es", "-N", "-u", "NONE", "-i", "NONE", "-c", "silent! cfile erreurs.txt",
                        "-c", "source places.vim", "-c", "qa!"], cwd=dossier, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180, check=False)
        chemin = os.path.join(dossier, "places.txt")
        if not os.path.exists(chemin):
            return None
        with open(chemin, encoding="utf-8") as fichier:
            return [tuple(l.rsplit(" ", 2)) for l in fichier.read().split("\n") if l]


def verifier_vim(vim, nom, source, erreurs, trouvees):
    vues = places_vim(vim, nom, source, erreurs)
    if vues is None:
        return [f"Vim read no entry of the diagnostics of {nom}"]
    attendues = [(nom, str(n), str(c if c is not None else 1)) for _, n, c, _ in trouvees]
    if vues != attendues:
        return [f"Vim goes to {vues}, not {attendues}"]
    return []


def verifier_cas(cas, vim):
    erreur = os.path.join(cas, "erreur.attendue")
    if not os.path.exists(erreur):
        return [], 0
    nom, source = source_du_cas(cas)
    with open(erreur, encoding="utf-8", errors="surrogateescape") as fichier:
        texte = fichier.read()
    trouvees, echecs = places(texte)
    if not trouvees:
        return echecs, 0
    if source is None:
        return echecs, 0
    echecs += verifier_places(nom, source, trouvees)
    if vim and not echecs:
        echecs += verifier_vim(vim, nom, source, texte, trouvees)
    return echecs, len(trouvees)


def essai(vim):
    """The check on a fixture: a right case passes, a wrong column and a
    wrong line fail, by the pattern and by Vim."""
    with tempfile.TemporaryDirectory() as dossier:
        with open(os.path.join(dossier, "New.asm"), "w", encoding="utf-8") as fichier:
            fichier.write("DIRECTIVES\nX VAR 1\nD ORG 100\nPROG\n\tLAD X\nSTOP 0\n")
        cas = {
            "New.asm:5:2: warning: LAD is not an instruction\n    5 | LAD X\n": True,
            "New.asm:5:3: warning: LAD is not an instruction\n": False,
            "New.asm:9:1: warning: LAD is not an instruction\n": False,
            "simulateur: New.asm:5: warning: LAD is not an instruction\n": False,
        }
        for texte, bon in cas.items():
            with open(os.path.join(dossier, "erreur.attendue"), "w", encoding="utf-8") as fichier:
                fichier.write(texte)
            echecs, _ = verifier_cas(dossier, vim)
            if bool(echecs) == bon:
                print(f"the check misjudges {texte!r}: {echecs}")
                return False
    return True


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    vim = sys.argv[2] if len(sys.argv) == 3 else None
    if not essai(vim):
        return 1
    echecs, vues = [], 0
    for nom in sorted(os.listdir(sys.argv[1])):
        cas = os.path.join(sys.argv[1], nom)
        if os.path.isdir(cas):
            siens, n = verifier_cas(cas, vim)
            echecs += [f"{nom}: {e}" for e in siens]
            vues += n
    for echec in echecs:
        print(echec)
    if vues == 0:
        print("no diagnostic about a place was checked")
        return 1
    if not echecs:
        print(f"{vues} diagnostics about a place read right by the pattern"
              + (" and by Vim" if vim else ""))
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())

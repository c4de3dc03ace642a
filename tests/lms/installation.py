#!/usr/bin/env python3
"""Installs the build into a temporary prefix, as the packages are made,
and holds the grading recipes there to their sources: every file of
examples/gradescope and examples/github-classroom, the workflow in its
hidden .github folder included, with the same bytes; setup.sh and
run_autograder executable by all, the other files by none; nothing else in
their folders. The examples beside them keep their New.asm and leave out
the tests' expected outputs.

    installation.py CMAKE BUILD DOCDIR EXAMPLES
"""
import os
import stat
import subprocess
import sys
import tempfile

# A guard against a hung install only, never a measure of speed.
DELAI_SECONDES = 300

RECETTES = ("gradescope", "github-classroom")
EXECUTABLES = {"setup.sh", "run_autograder"}


def fichiers(dossier):
    """The files under a folder, hidden ones included, by relative path."""
    resultat = set()
    for parent, dossiers, noms in os.walk(dossier):
        dossiers[:] = [d for d in dossiers if d != "__pycache__"]
        for nom in noms:
            resultat.add(os.path.relpath(os.path.join(parent, nom), dossier))
    return resultat


def verifierRecette(source, installee):
    fautes = []
    attendus, obtenus = fichiers(source), fichiers(installee)
    if attendus != obtenus:
        return [f"{installee} holds {sorted(obtenus)}, expected {sorted(attendus)}"]
    for chemin in sorted(attendus):
        with open(os.path.join(source, chemin), "rb") as a, \
                open(os.path.join(installee, chemin), "rb") as b:
            if a.read() != b.read():
                fautes.append(f"{chemin}: not the bytes of its source")
        mode = stat.S_IMODE(os.stat(os.path.join(installee, chemin)).st_mode)
        attendu = 0o755 if os.path.basename(chemin) in EXECUTABLES else 0o644
        if mode != attendu:
            fautes.append(f"{chemin}: mode {mode:o}, expected {attendu:o}")
    return fautes


def main(arguments):
    if len(arguments) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    cmake, construction, docdir, exemples = arguments
    with tempfile.TemporaryDirectory(prefix="installation-") as prefixe:
        fini = subprocess.run([cmake, "--install", construction, "--prefix", prefixe],
                              capture_output=True, text=True, timeout=DELAI_SECONDES)
        if fini.returncode != 0:
            print(f"cmake --install failed: {fini.stdout}{fini.stderr}")
            return 1
        installes = os.path.join(prefixe, docdir, "examples")
        fautes = []
        for recette in RECETTES:
            fautes += [f"{recette}: {f}" for f in verifierRecette(
                os.path.join(exemples, recette), os.path.join(installes, recette))]
        for nom in sorted(os.listdir(exemples)):
            if os.path.isfile(os.path.join(exemples, nom, "New.asm")):
                presents = fichiers(os.path.join(installes, nom))
                if presents != {"New.asm"}:
                    fautes.append(f"the example {nom} is installed as {sorted(presents)}")
    for faute in fautes:
        print(faute)
    print(f"{len(RECETTES)} recipes installed, {len(fautes)} faults")
    return 1 if fautes else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Checks how the modules of src/ include one another: no cycle among them,
and the platform layer at the bottom, its header and its files including
nothing of src/ but the platform header and the headers of leaf modules
(modules whose files include nothing of src/ but their own header). A
module is a header and its source file; the platform's files are one
module."""
import os
import re
import sys

INCLUSION = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def module(nom):
    base = os.path.splitext(os.path.basename(nom))[0]
    return "plateforme" if base.startswith("plateforme") else base


def inclusions(chemin):
    with open(chemin, encoding="utf-8") as fichier:
        return INCLUSION.findall(fichier.read())


def cycles(graphe):
    trouves = []
    etat = {}

    def parcourir(sommet, chemin):
        etat[sommet] = "en cours"
        chemin.append(sommet)
        for suivant in sorted(graphe.get(sommet, ())):
            if etat.get(suivant) == "en cours":
                trouves.append(chemin[chemin.index(suivant):] + [suivant])
            elif suivant not in etat:
                parcourir(suivant, chemin)
        chemin.pop()
        etat[sommet] = "fini"

    for sommet in sorted(graphe):
        if sommet not in etat:
            parcourir(sommet, [])
    return trouves


def main(dossier):
    fichiers = sorted(f for f in os.listdir(dossier) if f.endswith((".h", ".cc")))
    propres = {f: [i for i in inclusions(os.path.join(dossier, f)) if os.path.exists(os.path.join(dossier, i))]
               for f in fichiers}
    graphe = {}
    for fichier, inclus in propres.items():
        graphe.setdefault(module(fichier), set()).update(
            module(i) for i in inclus if module(i) != module(fichier))
    echecs = []
    for cycle in cycles(graphe):
        echecs.append("include cycle: " + " -> ".join(cycle))
    feuilles = {f for f in fichiers if f.endswith(".h") and not graphe[module(f)]}
    for fichier in fichiers:
        if module(fichier) != "plateforme":
            continue
        for inclus in propres[fichier]:
            if inclus != "plateforme.h" and inclus not in feuilles:
                echecs.append(f"{fichier} includes {inclus}, which is neither the platform header "
                              "nor the header of a leaf module")
    for echec in echecs:
        print(echec)
    if not echecs:
        print(f"{len(graphe)} modules, no include cycle; the platform layer includes only its header "
              "and leaf modules")
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

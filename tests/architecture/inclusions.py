#!/usr/bin/env python3
"""Checks how the files of src/ include one another. src/ holds one folder
per layer, bottom to top in COUCHES: a file includes headers of its own
layer and of the layers below only, with no include cycle among modules (a
module is a header and its source file). The build enforces the direction
on the platform it builds for; this check holds on every platform's files
at once, and adds the rules that the build cannot: the machine includes
nothing of the platform nor of the run's outputs, and the platform's files
include only the platform's headers and the texts' layer."""
import os
import re
import sys

COUCHES = ["textes", "plateforme", "diagnostics", "source", "machine", "execution"]
INCLUSION = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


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
    echecs = []
    # Each header of src/, by name, and its layer.
    couche_de = {}
    fichiers = []
    for rang, couche in enumerate(COUCHES):
        chemin_couche = os.path.join(dossier, couche)
        if not os.path.isdir(chemin_couche):
            echecs.append(f"no folder for the layer {couche}")
            continue
        for nom in sorted(os.listdir(chemin_couche)):
            if nom.endswith((".h", ".cc")):
                fichiers.append((couche, rang, nom))
                if nom.endswith(".h"):
                    couche_de[nom] = (couche, rang)
    hors_couches = sorted(n for n in os.listdir(dossier)
                          if n.endswith((".h", ".cc")) and n != "main.cc")
    for nom in hors_couches:
        echecs.append(f"src/{nom} stands in no layer's folder")
    graphe = {}
    for couche, rang, nom in fichiers:
        module = os.path.splitext(nom)[0]
        for inclus in inclusions(os.path.join(dossier, couche, nom)):
            if inclus not in couche_de:
                continue
            sa_couche, son_rang = couche_de[inclus]
            if son_rang > rang:
                echecs.append(f"{couche}/{nom} includes {inclus}, of the layer above {sa_couche}")
            if couche == "machine" and sa_couche in ("plateforme", "execution"):
                echecs.append(f"machine/{nom} includes {inclus}: the machine writes through what "
                              "it is given, never to the platform or the run's outputs")
            if couche == "plateforme" and sa_couche not in ("plateforme", "textes"):
                echecs.append(f"plateforme/{nom} includes {inclus}: the platform knows only its "
                              "own headers and the texts' layer")
            inclus_module = os.path.splitext(inclus)[0]
            if inclus_module != module:
                graphe.setdefault(module, set()).add(inclus_module)
    for cycle in cycles(graphe):
        echecs.append("include cycle: " + " -> ".join(cycle))
    for echec in echecs:
        print(echec)
    if not echecs:
        print(f"{len(fichiers)} files in {len(COUCHES)} layers: every include goes down or stays "
              "in its layer, no cycle, the machine and the platform include only what they may")
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

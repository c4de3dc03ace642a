#!/usr/bin/env python3
"""Writes valid sources for the simulator.

Usage: generer.py N D [graine]
  one source on standard output: N instructions (STOP included) after the
  header, D directives.
Usage: generer.py --lot DOSSIER NOMBRE [graine]
  NOMBRE small sources, DOSSIER/p0000/New.asm and on, each of 10 to 60
  instructions and 1 to 10 directives: a class's programs to grade.
"""
import os
import random
import sys

# Weights of the mix: mostly traced instructions, a few the machine ignores.
MELANGE = [("SET", 20), ("ADD", 20), ("LDA", 20), ("STA", 15), ("DUMP", 20), ("inconnue", 5)]
INCONNUES = ["NOP", "JMP", "SUB", "HALT"]


def source(nombreInstructions, nombreDirectives, hasard):
    lignes = ["DIRECTIVES"]
    symboles = ["V%d" % k for k in range(nombreDirectives)]
    for symbole in symboles:
        # STA stores at these values, so they stay inside memory.
        lignes.append("%s VAR %d" % (symbole, hasard.randrange(1000)))
    lignes.append("MAIN ORG 100")
    lignes.append("PROG")

    mnemoniques = [nom for nom, _ in MELANGE]
    poids = [p for _, p in MELANGE]
    tirages = hasard.choices(mnemoniques, poids, k=nombreInstructions - 1)
    for nom in tirages:
        if nom == "SET":
            lignes.append("SET #%d" % hasard.randrange(-500, 500))
        elif nom == "ADD":
            lignes.append("ADD %d" % hasard.randrange(-500, 500))
        elif nom == "inconnue":
            lignes.append("%s %d" % (hasard.choice(INCONNUES), hasard.randrange(100)))
        else:
            lignes.append("%s %s" % (nom, hasard.choice(symboles)))
    lignes.append("STOP 0")
    return "\n".join(lignes) + "\n"


def lot(dossier, nombre, hasard):
    for k in range(nombre):
        programme = os.path.join(dossier, "p%04d" % k)
        os.makedirs(programme)
        texte = source(hasard.randint(10, 60), hasard.randint(1, 10), hasard)
        with open(os.path.join(programme, "New.asm"), "w") as fichier:
            fichier.write(texte)


def main():
    if len(sys.argv) in (4, 5) and sys.argv[1] == "--lot":
        hasard = random.Random(int(sys.argv[4]) if len(sys.argv) == 5 else 7)
        lot(sys.argv[2], int(sys.argv[3]), hasard)
        return
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: generer.py N D [graine] | generer.py --lot DOSSIER NOMBRE [graine]")
    nombreInstructions = int(sys.argv[1])
    nombreDirectives = int(sys.argv[2])
    if nombreInstructions < 1 or nombreDirectives < 1:
        sys.exit("generer.py: N and D must be at least 1")
    hasard = random.Random(int(sys.argv[3]) if len(sys.argv) == 4 else 7)
    sys.stdout.write(source(nombreInstructions, nombreDirectives, hasard))


if __name__ == "__main__":
    main()

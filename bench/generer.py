#!/usr/bin/env python3
"""Writes a large valid source for the simulator on standard output.

Usage: generer.py N D [graine]
N instructions (STOP included) after the header, D directives.
"""
import random
import sys

# Weights of the mix: mostly traced instructions, a few the machine ignores.
MELANGE = [("SET", 20), ("ADD", 20), ("LDA", 20), ("STA", 15), ("DUMP", 20), ("inconnue", 5)]
INCONNUES = ["NOP", "JMP", "SUB", "HALT"]


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: generer.py N D [graine]")
    nombreInstructions = int(sys.argv[1])
    nombreDirectives = int(sys.argv[2])
    if nombreInstructions < 1 or nombreDirectives < 1:
        sys.exit("generer.py: N and D must be at least 1")
    hasard = random.Random(int(sys.argv[3]) if len(sys.argv) == 4 else 7)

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
    sortie = sys.stdout
    sortie.write("\n".join(lignes))
    sortie.write("\n")


if __name__ == "__main__":
    main()

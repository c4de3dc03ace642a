#!/usr/bin/env python3
"""Runs many small random programs, from a fixed seed, with --state and
standard input from /dev/null, and holds each state file to the run's own
transcript: `steps` to the fetch phases (and the header, which shows none),
`D0` to what the transcript's lines leave in it (SET's and DUMP's lines, and
ADD's and LDA's operands read from the listing), `memory` to the words that
STA's lines store, and each warning to its line on standard error.

Usage: programmes_aleatoires.py SIMULATEUR [COUNT]"""
import json
import os
import random
import re
import subprocess
import sys
import tempfile

GRAINE = 20261224
MNEMONIQUES = ["SET", "ADD", "LDA", "STA", "DUMP", "NOP"]
# A diagnostic about a place of the source, in the compilers' form
# (FILE:LINE:COLUMN, the column left out when unknown), and one about none,
# after the program's name.
SUR_PLACE = re.compile(r"^(.+?):(\d+)(?::(\d+))?: (warning|error): (.*)$")
SANS_PLACE = re.compile(r"^simulateur: (warning|error): (.*)$")


def seize_bits(n):
    return (n + 0x8000) % 0x10000 - 0x8000


def programme(alea):
    symboles = {}
    for i in range(alea.randint(0, 6)):
        symboles["S%d" % i] = alea.choice([alea.randint(0, 999), alea.randint(0, 1500)])
    lignes = ["DIRECTIVES"] + ["%s VAR %d" % (nom, n) for nom, n in symboles.items()]
    lignes += ["MAIN ORG %d" % alea.randint(0, 500), "PROG"]
    noms = list(symboles) + ["ABSENT"]
    for _ in range(alea.randint(0, 25)):
        mnemonique = alea.choice(MNEMONIQUES)
        if mnemonique == "SET":
            lignes.append("SET #%d" % alea.randint(-32768, 32767))
        elif mnemonique in ("ADD", "NOP"):
            lignes.append("%s %d" % (mnemonique, alea.randint(-9999, 9999)))
        else:
            lignes.append("%s %s" % (mnemonique, alea.choice(noms)))
    lignes.append("STOP 0")
    return "\n".join(lignes) + "\n"


def selon_transcription(sortie):
    """The steps, D0 and memory that the transcript shows."""
    lignes = sortie.split("\n")
    fin_directives = lignes.index("", 2)
    symboles = {}
    for ligne in lignes[2:fin_directives]:
        nom, _, nombre = ligne.split("\t")
        symboles[nom] = int(nombre)
    instructions = []
    i = fin_directives
    while i < len(lignes) and not lignes[i].startswith("phase FETCH"):
        if lignes[i].startswith("\t"):
            _, nom, argument = lignes[i].split("\t")
            instructions.append((nom, argument))
        i += 1
    origine = None
    etapes = 1
    D0 = 0
    memoire = {}
    operande = None
    for j in range(i, len(lignes)):
        ligne = lignes[j]
        if ligne.startswith("PC : "):
            etapes += 1
            pc = int(ligne[5:])
            if origine is None:
                origine = pc - 1
            # STOP, the last entry, is not listed.
            nom, argument = (instructions + [("STOP", "")])[pc - origine]
            if nom == "ADD":
                D0 = seize_bits(D0 + int(argument))
            elif nom == "LDA" and argument in symboles:
                D0 = seize_bits(symboles[argument])
            elif nom == "STA":
                operande = argument
        elif ligne.startswith("D0 <-"):
            D0 = int(ligne[5:])
        elif ligne.startswith("MBR -> "):
            D0 = int(ligne[7:])
        elif ligne.startswith("IR<operand> : "):
            adresse = int(ligne[len("IR<operand> : "):])
            valeur = int(lignes[j + 1][len("MAR <- "):])
            if operande in symboles and 0 <= adresse < 1000:
                memoire[str(adresse)] = valeur
    memoire = {a: v for a, v in sorted(memoire.items(), key=lambda p: int(p[0])) if v != 0}
    return etapes, D0, memoire


def diagnostics(erreur):
    """The diagnostics of standard error, as (file, line, column, severity,
    message), without their excerpts; a line that is neither is kept whole,
    so that it fails the comparison."""
    trouves = []
    for ligne in erreur.split("\n"):
        # An excerpt's lines start with blanks.
        if not ligne or ligne.startswith(" "):
            continue
        place = SUR_PLACE.match(ligne)
        sans = SANS_PLACE.match(ligne)
        if ligne.startswith("simulateur: ") and sans:
            trouves.append((None, None, None, sans.group(1), sans.group(2)))
        elif place:
            colonne = int(place.group(3)) if place.group(3) else None
            trouves.append((place.group(1), int(place.group(2)), colonne, place.group(4),
                            place.group(5)))
        else:
            trouves.append(ligne)
    return trouves


def selon_etat(avertissement):
    """The diagnostic on standard error that a warning of the state file
    stands for, as diagnostics() gives it: about the source as a whole, its
    name comes after the severity."""
    if avertissement["line"] is None:
        return (None, None, None, "warning", "New.asm: " + avertissement["message"])
    return ("New.asm", avertissement["line"], avertissement["column"], "warning",
            avertissement["message"])


def main():
    simulateur = os.path.abspath(sys.argv[1])
    nombre = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    alea = random.Random(GRAINE)
    echecs = 0
    for k in range(nombre):
        source = programme(alea)
        with tempfile.TemporaryDirectory(prefix="simulateur-aleatoire-") as dossier:
            with open(os.path.join(dossier, "New.asm"), "w") as fichier:
                fichier.write(source)
            # The timeout only guards against a hang.
            with open(os.devnull, "rb") as neant:
                run = subprocess.run([simulateur, "--state", "etat.json"], cwd=dossier,
                                     stdin=neant, capture_output=True, timeout=180)
            with open(os.path.join(dossier, "etat.json"), encoding="utf-8") as fichier:
                texte = fichier.read()
            restes = sorted(os.listdir(dossier))
        etat = json.loads(texte)
        sortie = run.stdout.decode()
        etapes, D0, memoire = selon_transcription(sortie)
        attendu = {"status": run.returncode, "steps": etapes, "D0": D0, "memory": memoire}
        obtenu = {cle: etat[cle] for cle in attendu}
        erreur = run.stderr.decode()
        avertissements = [selon_etat(a) for a in etat["warnings"]]
        lignes_erreur = diagnostics(erreur)
        if (obtenu != attendu or avertissements != lignes_erreur or etat["error"] is not None
                or list(memoire) != list(etat["memory"]) or restes != ["New.asm", "etat.json"]):
            echecs += 1
            print("program %d:\n%s" % (k, source))
            print("  from the transcript: %s" % attendu)
            print("  from the state file: %s" % obtenu)
            print("  warnings: %s\n  on standard error: %s" % (avertissements, lignes_erreur))
            print("  files left: %s" % restes)
    print("%d programs, %d failed" % (nombre, echecs))
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())

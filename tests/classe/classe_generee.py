#!/usr/bin/env python3
"""Generates a class of student folders from a fixed seed, grades it with
examples/corriger_classe.sh, and holds the script's table to what each
student was given: programs that store 42 into word 20 under various
symbol names, directive words and ways of reaching 42; programs that store
another value or into another word; programs with warnings; a fatal error;
folders without New.asm (one with a near name); names with spaces, accents
or a leading dash; and one run that the simulator does not end (killed
through a wrapper), which leaves no state file.

Usage: classe_generee.py SIMULATEUR SCRIPT [COUNT]
Exits 77 (skipped) when jq is not installed."""
import os
import random
import shutil
import subprocess
import sys
import tempfile

GRAINE = 20261224
MOTS_DIRECTIVE = ["VAR", "WORD", "DC", "DATA", "EQU", "VAL", "var"]
LETTRES = "ABCDEFGHIJKLMNOPRSTUVWY"


def seize_bits(n):
    return (n + 0x8000) % 0x10000 - 0x8000


def nom_symbole(alea, pris):
    while True:
        nom = "".join(alea.choice(LETTRES) for _ in range(alea.randint(5, 9)))
        if nom not in pris:
            pris.add(nom)
            return nom


def eleve(alea, genre):
    """A student's New.asm (or None) and the line the table should show."""
    pris = set()
    valeur = {"juste": 42, "valeur": alea.choice([41, 43, -42, 420]),
              "adresse": 42, "avertissements": 42, "fatale": 42}[genre]
    adresse = 21 if genre == "adresse" else 20
    mot = lambda: alea.choice(MOTS_DIRECTIVE)
    s_valeur, s_adresse, s_autre = (nom_symbole(alea, pris) for _ in range(3))
    autre = alea.randint(-500, 999)
    directives = ["%s %s %d" % (s_valeur, mot(), valeur), "%s %s %d" % (s_adresse, mot(), adresse),
                  "%s %s %d" % (s_autre, mot(), autre)]
    alea.shuffle(directives)
    avertissements = []
    if genre == "avertissements" and alea.random() < 0.5:
        double = nom_symbole(alea, pris)
        directives += ["%s VAR 7" % double, "%s VAR 8" % double]
        avertissements.append("symbol-defined-twice")
    facon = alea.randrange(4)
    if facon == 0:
        calcul = ["LDA %s" % s_valeur]
    elif facon == 1:
        calcul = ["SET #%d" % valeur]
    else:
        ajout = alea.randint(-99, 99)
        calcul = ["SET #%d" % (valeur - ajout), "ADD %d" % ajout]
    instructions = calcul + ["STA %s" % s_adresse]
    D0 = valeur
    if genre == "avertissements":
        for _ in range(alea.randint(1, 3)):
            if alea.random() < 0.5:
                instructions.append("LDA ZZQ")
                avertissements.append("undefined-symbol")
            else:
                instructions.append("NOP %d" % alea.randint(0, 99))
                avertissements.append("unknown-mnemonic")
    suite = alea.randrange(3)
    if suite == 1:
        instructions.append("LDA %s" % s_autre)
        D0 = seize_bits(autre)
    elif suite == 2:
        instructions.append("DUMP %s" % s_valeur)
    source = ["DIRECTIVES"] + directives + ["MAIN ORG %d" % alea.randint(100, 500), "PROG"]
    source += instructions
    if genre == "fatale":
        return "\n".join(source) + "\n", ["1", "0", "0", "no", "0", "-", "end-before-stop"]
    source.append("STOP 0")
    mot20 = valeur if adresse == 20 else 0
    ligne = ["0", str(D0), str(mot20), "yes" if mot20 == 42 else "no", str(len(avertissements)),
             ",".join(avertissements) or "-", "-"]
    return "\n".join(source) + "\n", ligne


def classe(alea, nombre):
    """Each folder's name, its files and its expected line."""
    eleves = {}
    genres = ["juste"] * 6 + ["valeur", "adresse", "avertissements", "avertissements", "fatale"]
    speciaux = ["Marie Curie", "Jean  Double", "Zoé Éléonore", "-tiret", "a'postrophe \"et\" guillemets"]
    for k in range(nombre):
        nom = speciaux[k] if k < len(speciaux) else "eleve_%03d" % k
        source, ligne = eleve(alea, alea.choice(genres))
        eleves[nom] = ({"New.asm": source}, ligne)
    eleves["absent"] = ({}, ["1", "0", "0", "no", "0", "-", "source-unreadable"])
    eleves["casse"] = ({"new.asm": eleve(alea, "juste")[0]},
                       ["1", "0", "0", "no", "0", "-", "source-missing-near-name"])
    eleves["plantage"] = ({"New.asm": eleve(alea, "juste")[0]}, ["-"] * 7)
    return eleves


def main():
    simulateur = os.path.abspath(sys.argv[1])
    script = os.path.abspath(sys.argv[2])
    nombre = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    if shutil.which("jq") is None:
        print("jq not found")
        return 77
    eleves = classe(random.Random(GRAINE), nombre - 3)
    echecs = []
    with tempfile.TemporaryDirectory(prefix="simulateur-classe-") as racine:
        dossier_classe = os.path.join(racine, "ma classe")
        os.mkdir(dossier_classe)
        for nom, (fichiers, _) in eleves.items():
            os.mkdir(os.path.join(dossier_classe, nom))
            for fichier, texte in fichiers.items():
                with open(os.path.join(dossier_classe, nom, fichier), "w", encoding="utf-8") as f:
                    f.write(texte)
        # A stale state file, and a file beside the folders: neither is a student.
        with open(os.path.join(dossier_classe, "plantage", "etat.json"), "w") as f:
            f.write('{"status": 0}')
        with open(os.path.join(dossier_classe, "notes.txt"), "w") as f:
            f.write("not a student\n")
        # The wrapper kills the one run, as a crash would.
        enveloppe = os.path.join(racine, "simulateur enveloppe")
        with open(enveloppe, "w") as f:
            f.write('#!/bin/sh\ncase "$PWD" in */plantage) kill -KILL $$ ;; esac\nexec "%s" "$@"\n'
                    % simulateur)
        os.chmod(enveloppe, 0o755)
        run = subprocess.run(["bash", script, "-j", "8", "-s", enveloppe, dossier_classe],
                             cwd=racine, stdin=subprocess.DEVNULL, capture_output=True, timeout=240)
        lignes = run.stdout.decode("utf-8").split("\n")
        erreur = run.stderr.decode("utf-8")
        if run.returncode != 0:
            echecs.append("exit status %d, standard error:\n%s" % (run.returncode, erreur))
        if erreur != "plantage: the simulator ended with status 137 and no state file\n":
            echecs.append("standard error: %r" % erreur)
        noms = sorted(eleves, key=lambda n: n.encode("utf-8"))
        attendues = ["student\tstatus\tD0\tword 20\t= 42\twarnings\tids\terror"]
        attendues += ["\t".join([nom] + eleves[nom][1]) for nom in noms]
        justes = sum(1 for _, l in eleves.values() if l[3] == "yes")
        avertis = sum(1 for _, l in eleves.values() if l[0] != "-" and l[4] != "0")
        fatales = sum(1 for _, l in eleves.values() if l[0] != "-" and l[6] != "-")
        attendues.append("%d students: %d stored 42 into word 20, %d with warnings, "
                         "%d with an error, 1 without a state file" % (len(eleves), justes, avertis, fatales))
        attendues.append("")
        for k in range(max(len(lignes), len(attendues))):
            a = attendues[k] if k < len(attendues) else None
            o = lignes[k] if k < len(lignes) else None
            if a != o:
                echecs.append("line %d: expected %r, got %r" % (k + 1, a, o))
        for nom, (fichiers, _) in eleves.items():
            if nom == "plantage":
                continue
            restes = set(os.listdir(os.path.join(dossier_classe, nom)))
            if not {"etat.json", "sortie.txt", "erreur.txt"} <= restes:
                echecs.append("%s: files left %s" % (nom, sorted(restes)))
        if os.path.exists(os.path.join(dossier_classe, "plantage", "etat.json")):
            echecs.append("plantage: the stale state file is still there")

        # The script's own failures: a simulator that cannot be run, a
        # class that does not exist, a wrong option.
        for arguments, statut in [(["-s", os.path.join(racine, "nulle-part"), dossier_classe], 1),
                                  (["-s", simulateur, os.path.join(racine, "aucune")], 1),
                                  (["-j", "0", "-s", simulateur, dossier_classe], 2),
                                  (["-a", "020", "-s", simulateur, dossier_classe], 2),
                                  (["-s", simulateur], 2)]:
            r = subprocess.run(["bash", script] + arguments, cwd=racine, stdin=subprocess.DEVNULL,
                               capture_output=True, timeout=240)
            if r.returncode != statut or r.stdout or not r.stderr:
                echecs.append("%s: status %d (expected %d), stdout %r, stderr %r"
                              % (arguments, r.returncode, statut, r.stdout, r.stderr))
    for echec in echecs:
        print(echec)
    print("%d students, %d failures" % (len(eleves), len(echecs)))
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs cases of tests/cas with each allocation of the run failing in turn,
N = 1, 2, ... up to the last the run makes, first that one alone, then from
it on (none succeeds after it), on simulateur_defaillant, and holds each run
to what running out of memory must leave:

- the status 1, never an abort;
- standard output a beginning of the whole run's;
- standard error whole diagnostics of the whole run's, from its beginning,
  then, when the state could not be written, the line that says so, and last
  the out-of-memory line;
- beside New.asm, the state file that was there before, untouched, or a
  complete JSON object whose error is out-of-memory, its warnings a
  beginning of the whole run's, and no other file. When only the one
  allocation fails, once a run has written such an object, or said that
  the state could not be written, every run that fails later does too.

The run with no failure, and the one whose failure would come after the
last allocation, must be the case's own, byte for byte.

Usage: balayage.py SIMULATEUR_DEFAILLANT CAS_DIR CASE..."""
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ANCIEN = "the state file of an earlier run\n"
LIGNE_MEMOIRE = "simulateur: error: out of memory\n"
DEBUT_ETAT = "simulateur: error: --state "
# How a diagnostic's line starts: with its place in the source, in the
# compilers' form (the column left out when unknown), or with the program's
# name when it is about none; an excerpt's lines start with blanks.
DEBUT_DIAGNOSTIC = re.compile(r"(simulateur: |New\.asm:\d+(:\d+)?: )(warning|error): ")
CLES = ["source", "status", "steps", "D0", "IR", "memory", "warnings", "error", "checks"]


def environnement(**variables):
    env = {k: v for k, v in os.environ.items()
           if k not in ("LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE") and not k.startswith("SIMULATEUR_")}
    env["LANG"] = "C.UTF-8"
    env.update(variables)
    return env


def lire(chemin, defaut=None):
    try:
        with open(chemin, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return defaut


def executer(programme, cas, **variables):
    """The run of `cas` in a folder of its own, with an earlier state file:
    its status, standard output and error, state file and other files."""
    with tempfile.TemporaryDirectory() as racine:
        dossier = os.path.join(racine, "dossier")
        os.mkdir(dossier)
        compte = os.path.join(racine, "compte")
        shutil.copy(os.path.join(cas, "New.asm"), dossier)
        with open(os.path.join(dossier, "etat.json"), "w") as f:
            f.write(ANCIEN)
        with open(os.path.join(cas, "arguments")) as f:
            arguments = f.read().split("\n")[:-1]
        fin = subprocess.run([programme] + arguments, cwd=dossier, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=300,
                             env=environnement(SIMULATEUR_ALLOCATIONS_COMPTEES=compte, **variables))
        etat = lire(os.path.join(dossier, "etat.json"))
        autres = sorted(set(os.listdir(dossier)) - {"New.asm", "etat.json"})
        nombre = lire(compte)
        return {"statut": fin.returncode, "sortie": fin.stdout, "erreur": fin.stderr,
                "etat": etat, "autres": autres,
                "allocations": int(nombre) if nombre is not None else None}


def verifier_echec(run, entier):
    """The faults of a run that ran out of memory, against the whole run."""
    fautes = []
    if run["statut"] != 1:
        fautes.append("status %d" % run["statut"])
    if not entier["sortie"].startswith(run["sortie"]):
        fautes.append("standard output is not a beginning of the whole run's")
    erreur = run["erreur"].decode()
    if not erreur.endswith(LIGNE_MEMOIRE):
        fautes.append("standard error does not end with the out-of-memory line: %r" % erreur[-300:])
    else:
        tete = erreur[:-len(LIGNE_MEMOIRE)]
        derniere = tete[tete.rfind("\n", 0, len(tete) - 1) + 1:]
        etat_non_ecrit = derniere.startswith(DEBUT_ETAT)
        if etat_non_ecrit:
            tete = tete[:-len(derniere)]
        reste = entier["erreur"].decode()
        if not reste.startswith(tete) or not (
                tete == reste or DEBUT_DIAGNOSTIC.match(reste, len(tete))):
            fautes.append("standard error is not whole diagnostics of the whole run: %r" % tete)
        if etat_non_ecrit and run["etat"] != ANCIEN.encode():
            fautes.append("the state is said not written, but the file changed")
    if run["autres"]:
        fautes.append("files left: %s" % run["autres"])
    if run["etat"] != ANCIEN.encode():
        try:
            etat = json.loads(run["etat"].decode())
        except (UnicodeDecodeError, ValueError) as e:
            return fautes + ["the state file is not JSON (%s): %r" % (e, run["etat"])]
        attendu = json.loads(entier["etat"].decode())
        if list(etat) != CLES:
            fautes.append("keys %s" % list(etat))
        elif etat["error"] != {"line": None, "column": None, "id": "out-of-memory",
                                "message": "out of memory"}:
            fautes.append("error %s" % etat["error"])
        elif etat["status"] != 1 or etat["source"] != attendu["source"]:
            fautes.append("status %s, source %s" % (etat["status"], etat["source"]))
        elif etat["warnings"] != attendu["warnings"][:len(etat["warnings"])]:
            fautes.append("warnings %s" % etat["warnings"])
        elif not 0 <= etat["steps"] <= attendu["steps"]:
            fautes.append("steps %s" % etat["steps"])
    return fautes


def balayer(programme, cas, executeur):
    entier = executer(programme, cas)
    attendu = {
        "statut": int(lire(os.path.join(cas, "statut.attendu")).decode()),
        "sortie": lire(os.path.join(cas, "sortie.attendue")),
        "erreur": lire(os.path.join(cas, "erreur.attendue"), b""),
        "etat": lire(os.path.join(cas, "etat.attendu"), ANCIEN.encode()),
        "autres": [],
    }
    fautes = []
    for cle, valeur in attendu.items():
        if entier[cle] != valeur:
            fautes.append("without a failure, %s is %r, not %r" % (cle, entier[cle], valeur))
    n = entier["allocations"]
    if not n:
        return fautes + ["no count of allocations"]
    apres = executer(programme, cas, SIMULATEUR_ALLOCATION_EN_ECHEC=str(n + 1))
    if {k: apres[k] for k in attendu} != {k: entier[k] for k in attendu}:
        fautes.append("a failure after the last allocation changes the run")
    for suivants in (False, True):
        variables = [{"SIMULATEUR_ALLOCATION_EN_ECHEC": str(i),
                      "SIMULATEUR_ECHECS_SUIVANTS": "1" if suivants else "0"}
                     for i in range(1, n + 1)]
        runs = list(executeur.map(lambda v: executer(programme, cas, **v), variables))
        premier_ecrit = None
        premier_signale = None
        for i, run in enumerate(runs, 1):
            nom = "allocation %d%s" % (i, " and after" if suivants else "")
            fautes += ["%s: %s" % (nom, f) for f in verifier_echec(run, entier)]
            if run["etat"] != ANCIEN.encode() and premier_ecrit is None:
                premier_ecrit = i
            elif not suivants and premier_ecrit is not None and run["etat"] == ANCIEN.encode():
                fautes.append("%s: no state written, though allocation %d wrote one"
                              % (nom, premier_ecrit))
            signale = DEBUT_ETAT in run["erreur"].decode()
            if signale and premier_signale is None:
                premier_signale = i
            elif not suivants and premier_signale is not None and not signale:
                fautes.append("%s: the state is not said unwritten, though it is at allocation %d"
                              % (nom, premier_signale))
        if not suivants and premier_ecrit is None and entier["etat"] != ANCIEN.encode():
            fautes.append("no run out of memory wrote its state")
    print("%s: %d allocations, %d runs" % (os.path.basename(cas), n, 2 * n + 2))
    return fautes


def main():
    programme, dossier_cas, noms = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    fautes = []
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as executeur:
        for nom in noms:
            cas = os.path.join(dossier_cas, nom)
            fautes += ["%s: %s" % (nom, f) for f in balayer(programme, cas, executeur)]
    for faute in fautes[:50]:
        print(faute)
    if len(fautes) > 50:
        print("... and %d more" % (len(fautes) - 50))
    return 1 if fautes else 0


if __name__ == "__main__":
    sys.exit(main())

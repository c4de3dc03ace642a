#!/usr/bin/env python3
"""Runs the program on a source with a warning at every step under many
limits of its address space (RLIMIT_AS, as `ulimit -v` sets it), from the
lowest at which the whole run ends well down by steps of 8 KiB, and holds
each run to what running out of memory must leave: the status 1 and the
out-of-memory line last on standard error, and the earlier state file
untouched or a complete JSON object whose error is out-of-memory; or the
whole run's outcome; or a process that the system could not start (the
dynamic loader's status 127). Never an abort.

The sanitizers and emulators carry memory of their own: run it on a plain
build only.

Usage: limites.py SIMULATEUR"""
import json
import os
import resource
import subprocess
import sys
import tempfile

ANCIEN = b"the state file of an earlier run\n"
LIGNE_MEMOIRE = b"simulateur: error: out of memory\n"
PAS = 8 << 10
LIMITES = 300


def source():
    lignes = ["DIRECTIVES", "X VAR 1", "MAIN ORG 0", "PROG"]
    lignes += ["NOP %d" % i for i in range(3000)] + ["STOP 0"]
    return "\n".join(lignes) + "\n"


def executer(programme, dossier, limite):
    with open(os.path.join(dossier, "etat.json"), "wb") as f:
        f.write(ANCIEN)

    def limiter():
        if limite is not None:
            resource.setrlimit(resource.RLIMIT_AS, (limite, limite))

    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE")}
    env["LANG"] = "C.UTF-8"
    fin = subprocess.run([programme, "--state", "etat.json"], cwd=dossier,
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=300,
                         preexec_fn=limiter, env=env)
    with open(os.path.join(dossier, "etat.json"), "rb") as f:
        etat = f.read()
    return fin.returncode, fin.stdout, fin.stderr, etat


def faute(run, entier):
    statut, sortie, erreur, etat = run
    if run == entier or (statut == 127 and etat == ANCIEN):
        return None
    if statut != 1:
        return "status %d: %r" % (statut, erreur[-200:])
    if not erreur.endswith(LIGNE_MEMOIRE):
        return "standard error ends with %r" % erreur[-200:]
    if not entier[1].startswith(sortie):
        return "standard output is not a beginning of the whole run's"
    if etat == ANCIEN:
        return None
    try:
        objet = json.loads(etat.decode())
    except (UnicodeDecodeError, ValueError) as e:
        return "the state file is not JSON (%s): %r" % (e, etat[-200:])
    if objet["error"] is None or objet["error"]["id"] != "out-of-memory" or objet["status"] != 1:
        return "error %s, status %s" % (objet["error"], objet["status"])
    avertissements = json.loads(entier[3].decode())["warnings"]
    if objet["warnings"] != avertissements[:len(objet["warnings"])]:
        return "the warnings are not the whole run's first ones"
    return None


def main():
    programme = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as dossier:
        with open(os.path.join(dossier, "New.asm"), "w") as f:
            f.write(source())
        entier = executer(programme, dossier, None)
        if entier[0] != 0:
            print("the run without a limit ends with %d" % entier[0])
            return 1
        # The lowest limit, to a step, at which the run is the whole run.
        bas, haut = PAS, 1 << 30
        while haut - bas > PAS:
            milieu = (bas + haut) // 2
            if executer(programme, dossier, milieu) == entier:
                haut = milieu
            else:
                bas = milieu
        fautes = []
        issues = {"whole": 0, "not started": 0, "out of memory": 0, "state written": 0}
        for i in range(1, LIMITES + 1):
            limite = haut - i * PAS
            if limite <= 0:
                break
            run = executer(programme, dossier, limite)
            f = faute(run, entier)
            if f is not None:
                fautes.append("limit %d KiB: %s" % (limite >> 10, f))
            elif run == entier:
                issues["whole"] += 1
            elif run[0] == 127:
                issues["not started"] += 1
            else:
                issues["out of memory"] += 1
                issues["state written"] += run[3] != ANCIEN
        print("whole run from %d KiB; below it: %s" % (haut >> 10, issues))
        if issues["state written"] == 0:
            fautes.append("no run out of memory wrote its state")
        for f in fautes[:30]:
            print(f)
        return 1 if fautes else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs the Gradescope recipe of examples/gradescope as Gradescope would,
in a temporary tree that stands for /autograder (RACINE_AUTOGRADER), the
built program first on PATH: for each case, a submission and the
expectations of attentes.txt, then results.json's tests, their scores,
statuses and outputs held to what that submission deserves. setup.sh,
which needs root and a network, is only read by bash -n and ShellCheck,
and run with a stand-in for apt-get that records what it is asked.

    gradescope.py SIMULATEUR RECIPE
"""
import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile

# A guard against a hung run only, never a measure of speed.
DELAI_SECONDES = 300

JUSTE = "DIRECTIVES\nRES VAR 20\nDEBUT ORG 0\nPROG\nSET #42\nSTA RES\nSTOP 0\n"
FAUX = JUSTE.replace("#42", "#12")
# Ends before its STOP: the run fails, and nothing is checked.
SANS_STOP = "DIRECTIVES\nRES VAR 20\nDEBUT ORG 0\nPROG\nSET #42\nSTA RES\n"
DIAGNOSTIC_FAUX = "simulateur: error: New.asm: word 20 (RES) holds 12, expected 42"

# A stand-in for the simulator that dies of SIGKILL before it writes
# anything, as a run killed from outside would.
TUE = "#!/bin/sh\nkill -9 $$\n"
# A python3 that fails, so that run_autograder must write its results itself.
PYTHON_EN_ECHEC = "#!/bin/sh\nexit 1\n"


def passe(nom, sortie=None):
    return (nom, "passed", sortie)


def echoue(nom, sortie=None):
    return (nom, "failed", sortie)


def cas(nom, soumission, attendus, attentes=None, remplacants=None, env=None):
    """A case: its name, what New.asm is (text, None for none, or a dict of
    files: "NAME/" a folder, "NAME->" a link to the value), attentes.txt
    (None: the recipe's), the tests expected, each its name, status and a
    piece of its output (None: anything), the programs put first on PATH
    instead of the build's, and the variables of the run's environment."""
    return {"nom": nom, "soumission": soumission, "attendus": attendus, "attentes": attentes,
            "remplacants": remplacants or {}, "env": env or {}}


CAS = [
    cas("a right program", JUSTE,
        [passe("runs to STOP", "the run reached its STOP (exit status 0)"),
         passe("word RES holds 42", "word RES holds 42")]),
    cas("a wrong program", FAUX,
        [passe("runs to STOP", "exit status 3"), echoue("word RES holds 42", DIAGNOSTIC_FAUX)]),
    cas("no submission", None,
        [echoue("runs to STOP", "the submission holds no New.asm (it holds no file)"),
         echoue("word RES holds 42", "the submission holds no New.asm")]),
    cas("a near name instead of New.asm", {"new.asm": JUSTE, "notes.txt": ""},
        [echoue("runs to STOP", "(it holds: new.asm, notes.txt)"),
         echoue("word RES holds 42", "no New.asm")]),
    cas("New.asm a folder", {"New.asm/": None},
        [echoue("runs to STOP", "New.asm is not a regular file"),
         echoue("word RES holds 42", "New.asm is not a regular file")]),
    cas("New.asm a link", {"New.asm->": "/etc/passwd"},
        [echoue("runs to STOP", "New.asm is not a regular file"),
         echoue("word RES holds 42", "not a regular file")]),
    cas("a program without STOP", SANS_STOP,
        [echoue("runs to STOP", "exit status 1\nNew.asm:6:5: error: ended before the STOP"),
         echoue("word RES holds 42", "not checked: the program did not run to its STOP")]),
    cas("every kind of target, comments and blanks", JUSTE,
        [passe("runs to STOP", "exit status 3"), passe("word RES holds 42"),
         passe("word 20 holds 42", "word 20 holds 42"), passe("D0 holds 42"),
         echoue("word AUTRE holds 1", "simulateur: error: New.asm: no directive defines AUTRE"),
         echoue("word 999 holds 5", "simulateur: error: New.asm: word 999 holds 0, expected 5"),
         echoue("word RES holds -7", "word 20 (RES) holds 42, expected -7")],
        attentes="# the word, its address, D0\n RES = 42 \n020=42\r\nD0=42  # also D0\n\n"
        "AUTRE=1\n999=5\nRES=-7\n"),
    cas("no expectation", FAUX, [passe("runs to STOP", "exit status 0")],
        attentes="# nothing to check\n"),
    cas("a malformed expectation", JUSTE,
        [echoue("runs to STOP", "the autograder's expectations are wrong"),
         echoue("word RES holds 42", "expectations are wrong"),
         echoue("expectation RES=beaucoup", "expectations are wrong")],
        attentes="RES=42\nRES=beaucoup\n"),
    cas("a simulator killed", JUSTE,
        [echoue("runs to STOP", "exit status 137"), echoue("word RES holds 42")],
        remplacants={"simulateur": TUE}),
    cas("a python3 that fails", JUSTE,
        [echoue("runs to STOP", "the autograder could not write its results (python3 failed)")],
        remplacants={"python3": PYTHON_EN_ECHEC}),
    # The program's diagnostic is found whatever its language.
    cas("a wrong program under a French locale", FAUX,
        [passe("runs to STOP", "exit status 3"),
         echoue("word RES holds 42", "le mot 20 (RES) contient 12, 42 était attendu")],
        env={"LC_ALL": "fr_FR.UTF-8"}),
]


def localeFrancaise():
    fini = subprocess.run(["locale", "-a"], capture_output=True, text=True)
    return any(l.lower().replace("-", "") == "fr_fr.utf8" for l in fini.stdout.split())


def ecrireExecutable(chemin, texte):
    with open(chemin, "w", encoding="utf-8") as f:
        f.write(texte)
    os.chmod(chemin, 0o755)


def preparer(racine, recette, soumission, attentes):
    """The tree that stands for /autograder: the recipe in source/, the
    submission in submission/, and no results/ yet."""
    shutil.copytree(recette, os.path.join(racine, "source"))
    dossier = os.path.join(racine, "submission")
    os.mkdir(dossier)
    if attentes is not None:
        with open(os.path.join(racine, "source", "attentes.txt"), "w", encoding="utf-8") as f:
            f.write(attentes)
    if isinstance(soumission, str):
        soumission = {"New.asm": soumission}
    for nom, contenu in (soumission or {}).items():
        if nom.endswith("/"):
            os.mkdir(os.path.join(dossier, nom[:-1]))
        elif nom.endswith("->"):
            os.symlink(contenu, os.path.join(dossier, nom[:-2]))
        else:
            with open(os.path.join(dossier, nom), "w", encoding="utf-8") as f:
                f.write(contenu)


def chemins(travail, simulateur, remplacants):
    """PATH: a folder with the built program (or its stand-ins) first."""
    programmes = os.path.join(travail, "programmes")
    os.mkdir(programmes)
    os.symlink(simulateur, os.path.join(programmes, "simulateur"))
    for nom, texte in remplacants.items():
        chemin = os.path.join(programmes, nom)
        if os.path.lexists(chemin):
            os.unlink(chemin)
        ecrireExecutable(chemin, texte)
    return programmes + os.pathsep + os.environ.get("PATH", "")


def verifierResultats(resultats, attendus):
    """The faults of results.json against the tests expected."""
    if not isinstance(resultats, dict) or not isinstance(resultats.get("tests"), list):
        return [f"no list of tests: {resultats!r}"]
    fautes = []
    noms = [t.get("name") for t in resultats["tests"]]
    if noms != [a[0] for a in attendus]:
        return [f"the tests are {noms}, expected {[a[0] for a in attendus]}"]
    for test, (nom, statut, morceau) in zip(resultats["tests"], attendus):
        score = 1 if statut == "passed" else 0
        if (test.get("status"), test.get("score"), test.get("max_score")) != (statut, score, 1):
            fautes.append(f"{nom}: status {test.get('status')}, score {test.get('score')}/"
                          f"{test.get('max_score')}, expected {statut}, {score}/1")
        sortie = test.get("output")
        if not isinstance(sortie, str):
            fautes.append(f"{nom}: the output is not text: {sortie!r}")
        elif morceau is not None and morceau not in sortie:
            fautes.append(f"{nom}: the output {sortie!r} does not hold {morceau!r}")
    return fautes


def essayerCas(simulateur, recette, cas):
    nom, attendus = cas["nom"], cas["attendus"]
    with tempfile.TemporaryDirectory(prefix="gradescope-") as travail:
        racine = os.path.join(travail, "autograder")
        os.mkdir(racine)
        preparer(racine, recette, cas["soumission"], cas["attentes"])
        env = dict(os.environ, RACINE_AUTOGRADER=racine,
                   PATH=chemins(travail, simulateur, cas["remplacants"]), **cas["env"])
        # Gradescope runs the script that it copied to the root.
        script = os.path.join(racine, "run_autograder")
        shutil.copy(os.path.join(racine, "source", "run_autograder"), script)
        fini = subprocess.run([script], cwd=travail, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=DELAI_SECONDES)
        fautes = []
        if fini.returncode != 0:
            fautes.append(f"run_autograder ended with status {fini.returncode}: {fini.stderr!r}")
        chemin = os.path.join(racine, "results", "results.json")
        try:
            with open(chemin, "rb") as f:
                resultats = json.loads(f.read().decode("utf-8"))
        except (OSError, ValueError) as e:
            return fautes + [f"no valid results.json: {e}; standard error {fini.stderr!r}"]
        if os.listdir(os.path.join(racine, "results")) != ["results.json"]:
            fautes.append(f"results/ holds {os.listdir(os.path.join(racine, 'results'))}")
        fautes += verifierResultats(resultats, attendus)
        return [f"{nom}: {f}" for f in fautes]


def essayerInstallation(simulateur, recette):
    """setup.sh with a stand-in apt-get, as root would run it: it installs
    python3 and the .deb beside it, after an update, or fails before
    apt-get when the .deb is missing or not alone."""
    fautes = []
    cas = [("one package beside it", ["simulateur_1.0_amd64.deb"], [], 0,
            ["update", "install -y --no-install-recommends python3 ./simulateur_1.0_amd64.deb"]),
           ("a package named", [], ["ailleurs/simulateur.deb"], 0,
            ["update", "install -y --no-install-recommends python3 {travail}/ailleurs/simulateur.deb"]),
           ("no package", [], [], 1, []),
           ("two packages", ["simulateur_1.0_amd64.deb", "simulateur_1.1_amd64.deb"], [], 1, []),
           ("a package named that is not there", [], ["absent.deb"], 1, [])]
    for nom, paquets, arguments, statut, appels in cas:
        with tempfile.TemporaryDirectory(prefix="gradescope-setup-") as travail:
            source = os.path.join(travail, "source")
            shutil.copytree(recette, source)
            for paquet in paquets:
                open(os.path.join(source, paquet), "w").close()
            os.makedirs(os.path.join(travail, "ailleurs"))
            open(os.path.join(travail, "ailleurs", "simulateur.deb"), "w").close()
            journal = os.path.join(travail, "apt-get.txt")
            env = dict(os.environ, PATH=chemins(travail, simulateur, {
                "apt-get": f'#!/bin/sh\necho "$*" >> "{journal}"\n'}))
            fini = subprocess.run([os.path.join(source, "setup.sh")] + arguments, cwd=travail,
                                  env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=DELAI_SECONDES)
            obtenus = open(journal).read().splitlines() if os.path.exists(journal) else []
            attendus = [a.format(travail=os.path.realpath(travail)) for a in appels]
            if fini.returncode != statut or obtenus != attendus:
                fautes.append(f"setup.sh, {nom}: status {fini.returncode}, apt-get {obtenus}, "
                              f"expected {statut}, {attendus}; standard error {fini.stderr!r}")
    return fautes


def lireScripts(recette):
    """bash -n on both scripts, ShellCheck where it is installed, and
    each executable, as Gradescope runs them."""
    fautes = []
    for nom in ("setup.sh", "run_autograder"):
        chemin = os.path.join(recette, nom)
        if not os.stat(chemin).st_mode & stat.S_IXUSR:
            fautes.append(f"{nom} is not executable")
        commandes = [["bash", "-n", chemin]]
        if shutil.which("shellcheck"):
            commandes.append(["shellcheck", chemin])
        for commande in commandes:
            fini = subprocess.run(commande, capture_output=True, timeout=DELAI_SECONDES)
            if fini.returncode != 0:
                fautes.append(f"{' '.join(commande[:-1])} {nom}: {fini.stdout!r} {fini.stderr!r}")
    return fautes


def main(arguments):
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    simulateur, recette = os.path.abspath(arguments[0]), os.path.abspath(arguments[1])
    fautes = lireScripts(recette) + essayerInstallation(simulateur, recette)
    graduees = 0
    for un in CAS:
        if un["env"].get("LC_ALL", "").startswith("fr_FR") and not localeFrancaise():
            print(f"skipped, no fr_FR.UTF-8 locale: {un['nom']}")
            continue
        fautes += essayerCas(simulateur, recette, un)
        graduees += 1
    for faute in fautes:
        print(faute)
    print(f"{graduees} submissions graded, {len(fautes)} faults")
    return 1 if fautes else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Holds the GitHub Classroom recipe of examples/github-classroom to what
GitHub Classroom's autograding needs, and runs what it would: the steps
read from its workflow (by yaml_simple.py, and checked against PyYAML
where it is installed); each command-grader step's `command:` run by sh
in a folder whose New.asm is a right program, a wrong one and one that
ends before its STOP, the built program first on PATH, each held to its
exit status and outputs; the reporter naming every test; and the step
that installs the simulator run with stand-ins for gh, sudo and
apt-get.

    classroom.py SIMULATEUR WORKFLOW
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import yaml_simple  # noqa: E402

# A guard against a hung run only, never a measure of speed.
DELAI_SECONDES = 300

GRADER = "classroom-resources/autograding-command-grader@v1"
REPORTER = "classroom-resources/autograding-grading-reporter@v1"

JUSTE = "DIRECTIVES\nRES VAR 20\nDEBUT ORG 0\nPROG\nSET #42\nSTA RES\nSTOP 0\n"
FAUX = JUSTE.replace("#42", "#12")
SANS_STOP = "DIRECTIVES\nRES VAR 20\nDEBUT ORG 0\nPROG\nSET #42\nSTA RES\n"
FIN = "STOP => FINISHED !!!\n"

# For each test of the workflow, by its name, and each program: the exit
# status, then standard output and standard error, each ("=", TEXT) for
# exactly TEXT, ("^", TEXT) for a text that starts with TEXT or ("$", TEXT)
# for one that ends with it. The table names every test that the workflow
# has, so that a test added there is added here.
SANS_STOP_ERREUR = ("^", "New.asm:6:5: error: ended before the STOP instruction")
ATTENDUS = {
    "runs to STOP": {
        "juste": (0, ("$", FIN), ("=", "")),
        "faux": (0, ("$", FIN), ("=", "")),
        "sans STOP": (1, ("=", "DIRECTIVES\n\n"), SANS_STOP_ERREUR),
    },
    "word RES holds 42": {
        "juste": (0, ("=", ""), ("=", "")),
        "faux": (3, ("=", ""),
                 ("=", "simulateur: error: New.asm: word 20 (RES) holds 12, expected 42\n")),
        "sans STOP": (1, ("=", ""), SANS_STOP_ERREUR),
    },
}
PROGRAMMES = {"juste": JUSTE, "faux": FAUX, "sans STOP": SANS_STOP}


def lireEtapes(chemin):
    """The steps of the workflow's one job, and the faults of its reading."""
    with open(chemin, encoding="utf-8") as f:
        texte = f.read()
    document = yaml_simple.lire(texte)
    fautes = []
    try:
        import yaml
    except ImportError:
        yaml = None
    if yaml is not None and yaml.safe_load(texte) != document:
        fautes.append("yaml_simple reads the workflow otherwise than PyYAML")
    taches = list(document.get("jobs", {}).values())
    if len(taches) != 1:
        return [], fautes + [f"{len(taches)} jobs, expected one"]
    if document.get("on") != ["push", "repository_dispatch"]:
        fautes.append(f"it runs on {document.get('on')}, not on push and repository_dispatch")
    if document.get("permissions", {}).get("checks") != "write":
        fautes.append("it may not write checks, which the reporter needs")
    return taches[0].get("steps", []), fautes


def verifierForme(etapes):
    """The faults of the steps' shape: a checkout, an installation, the
    command graders, then the reporter that names each of them."""
    fautes = []
    if not etapes or etapes[0].get("uses", "").split("@")[0] != "actions/checkout":
        fautes.append("the first step is not the checkout")
    graders = [e for e in etapes if e.get("uses") == GRADER]
    if not etapes or etapes[-1].get("uses") != REPORTER:
        return fautes + ["the last step is not the reporter"], graders
    for etape in graders:
        avec = etape.get("with") or {}
        if avec.get("test-name") != etape.get("name"):
            fautes.append(f"{etape.get('name')}: its test-name is {avec.get('test-name')!r}")
        if not isinstance(avec.get("max-score"), int) or not isinstance(avec.get("timeout"), int):
            fautes.append(f"{etape.get('name')}: no max-score or timeout")
        if not isinstance(avec.get("command"), str):
            fautes.append(f"{etape.get('name')}: no command")
    ids = [e.get("id") for e in graders]
    if len(set(ids)) != len(ids) or None in ids:
        fautes.append(f"the graders' ids are {ids}")
    rapporteur = etapes[-1]
    if (rapporteur.get("with") or {}).get("runners") != ",".join(str(i) for i in ids):
        fautes.append(f"the reporter's runners are {rapporteur.get('with')}, expected {ids}")
    attendus = {f"{i.upper()}_RESULTS": f"${{{{steps.{i}.outputs.result}}}}" for i in ids}
    if rapporteur.get("env") != attendus:
        fautes.append(f"the reporter's env is {rapporteur.get('env')}, expected {attendus}")
    noms = [e.get("name") for e in graders]
    if sorted(noms) != sorted(ATTENDUS):
        fautes.append(f"the tests are {noms}; this test knows {sorted(ATTENDUS)}")
    return fautes, graders


def convient(texte, attendu):
    sorte, morceau = attendu
    if sorte == "=":
        return texte == morceau
    return texte.startswith(morceau) if sorte == "^" else texte.endswith(morceau)


def programmes(travail, remplacants):
    """A folder of programs to put first on PATH."""
    dossier = os.path.join(travail, "programmes")
    os.mkdir(dossier)
    for nom, cible in remplacants.items():
        chemin = os.path.join(dossier, nom)
        if cible.startswith("#!"):
            with open(chemin, "w", encoding="utf-8") as f:
                f.write(cible)
            os.chmod(chemin, 0o755)
        else:
            os.symlink(cible, chemin)
    return dossier


def essayerCommandes(simulateur, graders):
    """Each grader's command, run as the grader runs it: by sh, in the
    repository's folder, with PATH and HOME only."""
    fautes = []
    for etape in graders:
        nom, commande = etape.get("name"), (etape.get("with") or {}).get("command")
        if nom not in ATTENDUS or not isinstance(commande, str):
            continue
        for programme, (statut, sortieAttendue, erreurs) in ATTENDUS[nom].items():
            with tempfile.TemporaryDirectory(prefix="classroom-") as travail:
                with open(os.path.join(travail, "New.asm"), "w", encoding="utf-8") as f:
                    f.write(PROGRAMMES[programme])
                chemin = programmes(travail, {"simulateur": simulateur})
                env = {"PATH": chemin + os.pathsep + os.environ.get("PATH", ""),
                       "HOME": travail}
                fini = subprocess.run(["sh", "-c", commande], cwd=travail, env=env,
                                      capture_output=True, timeout=DELAI_SECONDES)
                sortie = fini.stdout.decode("utf-8", errors="replace")
                erreur = fini.stderr.decode("utf-8", errors="replace")
                if (fini.returncode != statut or not convient(sortie, sortieAttendue)
                        or not convient(erreur, erreurs)):
                    fautes.append(f"{nom}, the {programme} program: status {fini.returncode}, "
                                  f"standard output {sortie[-80:]!r} (its end), standard error "
                                  f"{erreur!r}; expected {statut}, {sortieAttendue!r}, {erreurs!r}")
    return fautes


def essayerInstallation(simulateur, etapes):
    """The step that installs the simulator, by bash as GitHub runs a
    `run:`, with gh, sudo and apt-get recorded: the .deb committed as
    .github/simulateur.deb is installed, and without it the release's is
    downloaded first."""
    installation = [e for e in etapes if isinstance(e.get("run"), str)
                    and "apt-get install" in e["run"]]
    if len(installation) != 1:
        return [f"{len(installation)} steps install the simulator, expected one"]
    etape = installation[0]
    fautes = []
    for nom, engage in (("a .deb committed", True), ("the release's .deb", False)):
        with tempfile.TemporaryDirectory(prefix="classroom-installation-") as travail:
            travail = os.path.realpath(travail)
            journal = os.path.join(travail, "journal.txt")
            enregistrer = f'#!/bin/sh\necho "$(basename "$0") $*" >> "{journal}"\n'
            gh = (enregistrer + 'while [ $# -gt 0 ]; do [ "$1" = --output ] && : > "$2"; '
                  "shift; done\n")
            chemin = programmes(travail, {"simulateur": simulateur, "apt-get": enregistrer,
                                          "gh": gh, "sudo": '#!/bin/sh\nexec "$@"\n'})
            depot = os.path.join(travail, "depot")
            os.makedirs(os.path.join(depot, ".github"))
            if engage:
                open(os.path.join(depot, ".github", "simulateur.deb"), "w").close()
            temporaire = os.path.join(travail, "runner")
            os.mkdir(temporaire)
            env = dict(os.environ, PATH=chemin + os.pathsep + os.environ.get("PATH", ""),
                       RUNNER_TEMP=temporaire)
            env.update({k: str(v) for k, v in (etape.get("env") or {}).items()})
            fini = subprocess.run(["bash", "-e", "-c", etape["run"]], cwd=depot, env=env,
                                  capture_output=True, timeout=DELAI_SECONDES)
            obtenus = open(journal).read().splitlines() if os.path.exists(journal) else []
            paquet = (os.path.join(depot, ".github", "simulateur.deb") if engage
                      else os.path.join(temporaire, "simulateur.deb"))
            attendus = ["apt-get update", f"apt-get install -y {paquet}"]
            if not engage:
                attendus.insert(0, "gh release download --repo OWNER/simulateur --pattern "
                                f"simulateur_*_amd64.deb --output {paquet}")
            if fini.returncode != 0 or obtenus != attendus:
                fautes.append(f"the installation, {nom}: status {fini.returncode}, calls "
                              f"{obtenus}, expected {attendus}; standard error {fini.stderr!r}")
    return fautes


def main(arguments):
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    simulateur, workflow = os.path.abspath(arguments[0]), os.path.abspath(arguments[1])
    try:
        etapes, fautes = lireEtapes(workflow)
    except yaml_simple.ErreurYaml as e:
        print(f"{workflow}: {e}")
        return 1
    forme, graders = verifierForme(etapes)
    fautes += forme + essayerCommandes(simulateur, graders) + essayerInstallation(simulateur, etapes)
    for faute in fautes:
        print(faute)
    print(f"{len(graders)} tests run, {len(fautes)} faults")
    return 1 if fautes else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

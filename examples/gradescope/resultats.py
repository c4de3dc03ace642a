"""Writes Gradescope's results.json from one run of the simulator: a test
"runs to STOP", passed when the run reached its end (status 0, or 3 when
an expectation failed), then one test per expectation, in the order of
attentes.txt, passed when the state file's check of it passed. Each test
is worth one point. Whatever is missing (the submission, the state file,
a check), the file is written, with the tests that could not pass failed
and the reason in their output.

    resultats.py --statut N --probleme TEXT --etat FILE --erreurs FILE
                 --soumission DIR --delai S --sortie FILE -- TARGET=VALUE...

--statut is the run's exit status, empty when nothing was run, in which
case --probleme says why: "absent" (no New.asm), "irregulier" (a New.asm
that is not a regular file). run_autograder calls it; nothing else needs
to.
"""
import argparse
import json
import os
import re
import sys
import tempfile

# The most of the run's standard error that a test's output shows.
LIMITE_ERREURS = 10000

# The words of a diagnostic line, apart from its punctuation.
SEPARATEURS = re.compile(r"[\s(),:;!?]+")


def lireArguments(arguments):
    analyseur = argparse.ArgumentParser(description="Writes Gradescope's results.json.")
    analyseur.add_argument("--statut", default="")
    analyseur.add_argument("--probleme", default="")
    analyseur.add_argument("--etat", required=True)
    analyseur.add_argument("--erreurs", required=True)
    analyseur.add_argument("--soumission", required=True)
    analyseur.add_argument("--delai", default="")
    analyseur.add_argument("--sortie", required=True)
    analyseur.add_argument("attentes", nargs="*")
    return analyseur.parse_args(arguments)


def lireTexte(chemin):
    """The text of a file, or "" when there is none."""
    try:
        with open(chemin, "rb") as f:
            return f.read().decode("utf-8", errors="replace")
    except OSError:
        return ""


def lireEtat(chemin):
    """The state file's object, or None when the run left none or it is
    not the object it should be."""
    try:
        with open(chemin, "rb") as f:
            etat = json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError):
        return None
    return etat if isinstance(etat, dict) else None


def cibleNormale(cible):
    """A target as the checks name it: an address as its number."""
    return str(int(cible)) if cible.isdigit() else cible


def lireAttente(attente):
    """The target and the value of TARGET=VALUE (split at the last =), the
    value None when it is no number."""
    cible, egal, valeur = attente.rpartition("=")
    if not egal or not cible:
        return attente, None
    try:
        return cibleNormale(cible), int(valeur)
    except ValueError:
        return cibleNormale(cible), None


def description(cible):
    """What a target names, as a test's name and output say it."""
    return "D0" if cible == "D0" else f"word {cible}"


def nomTest(attente):
    cible, valeur = lireAttente(attente)
    if valeur is None:
        return f"expectation {attente}"
    return f"{description(cible)} holds {valeur}"


def trouverVerification(verifications, attente, prises):
    """The first check of the state file not yet taken that is of this
    expectation's target and value, or None."""
    cible, valeur = lireAttente(attente)
    for i, verification in enumerate(verifications):
        if i in prises or not isinstance(verification, dict):
            continue
        if (cibleNormale(str(verification.get("target", ""))) == cible
                and verification.get("expected") == valeur):
            prises.add(i)
            return verification
    return None


def lignesDiagnostic(erreurs, verification):
    """The program's diagnostic lines about a failed check: those of the
    program itself (not of a place of the source) that name its target,
    its expected value and the value read, whatever the language."""
    mots = {cibleNormale(str(verification.get("target", ""))), str(verification.get("expected"))}
    if verification.get("got") is not None:
        mots.add(str(verification["got"]))
    lignes = []
    for ligne in erreurs.splitlines():
        if ligne.startswith("simulateur: ") and mots <= set(SEPARATEURS.split(ligne)):
            lignes.append(ligne)
    return lignes


def raison(verification, erreurDeLExecution):
    """Why a check failed, from the state file, when the program's own
    diagnostic line cannot be found."""
    cible = verification.get("target")
    attendu = verification.get("expected")
    motif = verification.get("reason")
    if motif == "mismatch":
        return f"{cible} holds {verification.get('got')}, expected {attendu}"
    if motif == "undefined-symbol":
        return f"no directive defines {cible}"
    if motif == "outside-memory":
        return f"{cible} is outside the memory"
    if motif == "not-run":
        texte = "not checked: the program did not run to its STOP"
        return f"{texte} ({erreurDeLExecution})" if erreurDeLExecution else texte
    return f"failed ({motif})"


def premiereErreur(etat, erreurs):
    """The fatal error of the run, as its state file or its standard error
    gives it, or ""."""
    erreur = etat.get("error") if etat else None
    if isinstance(erreur, dict) and erreur.get("message"):
        return str(erreur["message"])
    for ligne in erreurs.splitlines():
        if ": error: " in ligne:
            return ligne
    return ""


def tronquer(texte):
    if len(texte) <= LIMITE_ERREURS:
        return texte
    return texte[:LIMITE_ERREURS] + "\n[... the rest of standard error is left out]"


def absence(soumission):
    """Why there is no New.asm, with the files that the submission holds
    instead, so that a student who named it new.asm sees it."""
    try:
        # A name that is no UTF-8 is shown with U+FFFD, so that the JSON is valid.
        noms = sorted(n.encode("utf-8", "surrogateescape").decode("utf-8", "replace")
                      for n in os.listdir(soumission))
    except OSError:
        noms = []
    if not noms:
        return "the submission holds no New.asm (it holds no file)"
    return "the submission holds no New.asm (it holds: " + ", ".join(noms) + ")"


def testExecution(arguments, etat, erreurs):
    """The test "runs to STOP" and the reason that the checks give when
    the run gave none of them."""
    if arguments.probleme:
        if arguments.probleme == "absent":
            probleme = absence(arguments.soumission)
        elif arguments.probleme == "irregulier":
            probleme = "New.asm is not a regular file"
        else:
            probleme = arguments.probleme
        return False, probleme, probleme
    try:
        statut = int(arguments.statut)
    except ValueError:
        return False, "the run gave no exit status", "the run gave no exit status"
    if statut in (0, 3):
        sortie = f"the run reached its STOP (exit status {statut})"
        if erreurs:
            sortie += "\n" + tronquer(erreurs)
        return True, sortie, "no result for this expectation"
    if statut == 124:
        texte = f"the run did not end within {arguments.delai} s"
        return False, texte, texte
    if statut == 126 or statut == 127:
        texte = f"the simulator could not be run (exit status {statut}): is it installed?"
        return False, texte + "\n" + tronquer(erreurs), texte
    if statut == 2:
        # A wrong command line: an expectation of attentes.txt is malformed.
        texte = "the autograder's expectations are wrong (exit status 2): ask your teacher"
        return False, texte + "\n" + tronquer(erreurs), texte
    texte = premiereErreur(etat, erreurs) or f"the run failed (exit status {statut})"
    return False, f"exit status {statut}\n" + tronquer(erreurs), texte


def tests(arguments):
    etat = lireEtat(arguments.etat) if not arguments.probleme else None
    erreurs = lireTexte(arguments.erreurs) if not arguments.probleme else ""
    passe, sortie, raisonAbsente = testExecution(arguments, etat, erreurs)
    resultat = [test("runs to STOP", passe, sortie)]
    verifications = etat.get("checks") if etat else None
    if not isinstance(verifications, list):
        verifications = []
    erreurDeLExecution = premiereErreur(etat, erreurs)
    prises = set()
    for attente in arguments.attentes:
        verification = trouverVerification(verifications, attente, prises)
        if verification is None:
            resultat.append(test(nomTest(attente), False, raisonAbsente))
        elif verification.get("passed") is True:
            cible = cibleNormale(str(verification.get("target")))
            sortie = f"{description(cible)} holds {verification.get('got')}"
            resultat.append(test(nomTest(attente), True, sortie))
        else:
            lignes = lignesDiagnostic(erreurs, verification)
            texte = "\n".join(lignes) if lignes else raison(verification, erreurDeLExecution)
            resultat.append(test(nomTest(attente), False, texte))
    return resultat


def test(nom, passe, sortie):
    return {"name": nom, "score": 1 if passe else 0, "max_score": 1,
            "status": "passed" if passe else "failed", "output": sortie}


def ecrire(chemin, resultats):
    """Writes the file whole or not at all: Gradescope never reads half."""
    dossier = os.path.dirname(os.path.abspath(chemin))
    descripteur, temporaire = tempfile.mkstemp(dir=dossier, prefix=".results-")
    try:
        with os.fdopen(descripteur, "w", encoding="utf-8") as f:
            json.dump(resultats, f, ensure_ascii=False, indent=2)
            f.write("\n")
        os.chmod(temporaire, 0o644)
        os.replace(temporaire, chemin)
    except BaseException:
        os.unlink(temporaire)
        raise


def main(arguments):
    arguments = lireArguments(arguments)
    ecrire(arguments.sortie, {"tests": tests(arguments)})
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Ctrl-C during `simulateur --class`: once the transcript of a folder that
starts only after a run has ended exists, the grading gets SIGINT. It must end with status 130 and print the
rows of the runs that ended before the stop, sorted, each the row of a whole
run of its source, then their summary: with one job a first part of the
class in order, with several a part of it in order.

Usage: classe_arret.py SIMULATEUR"""
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile

DELAI = 600
DOSSIERS = 40
INSTRUCTIONS = 200000


IN_CREATE = 0x100
IN_MOVED_TO = 0x80


def attendre_fichier(dossier, nom, processus):
    """Waits until `dossier` holds `nom`, told so by the system as files
    come (inotify), or until the grading has ended; the deadline only ends
    a hang."""
    libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
    veille = libc.inotify_init1(os.O_CLOEXEC)
    if veille < 0 or libc.inotify_add_watch(veille, os.fsencode(dossier),
                                            IN_CREATE | IN_MOVED_TO) < 0:
        raise SystemExit("FAILED: inotify: %s" % os.strerror(ctypes.get_errno()))
    try:
        # The watch stands before the first look, so no file is missed.
        while not os.path.exists(os.path.join(dossier, nom)):
            # Standard output becomes readable only at the grading's end.
            prets, _, _ = select.select([veille, processus.stdout], [], [], DELAI)
            if not prets:
                processus.kill()
                raise SystemExit("FAILED: no transcript after %d s" % DELAI)
            if processus.stdout in prets:
                return
            os.read(veille, 1 << 16)
    finally:
        os.close(veille)


def lancer_classe(programme, base, taches):
    """The status and standard output of a grading stopped by SIGINT once
    the first transcript exists."""
    sorties = os.path.join(base, "sorties-%d" % taches)
    os.makedirs(sorties)
    processus = subprocess.Popen(
        [programme, "--class", "classe", "--transcripts", sorties, "--jobs", str(taches)],
        cwd=base, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # Folder `taches` starts once a run has ended: at least one row is due.
    attendre_fichier(sorties, "e%03d.txt" % taches, processus)
    processus.send_signal(signal.SIGINT)
    sortie, erreur = processus.communicate(timeout=DELAI)
    return processus.returncode, sortie, erreur


def main():
    programme = os.path.abspath(sys.argv[1])
    base = tempfile.mkdtemp(prefix="classe-arret-")
    echecs = []
    try:
        source = "DIRECTIVES\nX VAR 1\nMAIN ORG 0\nPROG\n" + "ADD 1\n" * INSTRUCTIONS + "STOP 0\n"
        noms = ["e%03d" % i for i in range(DOSSIERS)]
        for nom in noms:
            os.makedirs(os.path.join(base, "classe", nom))
            with open(os.path.join(base, "classe", nom, "New.asm"), "w") as f:
                f.write(source)
        # A whole run's row: every folder's is the same.
        os.makedirs(os.path.join(base, "un", "classe", "e000"))
        shutil.copy(os.path.join(base, "classe", "e000", "New.asm"),
                    os.path.join(base, "un", "classe", "e000"))
        seul = subprocess.run([programme, "--class", "classe"], cwd=os.path.join(base, "un"),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=DELAI)
        entiere = seul.stdout.split(b"\n")[1].split(b"\t")[1:]
        if seul.returncode != 0 or entiere[0] != b"0":
            raise SystemExit("FAILED: the whole run gave %r" % seul.stdout[:300])
        for taches in (1, 4):
            statut, sortie, erreur = lancer_classe(programme, base, taches)
            lignes = sortie.split(b"\n")
            if statut != 130 or erreur or b"" not in lignes:
                echecs.append("jobs %d: status %d, standard error %r, output %r"
                              % (taches, statut, erreur[:200], sortie[:200]))
                continue
            vide = lignes.index(b"")
            rangees = [l.split(b"\t") for l in lignes[1:vide]]
            vus = [r[0].decode() for r in rangees]
            attendus = noms[:len(vus)] if taches == 1 else sorted(set(vus) & set(noms))
            if vus != attendus or len(set(vus)) != len(vus) or not vus:
                echecs.append("jobs %d: the rows are those of %r" % (taches, vus))
            for rangee in rangees:
                if rangee[1:] != entiere:
                    echecs.append("jobs %d: the row %r is not a whole run's" % (taches, rangee))
            resume = lignes[vide + 1:]
            if (b"folders\t-\t%d" % len(vus) not in resume
                    or b"status\t0\t%d" % len(vus) not in resume):
                echecs.append("jobs %d: the summary %r does not count %d rows"
                              % (taches, resume, len(vus)))
            print("jobs %d: %d of %d rows before the stop" % (taches, len(vus), DOSSIERS))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    for echec in echecs:
        print("FAILED:", echec)
    if echecs:
        sys.exit(1)
    print("passed")


if __name__ == "__main__":
    main()

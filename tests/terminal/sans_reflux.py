#!/usr/bin/env python3
"""The program's terminal resized during its first wait, on a terminal that
keeps its rows as they were (pyte's screen, as xterm or the Linux console):
a wider screen leaves the rows of the prompt where they were, a narrower one
cuts them at its right margin. Once the run has ended, the screen is that of
the transcript alone, given the same resize at the same point: nothing of
the prompt is left, and no row above it was erased.

    tests/terminal/sans_reflux.py SIMULATEUR CASE_DIR WIDTH NEW_WIDTH [EMULATOR]

EMULATOR, when given, runs the program (qemu for a cross build). CASE_DIR is
an end-to-end case that writes nothing to standard error, run under the
locale C.UTF-8. The screen is high enough for the whole transcript at
either width, so that no row leaves it.
"""

import fcntl
import os
import pty
import select
import shutil
import struct
import sys
import tempfile
import termios
import time

import pyte

HAUTEUR = 200
INVITE = b"Press any key to continue . . ."
# Each wait gives up after this long: a guard against a hang alone.
DELAI = 120.0


def ecran_vu(ecran):
    return [ligne.rstrip() for ligne in ecran.display]


def taille(descripteur, colonnes):
    fcntl.ioctl(descripteur, termios.TIOCSWINSZ, struct.pack("HHHH", HAUTEUR, colonnes, 0, 0))


def echec(message, ecran):
    print("FAILED: " + message, file=sys.stderr)
    print("--- screen:", file=sys.stderr)
    for ligne in ecran_vu(ecran):
        print(ligne, file=sys.stderr)
    sys.exit(1)


def main():
    programme, cas, largeur, nouvelle = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    commande = sys.argv[5:6] + [programme]
    with open(os.path.join(cas, "sortie.attendue"), "rb") as fichier:
        transcription = fichier.read()
    with open(os.path.join(cas, "statut.attendu")) as fichier:
        statut_attendu = int(fichier.read())

    travail = tempfile.mkdtemp(prefix="terminal-sans-reflux-")
    try:
        shutil.copy(os.path.join(cas, "New.asm"), os.path.join(travail, "New.asm"))
        pid, maitre = pty.fork()
        if pid == 0:
            os.chdir(travail)
            for nom in ("LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE"):
                os.environ.pop(nom, None)
            os.environ["LANG"] = "C.UTF-8"
            # The keys are typed at once and never echoed, whenever they come.
            mode = termios.tcgetattr(0)
            mode[3] &= ~(termios.ECHO | termios.ICANON)
            termios.tcsetattr(0, termios.TCSANOW, mode)
            taille(0, largeur)
            os.execvp(commande[0], commande)

        ecran = pyte.Screen(largeur, HAUTEUR)
        flux = pyte.ByteStream(ecran)
        recu = bytearray()
        fin = [None]

        def lire(jusqua):
            limite = time.monotonic() + DELAI
            while not jusqua():
                if fin[0] is None:
                    termine, etat = os.waitpid(pid, os.WNOHANG)
                    if termine == pid:
                        fin[0] = etat
                reste = limite - time.monotonic()
                if reste <= 0:
                    return False
                prets, _, _ = select.select([maitre], [], [], min(reste, 0.1))
                if prets:
                    try:
                        octets = os.read(maitre, 4096)
                    except OSError:
                        octets = b""
                    if not octets:
                        if fin[0] is None:
                            fin[0] = os.waitpid(pid, 0)[1]
                        return jusqua()
                    recu.extend(octets)
                    flux.feed(bytes(octets))
            return True

        if not lire(lambda: INVITE in recu):
            echec("no prompt came", ecran)
        # A terminal takes its new size first, then tells the program's.
        ecran.resize(HAUTEUR, nouvelle)
        taille(maitre, nouvelle)
        os.write(maitre, b"abcdefgh")
        if not lire(lambda: fin[0] is not None):
            echec("the program did not end", ecran)
        lire(lambda: False)
        if not os.WIFEXITED(fin[0]) or os.WEXITSTATUS(fin[0]) != statut_attendu:
            echec("the run ended with %r" % fin[0], ecran)

        # The transcript on the same terminal, resized where the first wait was:
        # between the listing and the first step.
        coupure = transcription.find(b"\n\nphase FETCH")
        if coupure < 0:
            coupure = len(transcription)
        reference = pyte.Screen(largeur, HAUTEUR)
        flux_reference = pyte.ByteStream(reference)
        flux_reference.feed(transcription[:coupure].replace(b"\n", b"\r\n"))
        reference.resize(HAUTEUR, nouvelle)
        flux_reference.feed(transcription[coupure:].replace(b"\n", b"\r\n"))
        if ecran_vu(ecran) != ecran_vu(reference):
            print("--- the transcript alone:", file=sys.stderr)
            for ligne in ecran_vu(reference):
                print(ligne, file=sys.stderr)
            echec("the screen is not that of the transcript alone", ecran)
        print("passed: width %d, then %d" % (largeur, nouvelle))
    finally:
        shutil.rmtree(travail, ignore_errors=True)


main()

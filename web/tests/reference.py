#!/usr/bin/env python3
"""The console program stepped key by key, as the reference for the page.

    reference.py SIMULATEUR FOLDER

runs SIMULATEUR in FOLDER with its standard input and its terminal on a
pseudo-terminal and its standard output and standard error on pipes. At each
prompt it takes what standard output holds (the program flushes it before the
prompt), then sends one key. It prints, as JSON, the standard output at each
prompt, the whole standard output and standard error at the end, in base64,
and the exit status.
"""

import base64
import fcntl
import json
import os
import select
import subprocess
import sys
import termios
import time

INVITE = b"Press any key to continue . . ."
DELAI = 20.0


def lire_disponible(descripteur, tampon):
    """Appends what can be read now; False once the stream has ended."""
    while True:
        try:
            morceau = os.read(descripteur, 65536)
        except BlockingIOError:
            return True
        except OSError:
            return False
        if not morceau:
            return False
        tampon += morceau


def main():
    simulateur, dossier = sys.argv[1], sys.argv[2]
    maitre, esclave = os.openpty()
    processus = subprocess.Popen(
        [simulateur],
        cwd=dossier,
        stdin=esclave,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        start_new_session=True,
        # The pseudo-terminal becomes the controlling terminal, the one that
        # the program writes its prompt to.
        preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0),
    )
    os.close(esclave)
    flux = {maitre: bytearray(), processus.stdout.fileno(): bytearray(),
            processus.stderr.fileno(): bytearray()}
    for descripteur in flux:
        os.set_blocking(descripteur, False)
    sortie = flux[processus.stdout.fileno()]
    ouverts = set(flux)
    etapes = []
    limite = time.monotonic() + DELAI
    while ouverts - {maitre}:
        if time.monotonic() > limite:
            processus.kill()
            sys.exit("the program did not finish")
        prets, _, _ = select.select(list(ouverts), [], [], 0.5)
        for descripteur in prets:
            if not lire_disponible(descripteur, flux[descripteur]):
                ouverts.discard(descripteur)
        if flux[maitre].count(INVITE) > len(etapes):
            # Standard output was written before the prompt: it is all in
            # the pipe by now.
            lire_disponible(processus.stdout.fileno(), sortie)
            etapes.append(bytes(sortie))
            os.write(maitre, b"x")
    statut = processus.wait()
    os.close(maitre)

    def b64(octets):
        return base64.b64encode(bytes(octets)).decode("ascii")

    json.dump({
        "etapes": [b64(etape) for etape in etapes],
        "sortie": b64(sortie),
        "erreur": b64(flux[processus.stderr.fileno()]),
        "statut": statut,
    }, sys.stdout)


if __name__ == "__main__":
    main()

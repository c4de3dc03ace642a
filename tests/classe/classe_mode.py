#!/usr/bin/env python3
"""Generates a class of student folders from a fixed seed, grades it with
`simulateur --class` in each format, and holds every row and every line of
the summary to the runs of the same sources one by one (`simulateur --state
... --expect ... New.asm` in each folder): programs that end with 0, with 1
and with 3 against the checks, with warnings, sources with a byte-order
mark, names with tabs, line feeds, quotes, commas, a leading dash, accents,
names that Windows reserves and names that differ only by case; folders
without New.asm, with a folder as New.asm, a FIFO, a link out of the folder
and one inside it, a link to a folder, and a source over 16 MiB. The
transcripts of --transcripts are each run's standard output.

Usage: classe_mode.py SIMULATEUR [COUNT] [--wine WINE]
With --wine, the Windows program runs under WINE, without what Windows
names cannot hold or its file system cannot make (FIFOs, links)."""
import concurrent.futures
import csv
import io
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

GRAINE = 20261226
ATTENTES = ["RES=42", "21=0", "D0=42"]
CIBLES = [a.split("=")[0] for a in ATTENTES]
DELAI = 600


def lancer(commande, dossier, wine):
    """Runs the program, started again after a false start of Wine's (status
    1 with nothing written); gives the status and both outputs."""
    for _ in range(3):
        fin = subprocess.run(([wine] if wine else []) + commande, cwd=dossier,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=DELAI)
        if not (wine and fin.returncode == 1 and not fin.stdout and not fin.stderr):
            break
    return fin.returncode, fin.stdout, fin.stderr


def programme(alea, genre):
    """A source of the kind `genre`, as text."""
    directives = ["X VAR 10", "RES VAR 20", "Y VAR 21"]
    alea.shuffle(directives)
    calcul = {"juste": ["SET #42", "STA RES"],
              "valeur": ["SET #%d" % alea.choice([41, 43, -42]), "STA RES"],
              "adresse": ["SET #42", "STA Y"],
              "d0": ["SET #42", "STA RES", "LDA X"]}
    instructions = list(calcul.get(genre, calcul["juste"]))
    if genre == "avertissements":
        for _ in range(alea.randint(1, 4)):
            instructions.insert(0, alea.choice(["set #42", "LDA ZZQ", "NOP 3", "ADD #1"]))
    fin = [] if genre == "fatale" else ["STOP 0"]
    return "\n".join(["DIRECTIVES"] + directives + ["MAIN ORG 100", "PROG"] + instructions
                     + fin) + "\n"


def noms(alea, nombre, wine):
    """The folders' names, as bytes: awkward ones first, then plain ones."""
    difficiles = ["-dash", "--", "-", "=1+1", "@home", "+plus", "com,ma", "O'Brien",
                  "\u00e9l\u00e8ve", "\u00c9lodie", "\u00e9lodie", "Jean Dupont", "CON", "nul.txt",
                  "LPT1", "x%41", "ana", "Ana", "\u0410\u043d\u044f", "\u65e5\u672c"]
    if not wine:
        difficiles += ["tab\there", "new\nline", 'quo"te', "back\\slash", "star*", "fin.",
                       "esp ", "cr\rlf"]
    resultat = [n.encode("utf-8") for n in difficiles]
    if not wine:
        resultat.append(b"octet\xff")
    lettres = "abcdefghijklmnopqrstuvwxyz\u00e9\u00e8\u00e7"
    while len(resultat) < nombre:
        nom = "".join(alea.choice(lettres) for _ in range(alea.randint(3, 9))).encode("utf-8")
        if nom not in resultat and nom.lower() not in (r.lower() for r in resultat):
            resultat.append(nom)
    return resultat[:nombre]


def generer(base, nombre, wine):
    """The class in base/classe: each folder's name and, for a folder whose
    source is not run, the error its row gives."""
    alea = random.Random(GRAINE)
    classe = os.path.join(base, b"classe")
    os.makedirs(classe)
    with open(os.path.join(base, b"dehors.asm"), "w") as f:
        f.write(programme(alea, "juste"))
    # A file of the class's folder is no student's.
    open(os.path.join(classe, b"notes.txt"), "w").close()
    speciaux = ["absent", "dossier", "trop_grand"]
    if not wine:
        speciaux += ["fifo", "lien_dehors", "lien_dedans", "lien_dossier"]
    genres = ["juste", "valeur", "adresse", "d0", "avertissements", "fatale", "bom8", "bom16"]
    eleves = {}
    for i, nom in enumerate(noms(alea, nombre, wine)):
        dossier = os.path.join(classe, nom)
        os.makedirs(dossier)
        source = os.path.join(dossier, b"New.asm")
        genre = speciaux[i // 7] if i % 7 == 3 and i // 7 < len(speciaux) else alea.choice(genres)
        erreur = {"absent": "source-missing", "dossier": "source-not-regular",
                  "trop_grand": "source-too-large", "fifo": "source-not-regular",
                  "lien_dehors": "source-outside-folder",
                  "lien_dossier": "folder-link"}.get(genre)
        if genre == "dossier":
            os.makedirs(source)
        elif genre == "trop_grand":
            with open(source, "wb") as f:
                f.truncate((16 << 20) + 1)
        elif genre == "fifo":
            os.mkfifo(source)
        elif genre == "lien_dehors":
            os.symlink(b"../../dehors.asm", source)
        elif genre == "lien_dedans":
            os.makedirs(os.path.join(dossier, b"sous"))
            with open(os.path.join(dossier, b"sous", b"vrai.asm"), "w") as f:
                f.write(programme(alea, "juste"))
            os.symlink(b"sous/vrai.asm", source)
        elif genre == "lien_dossier":
            os.rmdir(dossier)
            os.symlink(os.path.join(classe, nom + b"-cible"), dossier)
            os.makedirs(os.path.join(classe, nom + b"-cible"))
            eleves[nom + b"-cible"] = "source-missing"
        elif genre != "absent":
            texte = programme(alea, {"bom8": "juste", "bom16": "valeur"}.get(genre, genre))
            octets = {"bom8": b"\xef\xbb\xbf" + texte.encode(),
                      "bom16": b"\xff\xfe" + texte.encode("utf-16-le")}.get(genre, texte.encode())
            with open(source, "wb") as f:
                f.write(octets)
        eleves[nom] = erreur
    return classe, eleves


def run_seul(programme_, dossier, wine):
    """The state and the transcript of the run of the folder's source alone."""
    etat = os.path.join(dossier, b"etat-seul.json")
    arguments = ["--state", "etat-seul.json"]
    for attente in ATTENTES:
        arguments += ["--expect", attente]
    statut, sortie, _ = lancer([programme_] + arguments + ["New.asm"], dossier, wine)
    with open(etat, encoding="utf-8") as f:
        lu = json.load(f)
    os.remove(etat)
    assert lu["status"] == statut, (dossier, statut, lu)
    return lu, sortie


def etat_non_execute(erreur):
    return {"status": 1, "steps": 0, "D0": 0, "error": {"id": erreur},
            "warnings": [], "checks": [{"target": c, "passed": False, "reason": "not-run"}
                                       for c in CIBLES]}


def attendus(programme_, classe, eleves, wine):
    """Each folder's expected state and transcript, in the order of the bytes
    of the names."""
    resultat = {}
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        futurs = {nom: pool.submit(run_seul, programme_, os.path.join(classe, nom), wine)
                  for nom, erreur in eleves.items() if erreur is None}
        for nom in sorted(eleves):
            if eleves[nom] is None:
                resultat[nom] = futurs[nom].result()
            else:
                resultat[nom] = (etat_non_execute(eleves[nom]), None)
    return resultat


def champs_attendus(etat):
    """The fields of a row after the folder's name, as text, none as ''."""
    comptes = {}
    for avertissement in etat["warnings"]:
        comptes[avertissement["id"]] = comptes.get(avertissement["id"], 0) + 1
    echecs = [c["target"] for c in etat["checks"] if not c["passed"]]
    return [str(etat["status"]), str(etat["D0"]), str(etat["steps"]),
            ";".join("%s:%d" % (k, comptes[k]) for k in sorted(comptes)),
            etat["error"]["id"] if etat["error"] else "",
            str(sum(1 for c in etat["checks"] if c["passed"])), str(len(etat["checks"])),
            ";".join(echecs)]


def resume_attendu(etats):
    lignes = [("folders", "", len(etats))]
    statuts = {0: 0, 1: 0, 3: 0}
    erreurs1, echecs3, avertissements, erreurs = {}, {}, {}, {}
    for etat in etats:
        statuts[etat["status"]] = statuts.get(etat["status"], 0) + 1
        if etat["error"]:
            erreurs[etat["error"]["id"]] = erreurs.get(etat["error"]["id"], 0) + 1
            if etat["status"] == 1:
                erreurs1[etat["error"]["id"]] = erreurs1.get(etat["error"]["id"], 0) + 1
        if etat["status"] == 3:
            for cible in {c["target"] for c in etat["checks"] if not c["passed"]}:
                echecs3[cible] = echecs3.get(cible, 0) + 1
        for a in etat["warnings"]:
            avertissements[a["id"]] = avertissements.get(a["id"], 0) + 1
    lignes += [("status", str(s), n) for s, n in sorted(statuts.items())]
    for genre, comptes in [("status-1-error", erreurs1), ("status-3-failed", echecs3),
                           ("warning", avertissements), ("error", erreurs)]:
        lignes += [(genre, k, comptes[k]) for k in sorted(comptes, key=lambda k: k.encode())]
    return lignes


def dechiffrer_tsv(champ):
    resultat = bytearray()
    i = 0
    while i < len(champ):
        if champ[i:i + 1] != b"\\":
            resultat += champ[i:i + 1]
            i += 1
        elif champ[i + 1:i + 2] == b"x":
            resultat.append(int(champ[i + 2:i + 4], 16))
            i += 4
        else:
            resultat += {b"t": b"\t", b"n": b"\n", b"r": b"\r"}.get(champ[i + 1:i + 2],
                                                                   champ[i + 1:i + 2])
            i += 2
    return bytes(resultat)


def lire_tsv(sortie):
    def champ(c):
        return b"" if c == b"-" else dechiffrer_tsv(c)
    lignes = sortie.split(b"\n")
    assert lignes[-1] == b"", "the report ends with a line feed"
    vide = lignes.index(b"")
    rangees = [[champ(c) for c in l.split(b"\t")] for l in lignes[1:vide]]
    resume = [[champ(c) for c in l.split(b"\t")] for l in lignes[vide + 2:-1]]
    assert lignes[0] == b"folder\tstatus\tD0\tsteps\twarnings\terror\tpassed\tchecks\tfailed"
    assert lignes[vide + 1] == b"summary\tkey\tcount"
    return rangees, resume


def lire_csv(sortie):
    assert b"\r\n" in sortie and sortie.endswith(b"\r\n")
    tout = list(csv.reader(io.StringIO(sortie.decode("utf-8", "surrogateescape"), newline="")))
    vide = tout.index([])

    def champ(c):
        return (c[1:] if c.startswith("'") else c).encode("utf-8", "surrogateescape")
    rangees = [[champ(c) for c in r] for r in tout[1:vide]]
    resume = [[champ(c) for c in r] for r in tout[vide + 2:]]
    assert tout[vide + 1] == ["summary", "key", "count"]
    return rangees, resume


def verifier(programme_, classe, base, eleves, wine, echecs):
    attendu = attendus(programme_, classe, eleves, wine)
    noms_tries = sorted(attendu)
    etats = [attendu[n][0] for n in noms_tries]
    resume = [[g.encode(), k.encode(), str(n).encode()] for g, k, n in resume_attendu(etats)]
    arguments = ["--class", "classe"]
    for attente in ATTENTES:
        arguments += ["--expect", attente]
    for format_, lire in [("tsv", lire_tsv), ("csv", lire_csv)]:
        statut, sortie, erreur = lancer([programme_] + arguments + ["--format", format_],
                                        base, wine)
        if statut != 0 or erreur:
            echecs.append("%s: status %d, standard error %r" % (format_, statut, erreur[:300]))
            continue
        rangees, lu = lire(sortie)
        if [r[0] for r in rangees] != noms_tries:
            echecs.append("%s: the folders are %r" % (format_, [r[0] for r in rangees][:10]))
            continue
        for rangee, nom in zip(rangees, noms_tries):
            champs = [c.encode() for c in champs_attendus(attendu[nom][0])]
            if rangee[1:] != champs:
                echecs.append("%s %r: %r, not %r" % (format_, nom, rangee[1:], champs))
        if lu != resume:
            echecs.append("%s: the summary is %r, not %r" % (format_, lu, resume))
    statut, sortie, erreur = lancer([programme_] + arguments + [
        "--format", "json", "--transcripts", "sorties", "--jobs", "3"], base, wine)
    if statut != 0 or erreur:
        echecs.append("json: status %d, standard error %r" % (statut, erreur[:300]))
        return
    rapport = json.loads(sortie.decode("utf-8"))
    rangees = rapport["rows"]
    transcriptions = set()
    for rangee, nom in zip(rangees, noms_tries):
        etat, transcription = attendu[nom]
        if rangee.pop("folder") != nom.decode("utf-8", "replace"):
            echecs.append("json: the row of %r names another folder" % nom)
        fichier = rangee.pop("transcript")
        transcriptions.add(fichier.lower())
        with open(os.path.join(base, b"sorties", fichier.encode()), "rb") as f:
            lu = f.read()
        if transcription is None:
            rangee = {k: rangee[k] for k in etat}
            rangee["error"] = {"id": rangee["error"]["id"]}
            rangee["checks"] = [{k: c[k] for k in ("target", "passed", "reason")}
                                for c in rangee["checks"]]
        elif lu != transcription:
            echecs.append("json: the transcript %s of %r is not its run's" % (fichier, nom))
        if rangee != etat:
            echecs.append("json %r: %r, not %r" % (nom, rangee, etat))
    if len(rangees) != len(noms_tries) or len(transcriptions) != len(noms_tries):
        echecs.append("json: %d rows, %d transcripts for %d folders"
                      % (len(rangees), len(transcriptions), len(noms_tries)))
    if len(os.listdir(os.path.join(base, b"sorties"))) != len(noms_tries):
        echecs.append("json: the transcripts' folder holds other files")
    lu = [[g.encode(), k.encode("utf-8", "surrogateescape"), str(n).encode()]
          for g, m in [("folders", {"": rapport["summary"]["folders"]})]
          + [(g, rapport["summary"][c]) for g, c in [
              ("status", "status"), ("status-1-error", "status_1_errors"),
              ("status-3-failed", "status_3_failed"), ("warning", "warnings"),
              ("error", "errors")]]
          for k, n in m.items()]
    if lu != resume:
        echecs.append("json: the summary is %r, not %r" % (lu, resume))


def verifier_nom_source(programme_, base, wine, echecs):
    """--source-name: the file of that name in each folder, named so in the
    rows' states; New.asm is then no source."""
    autre = os.path.join(base, b"autre")
    for nom in (b"a", b"b", b"c"):
        os.makedirs(os.path.join(autre, nom))
    with open(os.path.join(autre, b"a", b"prog.asm"), "w") as f:
        f.write(programme(random.Random(1), "juste"))
    with open(os.path.join(autre, b"b", b"New.asm"), "w") as f:
        f.write(programme(random.Random(1), "juste"))
    os.makedirs(os.path.join(autre, b"c", b"prog.asm"))
    statut, sortie, erreur = lancer([programme_, "--class", "autre", "--source-name", "prog.asm",
                                     "--expect", "RES=42", "--format", "json"], base, wine)
    rangees = json.loads(sortie.decode())["rows"] if statut == 0 else []
    vu = [(r["folder"], r["source"], r["status"], r["error"] and r["error"]["id"])
          for r in rangees]
    attendu = [("a", "prog.asm", 0, None), ("b", "prog.asm", 1, "source-missing"),
               ("c", "prog.asm", 1, "source-not-regular")]
    if statut != 0 or erreur or vu != attendu:
        echecs.append("--source-name: status %d, %r, rows %r" % (statut, erreur, vu))


def main():
    arguments = sys.argv[1:]
    wine = None
    if "--wine" in arguments:
        i = arguments.index("--wine")
        wine = arguments[i + 1]
        del arguments[i:i + 2]
    programme_ = os.path.abspath(arguments[0])
    nombre = int(arguments[1]) if len(arguments) > 1 else 200
    base = tempfile.mkdtemp(prefix="classe-mode-").encode()
    echecs = []
    try:
        classe, eleves = generer(base, nombre, wine)
        verifier(programme_, classe, base, eleves, wine, echecs)
        verifier_nom_source(programme_, base, wine, echecs)
        statut, _, erreur = lancer([programme_, "--class", "absente"], base, wine)
        if statut != 1 or not erreur.startswith(b"simulateur: error: --class absente: "):
            echecs.append("a missing class: status %d, %r" % (statut, erreur))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    for echec in echecs[:30]:
        print("FAILED:", echec)
    if echecs:
        sys.exit(1)
    print("passed: %d folders, every row and the summary in the three formats" % nombre)


if __name__ == "__main__":
    main()

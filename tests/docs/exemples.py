#!/usr/bin/env python3
"""Checks that every example of the program's output shown in the docs
(README.md, CONTRIBUTING.md, docs/*.md) is what the built program writes,
byte for byte.

An example is a fenced block with a marker just before it, an HTML comment
that says how to make it:

    <!-- KIND: RUN -->
    <!-- KIND FIRST-LAST: RUN -->

or, for the outputs of several runs one after another, one RUN a line:

    <!-- KIND:
    RUN
    RUN
    -->

KIND is what the block shows: `sortie` the run's standard output, `erreurs`
its standard error, `etat` the file etat.json that the run leaves in its
folder (its RUN names it, --state etat.json), `fichier` a file of the
repository (its RUN is the file's path), byte for byte. FIRST-LAST, when given, keeps only those
lines of the output (counted from 1, both included). `<!-- source: NAME -->`
names the fenced block after it as a source that a RUN of the same file can
run, and is no example.

A RUN is words as a POSIX shell splits them: first any NAME=VALUE for the
run's environment (otherwise the locale is C.UTF-8, the program's English),
then the source, then the program's arguments, among which one >NAME may
send standard output into the file NAME of the run's folder (`sortie` is
then that file). The source is
  -               no New.asm at all;
  @NAME           the text of the block named NAME, as New.asm;
  octets:TEXT     TEXT with Python's escapes (\\n, \\t, \\xNN) as New.asm;
  PATH            a file of the repository, as New.asm, or a folder of it,
                  whose files are copied into the run's folder.
Every run takes place in a new empty folder, standard input from
/dev/null.

A fenced block that carries no marker but holds a line that only the
program writes (one that starts with "simulateur: " or '{"source": ', a
diagnostic about a place of a .asm file ("New.asm:6:5: warning: "), or
that is "phase FETCH" or "STOP => FINISHED !!!") is a failure too: it
shows output that nothing checks.

    exemples.py SIMULATEUR ROOT              checks the docs of ROOT
    exemples.py SIMULATEUR ROOT --reecrire   writes each example again
                                             from the program's output
"""
import codecs
import difflib
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# A guard against a hung run only, never a measure of speed.
DELAI_SECONDES = 300

MARQUE = re.compile(r"^<!--\s*(source|fichier|sortie|erreurs|etat)"
                    r"(?:\s+(\d+)-(\d+))?\s*:(.*)$", re.DOTALL)
VARIABLE = re.compile(r"^[A-Z_][A-Z0-9_]*=")
CLOTURE = re.compile(r"^ {0,3}(`{3,}|~{3,})")


class Erreur(Exception):
    """A marker that cannot be followed, or a run that cannot be made."""


def fichiersDocs(racine):
    noms = ["README.md", "CONTRIBUTING.md"]
    dossier = os.path.join(racine, "docs")
    if os.path.isdir(dossier):
        noms += sorted(os.path.join("docs", n) for n in os.listdir(dossier) if n.endswith(".md"))
    return [n for n in noms if os.path.isfile(os.path.join(racine, n))]


def blocs(lignes):
    """The fenced blocks of a Markdown file, each with the line of its
    fence, its text, the index of its first and past its last text line,
    and the comment on the line just before its fence, if any; and the
    comments that stand before no fence, each its line and its text."""
    resultat = []
    isoles = []
    i = 0
    commentaire = None
    while i < len(lignes):
        ligne = lignes[i]
        cloture = CLOTURE.match(ligne)
        if cloture:
            marque = cloture.group(1)
            debut = i + 1
            j = debut
            while j < len(lignes):
                fin = CLOTURE.match(lignes[j])
                if (fin and fin.group(1)[0] == marque[0] and len(fin.group(1)) >= len(marque)
                        and not lignes[j].strip()[len(fin.group(1)):].strip()):
                    break
                j += 1
            resultat.append({"ligne": i + 1, "debut": debut, "fin": j,
                             "texte": "".join(l + "\n" for l in lignes[debut:j]),
                             "commentaire": commentaire[1] if commentaire else None})
            commentaire = None
            i = j + 1
            continue
        if commentaire is not None:
            isoles.append(commentaire)
            commentaire = None
        if ligne.lstrip().startswith("<!--"):
            depart = i
            texte = ligne.strip()
            while "-->" not in texte and i + 1 < len(lignes):
                i += 1
                texte += "\n" + lignes[i].strip()
            commentaire = (depart + 1, texte[: texte.index("-->")] if "-->" in texte else texte)
        i += 1
    if commentaire is not None:
        isoles.append(commentaire)
    return resultat, isoles


def lireMarque(commentaire):
    """KIND, the lines kept (or None) and the RUNs of a marker comment, or
    None when the comment is no marker."""
    correspondance = MARQUE.match(commentaire)
    if not correspondance:
        return None
    sorte, premiere, derniere, reste = correspondance.groups()
    executions = [l.strip() for l in reste.split("\n") if l.strip()]
    lignes = (int(premiere), int(derniere)) if premiere else None
    return sorte, lignes, executions


def environnementDeBase():
    env = dict(os.environ)
    for nom in ("LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE"):
        env.pop(nom, None)
    env["LANG"] = "C.UTF-8"
    return env


def copierDossier(source, destination):
    for nom in os.listdir(source):
        chemin = os.path.join(source, nom)
        if os.path.isdir(chemin):
            shutil.copytree(chemin, os.path.join(destination, nom))
        else:
            shutil.copy(chemin, os.path.join(destination, nom))


def executer(sorte, execution, contexte):
    """The bytes that one RUN gives for KIND."""
    if sorte == "fichier":
        chemin = os.path.join(contexte["racine"], execution)
        if not os.path.isfile(chemin):
            raise Erreur(f"{execution}: no such file in the repository")
        with open(chemin, "rb") as f:
            return f.read()
    try:
        mots = shlex.split(execution)
    except ValueError as e:
        raise Erreur(f"{execution!r}: {e}")
    env = environnementDeBase()
    while mots and VARIABLE.match(mots[0]):
        nom, valeur = mots.pop(0).split("=", 1)
        env[nom] = valeur
    if not mots:
        raise Erreur(f"{execution!r}: no source")
    source, arguments = mots[0], mots[1:]
    redirections = [a for a in arguments if a.startswith(">")]
    arguments = [a for a in arguments if not a.startswith(">")]
    if len(redirections) > 1 or redirections == [">"]:
        raise Erreur(f"{execution!r}: one >NAME at most")
    with tempfile.TemporaryDirectory(prefix="exemple-") as travail:
        if source == "-":
            pass
        elif source.startswith("@"):
            nom = source[1:]
            if nom not in contexte["sources"]:
                raise Erreur(f"no block of this file is marked <!-- source: {nom} -->")
            with open(os.path.join(travail, "New.asm"), "wb") as f:
                f.write(contexte["sources"][nom].encode("utf-8"))
        elif source.startswith("octets:"):
            octets = codecs.escape_decode(source[len("octets:"):].encode("utf-8"))[0]
            with open(os.path.join(travail, "New.asm"), "wb") as f:
                f.write(octets)
        else:
            chemin = os.path.join(contexte["racine"], source)
            if os.path.isdir(chemin):
                copierDossier(chemin, travail)
            elif os.path.isfile(chemin):
                shutil.copy(chemin, os.path.join(travail, "New.asm"))
            else:
                raise Erreur(f"{source}: no such file or folder in the repository")
        if redirections:
            chemin = os.path.join(travail, redirections[0][1:])
            with open(chemin, "wb") as sortie:
                fini = subprocess.run([contexte["simulateur"]] + arguments, cwd=travail, env=env,
                                      stdin=subprocess.DEVNULL, stdout=sortie,
                                      stderr=subprocess.PIPE, timeout=DELAI_SECONDES)
            with open(chemin, "rb") as f:
                fini.stdout = f.read()
        else:
            fini = subprocess.run([contexte["simulateur"]] + arguments, cwd=travail, env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=DELAI_SECONDES)
        if sorte == "sortie":
            return fini.stdout
        if sorte == "erreurs":
            return fini.stderr
        chemin = os.path.join(travail, "etat.json")
        if not os.path.isfile(chemin):
            raise Erreur(f"{execution!r} left no etat.json (its arguments need --state etat.json)")
        with open(chemin, "rb") as f:
            return f.read()


def garder(octets, lignes):
    if lignes is None:
        return octets
    premiere, derniere = lignes
    morceaux = octets.splitlines(keepends=True)
    if not 1 <= premiere <= derniere <= len(morceaux):
        raise Erreur(f"lines {premiere}-{derniere} asked of an output of {len(morceaux)} lines")
    return b"".join(morceaux[premiere - 1:derniere])


# A diagnostic about a place of a source, in the compilers' form.
DIAGNOSTIC_PLACE = re.compile(r"^\S+\.asm:\d+:(\d+:)? (warning|error): ")


def programmeSeul(texte):
    """Whether a block holds a line that only the program writes."""
    for ligne in texte.split("\n"):
        if (ligne.startswith("simulateur: ") or ligne.startswith('{"source": ')
                or DIAGNOSTIC_PLACE.match(ligne)
                or ligne in ("phase FETCH", "STOP => FINISHED !!!")):
            return True
    return False


def verifierFichier(chemin, nom, contexte, reecrire=False):
    """The failures of one Markdown file, each a text; with `reecrire`,
    the file's examples are written again from the program first."""
    with open(chemin, encoding="utf-8") as f:
        texte = f.read()
    lignes = texte.split("\n")
    if lignes and lignes[-1] == "":
        lignes.pop()
    echecs = []
    trouves, isoles = blocs(lignes)
    for numero, commentaire in isoles:
        if lireMarque(commentaire):
            echecs.append(f"{nom}:{numero}: the marker is not just before a fenced block")
    contexte = dict(contexte, sources={})
    marques = []
    for bloc in trouves:
        marque = lireMarque(bloc["commentaire"]) if bloc["commentaire"] else None
        if marque is None:
            if programmeSeul(bloc["texte"]):
                echecs.append(f"{nom}:{bloc['ligne']}: a block of the program's output without a "
                              "marker that says how to make it")
            continue
        sorte, garde, executions = marque
        if lignes[bloc["ligne"] - 1].startswith(" "):
            echecs.append(f"{nom}:{bloc['ligne']}: a marked block's fence must stand at the start of its line")
            continue
        if sorte == "source":
            if len(executions) != 1 or len(executions[0].split()) != 1:
                echecs.append(f"{nom}:{bloc['ligne']}: <!-- source: NAME --> takes one name")
                continue
            contexte["sources"][executions[0]] = bloc["texte"]
            continue
        marques.append((bloc, sorte, garde, executions))
    remplacements = []
    for bloc, sorte, garde, executions in marques:
        if not executions:
            echecs.append(f"{nom}:{bloc['ligne']}: the marker names no run")
            continue
        try:
            morceaux = [executer(sorte, e, contexte) for e in executions]
            obtenu = garder(b"".join(morceaux), garde)
        except Erreur as e:
            echecs.append(f"{nom}:{bloc['ligne']}: {e}")
            continue
        except subprocess.TimeoutExpired:
            echecs.append(f"{nom}:{bloc['ligne']}: a run did not end in {DELAI_SECONDES} s")
            continue
        contexte["verifies"].append(f"{nom}:{bloc['ligne']}")
        attendu = bloc["texte"].encode("utf-8")
        if obtenu == attendu:
            continue
        if reecrire and obtenu.endswith(b"\n"):
            try:
                remplacements.append((bloc, obtenu.decode("utf-8")))
                continue
            except UnicodeDecodeError:
                pass
        texteObtenu = obtenu.decode("utf-8", errors="backslashreplace")
        difference = "".join(difflib.unified_diff(
            bloc["texte"].splitlines(keepends=True), texteObtenu.splitlines(keepends=True),
            "the doc", "the program", n=1))
        if not obtenu.endswith(b"\n"):
            difference += "\n(the program's output does not end with a line feed)"
        echecs.append(f"{nom}:{bloc['ligne']}: the {sorte} shown is not the program's:\n"
                      + difference)
    if remplacements:
        for bloc, nouveau in sorted(remplacements, key=lambda r: -r[0]["debut"]):
            lignes[bloc["debut"]:bloc["fin"]] = nouveau.split("\n")[:-1]
        with open(chemin, "w", encoding="utf-8") as f:
            f.write("\n".join(lignes) + "\n")
    return echecs


def essayerLeVerificateur(simulateur):
    """The checker against a small Markdown file of its own: a true example
    passes, and a wrong one, one without its marker and a marker that is
    not before its block each fail. Gives the checker's own faults."""
    with tempfile.TemporaryDirectory(prefix="exemples-essai-") as racine:
        contexte = {"racine": racine, "simulateur": simulateur, "verifies": []}
        usage = executer("erreurs", "- --foo", contexte).decode("utf-8")
        cas = [
            ("a true example", f"<!-- erreurs: - --foo -->\n```text\n{usage}```\n", 0),
            ("a wrong example", f"<!-- erreurs: - --foo -->\n```text\n{usage}x\n```\n", 1),
            ("the same lines of a longer output",
             "<!-- source: p -->\n```text\nPROG\nSTOP 0\n```\n\n"
             "<!-- sortie 2-3: @p -->\n```text\n\n\n```\n", 0),
            ("output without a marker", f"```text\n{usage}```\n", 1),
            ("a diagnostic about a place without a marker",
             "```text\nNew.asm:6:5: warning: LDA X: no directive defines X\n```\n", 1),
            ("a marker apart from its block", f"<!-- erreurs: - --foo -->\n\ntext\n```text\n{usage}```\n", 2),
            ("a marker in a block is text", f"````\n<!-- erreurs: - --foo -->\n```text\nx\n```\n````\n", 0),
            ("a source that is not there", "<!-- sortie: @absente -->\n```text\nx\n```\n", 1),
        ]
        fautes = []
        for titre, markdown, attendus in cas:
            chemin = os.path.join(racine, "essai.md")
            with open(chemin, "w", encoding="utf-8") as f:
                f.write(markdown)
            echecs = verifierFichier(chemin, "essai.md", contexte)
            if len(echecs) != attendus:
                fautes.append(f"{titre}: {attendus} failures expected, the checker gave "
                              f"{len(echecs)}: {echecs}")
        return fautes


def main(arguments):
    reecrire = "--reecrire" in arguments
    arguments = [a for a in arguments if a != "--reecrire"]
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    simulateur, racine = os.path.abspath(arguments[0]), os.path.abspath(arguments[1])
    fautes = essayerLeVerificateur(simulateur)
    for faute in fautes:
        print(f"the checker itself is wrong: {faute}")
    contexte = {"racine": racine, "simulateur": simulateur, "verifies": []}
    echecs = []
    for nom in fichiersDocs(racine):
        echecs += verifierFichier(os.path.join(racine, nom), nom, contexte, reecrire)
    for echec in echecs:
        print(echec)
    print(f"{len(contexte['verifies'])} examples run, {len(echecs)} wrong")
    return 1 if echecs or fautes else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Checks the links of the docs (README.md, CONTRIBUTING.md, docs/*.md):
every relative link leads to a file or a folder that exists, and every
anchor (#section) to a heading of the Markdown file it names, by GitHub's
rules for a heading's anchor, or to an HTML id or name of that file.

The links are those of Markdown, inline ([text](target), ![alt](target))
and by reference ([label]: target), and the href and src of HTML; those in
code, fenced or between backticks, are text. A link with a scheme
(https:, mailto:) is left alone. An anchor on a file that is not Markdown
leads somewhere only as a line's (#L12, #L12-L20).

Before the docs, the checker is run on a small folder of its own, with
links that lead somewhere and links that do not, so that a checker that
lets a broken link through fails too.

    liens.py ROOT
"""
import os
import re
import sys
import tempfile
import unicodedata
import urllib.parse

CLOTURE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
CODE = re.compile(r"(`+)(.+?)\1")
EN_LIGNE = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*(<[^>]*>|[^)\s]+)(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
HTML = re.compile(r"\b(?:href|src)\s*=\s*\"([^\"]*)\"")
IDENTIFIANT = re.compile(r"\b(?:id|name)\s*=\s*\"([^\"]*)\"")
TITRE = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
LIGNE_DE_CODE = re.compile(r"^L\d+(-L\d+)?$")


def fichiersDocs(racine):
    noms = ["README.md", "CONTRIBUTING.md"]
    dossier = os.path.join(racine, "docs")
    if os.path.isdir(dossier):
        noms += sorted(os.path.join("docs", n) for n in os.listdir(dossier) if n.endswith(".md"))
    return [n for n in noms if os.path.isfile(os.path.join(racine, n))]


def lignesHorsBlocs(texte, sansCode=True):
    """The lines of a Markdown text outside its fenced blocks, each with its
    number, code spans blanked out unless `sansCode` is false."""
    resultat = []
    cloture = None
    for numero, ligne in enumerate(texte.split("\n"), 1):
        trouvee = CLOTURE.match(ligne)
        if cloture is None:
            if trouvee:
                cloture = trouvee.group(1)
                continue
            if sansCode:
                ligne = CODE.sub(lambda m: " " * len(m.group(0)), ligne)
            resultat.append((numero, ligne))
        elif (trouvee and trouvee.group(1)[0] == cloture[0] and len(trouvee.group(1)) >= len(cloture)
              and not ligne.strip()[len(trouvee.group(1)):].strip()):
            cloture = None
    return resultat


def ancre(titre):
    """The anchor that GitHub gives a heading: its text as shown, in lower
    case, without punctuation or symbols, spaces made hyphens."""
    texte = CODE.sub(lambda m: m.group(2).strip(), titre)
    texte = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", texte)
    texte = re.sub(r"<[^>]+>", "", texte)
    garde = []
    for c in texte.lower():
        if c in " -_" or unicodedata.category(c)[0] in "LMN":
            garde.append("-" if c == " " else c)
    return "".join(garde)


def ancres(chemin):
    """Every anchor of a Markdown file: its headings' (a repeated one with
    -1, -2... after it) and its HTML ids and names."""
    with open(chemin, encoding="utf-8") as f:
        texte = f.read()
    trouvees = set()
    vues = {}
    for _, ligne in lignesHorsBlocs(texte, sansCode=False):
        titre = TITRE.match(ligne)
        if titre:
            base = ancre(titre.group(2))
            n = vues.get(base, 0)
            vues[base] = n + 1
            trouvees.add(base if n == 0 else f"{base}-{n}")
        trouvees.update(IDENTIFIANT.findall(ligne))
    return trouvees


def liens(texte):
    for numero, ligne in lignesHorsBlocs(texte):
        for cible in EN_LIGNE.findall(ligne) + REFERENCE.findall(ligne) + HTML.findall(ligne):
            if cible.startswith("<") and cible.endswith(">"):
                cible = cible[1:-1]
            yield numero, cible


def verifier(racine, noms):
    """The links of the files `noms` of `racine` that lead nowhere, each
    (file, line, target, why)."""
    echecs = []
    connues = {}
    for nom in noms:
        chemin = os.path.join(racine, nom)
        with open(chemin, encoding="utf-8") as f:
            texte = f.read()
        for numero, cible in liens(texte):
            if re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", cible) or cible.startswith("//"):
                continue
            adresse, _, fragment = cible.partition("#")
            adresse = urllib.parse.unquote(adresse)
            visee = os.path.normpath(os.path.join(os.path.dirname(chemin), adresse)) if adresse else chemin
            if not os.path.exists(visee):
                echecs.append((nom, numero, cible, "no such file or folder"))
                continue
            if not fragment:
                continue
            fragment = urllib.parse.unquote(fragment)
            if not visee.endswith(".md"):
                if not (os.path.isfile(visee) and LIGNE_DE_CODE.match(fragment)):
                    echecs.append((nom, numero, cible, "an anchor on a file that is not Markdown"))
                continue
            if visee not in connues:
                connues[visee] = ancres(visee)
            if fragment not in connues[visee]:
                echecs.append((nom, numero, cible, "no such heading or id"))
    return echecs


# The checker's own cases: the files of a small folder, and the links of
# its a.md that lead nowhere.
ESSAI = {
    "a.md": "\n".join([
        "# The page's languages",
        "## `New.asm` and its Format",
        "## Twice",
        "## Twice",
        "[good file](b.md) [good folder](docs/) [good anchor](#the-pages-languages)",
        "[code in a heading](#newasm-and-its-format) [repeated](#twice-1) [b's](b.md#été-2024)",
        "[bad file](c.md) [bad anchor](#the-page-languages) [bad in b](b.md#nowhere)",
        "![picture](docs/image.png) <img src=\"docs/absent.png\" alt=\"\">",
        "[spaced](docs/with%20space.txt) [line of code](docs/with%20space.txt#L2)",
        "[anchor on code](docs/with%20space.txt#top) [twice too many](#twice-2)",
        "[ref]: docs/missing.md",
        "[web](https://example.invalid/x) `[in code](nowhere.md)` [html id](b.md#ici)",
        "```",
        "[in a block](nowhere.md)",
        "```",
        "",
    ]),
    "b.md": "## Été 2024\n<a id=\"ici\"></a>\n",
    "docs/image.png": "",
    "docs/with space.txt": "one\ntwo\n",
}
ESSAI_ATTENDUS = {"c.md", "#the-page-languages", "b.md#nowhere", "docs/absent.png",
                  "docs/with%20space.txt#top", "#twice-2", "docs/missing.md"}


def essayerLeVerificateur():
    with tempfile.TemporaryDirectory(prefix="liens-essai-") as racine:
        for nom, texte in ESSAI.items():
            chemin = os.path.join(racine, nom)
            os.makedirs(os.path.dirname(chemin), exist_ok=True)
            with open(chemin, "w", encoding="utf-8") as f:
                f.write(texte)
        trouves = {cible for _, _, cible, _ in verifier(racine, ["a.md"])}
    fautes = [f"{c} leads nowhere, and the checker let it through"
              for c in sorted(ESSAI_ATTENDUS - trouves)]
    fautes += [f"{c} leads somewhere, and the checker called it broken"
               for c in sorted(trouves - ESSAI_ATTENDUS)]
    return fautes


def main(arguments):
    if len(arguments) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    racine = os.path.abspath(arguments[0])
    fautes = essayerLeVerificateur()
    for faute in fautes:
        print(f"the checker itself is wrong: {faute}")
    echecs = verifier(racine, fichiersDocs(racine))
    for nom, numero, cible, raison in echecs:
        print(f"{nom}:{numero}: {cible}: {raison}")
    return 1 if fautes or echecs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

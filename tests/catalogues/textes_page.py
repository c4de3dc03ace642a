#!/usr/bin/env python3
"""The page's texts in the catalogues (cmake/catalogues.py --page): a small
program and page, and a catalogue that holds, lacks or spoils their entries.

  textes_page.py cmake/catalogues.py
"""
import os
import subprocess
import sys
import tempfile

SOURCE = 'const char* x = aTraduire("Hello");\n'
INDEX = ('<p data-texte>Run</p>\n'
         '<p data-texte-html>Press <kbd>n</kbd> &amp; go</p>\n')
SCRIPT = "afficher(e, () => t('Opened {0}.', nom));\n"

EN_TETE = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'
PROGRAMME = 'msgid "Hello"\nmsgstr "Bonjour"\n\n'
RUN = 'msgctxt "page"\nmsgid "Run"\nmsgstr "Exécuter"\n\n'
HTML = 'msgctxt "page"\nmsgid "Press <kbd>n</kbd> &amp; go"\nmsgstr "Appuyez sur <kbd>n</kbd>"\n\n'
OUVERT = '#, python-brace-format\nmsgctxt "page"\nmsgid "Opened {0}."\nmsgstr "{0} ouvert."\n\n'

# name, the catalogue, the faults that the page's check names (none: it
# passes).
CAS = [
    ("every text has its entry", PROGRAMME + RUN + HTML + OUVERT, []),
    ("a text of index.html without its entry", PROGRAMME + HTML + OUVERT,
     ["no entry for the text of index.html: 'Run'"]),
    ("a text of a script without its entry", PROGRAMME + RUN + HTML,
     ["no entry for the text of page.js: 'Opened {0}.'"]),
    ("an entry the page does not have",
     PROGRAMME + RUN + HTML + OUVERT + 'msgctxt "page"\nmsgid "Gone"\nmsgstr "Parti"\n\n',
     ["an entry for a text the page does not have: 'Gone'"]),
    ("an untranslated entry", PROGRAMME + RUN.replace('"Exécuter"', '""') + HTML + OUVERT,
     ["an untranslated entry: 'Run'"]),
    ("a fuzzy entry", PROGRAMME + "#, fuzzy\n" + RUN + HTML + OUVERT, ["a fuzzy entry: 'Run'"]),
    ("placeholders not flagged",
     PROGRAMME + RUN + HTML + OUVERT.replace("#, python-brace-format\n", ""),
     ["placeholders not flagged python-brace-format: 'Opened {0}.'"]),
    ("other placeholders", PROGRAMME + RUN + HTML + OUVERT.replace('"{0} ouvert."', '"ouvert."'),
     ["placeholders are not its text's: 'Opened {0}.'"]),
    ("the program's text given as the page's",
     RUN + HTML + OUVERT + 'msgctxt "page"\nmsgid "Hello"\nmsgstr "Bonjour"\n\n',
     ["no entry for the text of source.cc: 'Hello'",
      "an entry for a text the page does not have: 'Hello'"]),
]


def ecrire(chemin, texte):
    with open(chemin, "w", encoding="utf-8") as fichier:
        fichier.write(texte)


def lancer(catalogues, *arguments):
    r = subprocess.run([sys.executable, catalogues, *arguments], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    catalogues = sys.argv[1]
    fautes = []
    with tempfile.TemporaryDirectory() as dossier:
        src = os.path.join(dossier, "src")
        web = os.path.join(dossier, "web")
        os.mkdir(src)
        os.mkdir(web)
        ecrire(os.path.join(src, "source.cc"), SOURCE)
        ecrire(os.path.join(web, "index.html"), INDEX)
        ecrire(os.path.join(web, "page.js"), SCRIPT)
        po = os.path.join(dossier, "fr.po")
        textes = os.path.join(dossier, "textes.js")
        cc = os.path.join(dossier, "catalogues.cc")

        for nom, contenu, attendues in CAS:
            ecrire(po, EN_TETE + contenu)
            if os.path.exists(textes):
                os.remove(textes)
            statut, sortie = lancer(catalogues, "--sources", src, "--page", web,
                                    "--table-page", textes, po)
            if attendues:
                manquees = [a for a in attendues if a not in sortie]
                if statut == 0 or manquees or os.path.exists(textes):
                    fautes.append(f"{nom}: status {statut}, {manquees} not named in:\n{sortie}")
                continue
            if statut != 0:
                fautes.append(f"{nom}: status {statut}:\n{sortie}")
                continue
            with open(textes, encoding="utf-8") as fichier:
                table = fichier.read()
            for attendu in ['"Run": "Exécuter"', '"Opened {0}.": "{0} ouvert."',
                            '"Press <kbd>n</kbd> &amp; go": "Appuyez sur <kbd>n</kbd>"']:
                if attendu not in table:
                    fautes.append(f"{nom}: {attendu} not in the page's table:\n{table}")
            if "Hello" in table:
                fautes.append(f"{nom}: the program's text in the page's table")

            # The program's tables, without --page, leave the page's
            # entries out and find no fault in them.
            statut, sortie = lancer(catalogues, "--sources", src, "--sortie", cc, po)
            with open(cc, encoding="utf-8") as fichier:
                tables = fichier.read()
            if statut != 0 or "Ex\\303\\251cuter" in tables or "Bonjour" not in tables:
                fautes.append(f"{nom}: the program's tables, status {statut}:\n{sortie}{tables}")

            # The template holds the page's texts with their context, in
            # the order where they stand.
            pot = os.path.join(dossier, "modele.pot")
            lancer(catalogues, "--sources", src, "--page", web, "--modele", pot)
            with open(pot, encoding="utf-8") as fichier:
                modele = fichier.read()
            attendu = ('#: index.html\nmsgctxt "page"\nmsgid "Run"\nmsgstr ""\n\n'
                       '#: index.html\nmsgctxt "page"\nmsgid "Press <kbd>n</kbd> &amp; go"\n'
                       'msgstr ""\n\n#: page.js\n#, python-brace-format\nmsgctxt "page"\n'
                       'msgid "Opened {0}."\nmsgstr ""\n')
            if not modele.endswith(attendu):
                fautes.append(f"{nom}: the template:\n{modele}")
    for faute in fautes:
        print(faute)
    return 1 if fautes else 0


if __name__ == "__main__":
    sys.exit(main())

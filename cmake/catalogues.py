#!/usr/bin/env python3
"""Builds the program's catalogues into C++: reads the texts marked
aTraduire("...") in the sources, and each catalogue po/LANGUE.po, and writes
one table per language. Fails, naming them, when a catalogue lacks a text of
the program, leaves one untranslated or fuzzy, keeps a text the program no
longer has, or does not give a translation the placeholders of its text.

The page's own texts share the catalogues, each entry with msgctxt "page":
the elements of web/index.html marked data-texte (their text) or
data-texte-html (their markup), and the t('...') calls of web's scripts.
The C++ tables leave them out; with --page, they are checked as the
program's are and --table-page writes them as a script for the page.

  catalogues.py --sources src --sortie catalogues.cc po/fr.po ...
  catalogues.py --sources src --page web --table-page textes.js po/fr.po ...
  catalogues.py --sources src --page web --modele po/simulateur.pot
  catalogues.py --sources src --page web --verifier-modele po/simulateur.pot
"""
import argparse
import html
import json
import os
import re
import sys

MARQUE = re.compile(r'\baTraduire\(\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)\)')
LITTERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
PLACE = re.compile(r"\{[0-9]\}")
CONTEXTE_PAGE = "page"
ELEMENT_PAGE = re.compile(r"<([a-z0-9]+)\b[^>]*\sdata-texte(-html)?\b[^>]*>(.*?)</\1>", re.S)
APPEL_PAGE = re.compile(r"\bt\(\s*'((?:[^'\\\n]|\\.)*)'")
ECHAPPEMENTS = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'", "r": "\r", "a": "\a"}


def deschapper(texte):
    """The text of a C or po string literal's inside."""
    resultat = []
    i = 0
    while i < len(texte):
        c = texte[i]
        if c != "\\":
            resultat.append(c)
            i += 1
            continue
        suivant = texte[i + 1]
        if suivant in ECHAPPEMENTS:
            resultat.append(ECHAPPEMENTS[suivant])
            i += 2
        elif suivant in "01234567":
            j = i + 1
            while j < len(texte) and j < i + 4 and texte[j] in "01234567":
                j += 1
            resultat.append(chr(int(texte[i + 1:j], 8)))
            i = j
        else:
            raise ValueError(f"unknown escape \\{suivant}")
    return "".join(resultat)


def textes_marques(dossier):
    """The marked texts of the sources, each once, in the order where they
    first stand, with where they stand."""
    textes = {}
    # The files of every folder under `dossier`, by their names alone: a
    # text is said to stand in a file, whatever the layer's folder.
    fichiers = sorted((nom, os.path.join(racine, nom))
                      for racine, _, noms in os.walk(dossier) for nom in noms
                      if nom.endswith((".cc", ".h")))
    for nom, chemin in fichiers:
        with open(chemin, encoding="utf-8") as fichier:
            source = fichier.read()
        for marque in MARQUE.finditer(source):
            texte = "".join(deschapper(m) for m in LITTERAL.findall(marque.group(1)))
            if nom not in textes.setdefault(texte, []):
                textes[texte].append(nom)
    return textes


def textes_page(dossier):
    """The page's texts, each once, in the order where they first stand, with
    where they stand: index.html's marked elements, then the scripts' t()."""
    textes = {}
    with open(os.path.join(dossier, "index.html"), encoding="utf-8") as fichier:
        for element in ELEMENT_PAGE.finditer(fichier.read()):
            contenu = element.group(3)
            texte = contenu if element.group(2) else html.unescape(contenu)
            textes.setdefault(texte, ["index.html"])
    for nom in sorted(os.listdir(dossier)):
        if not nom.endswith((".js", ".mjs")):
            continue
        with open(os.path.join(dossier, nom), encoding="utf-8") as fichier:
            for appel in APPEL_PAGE.finditer(fichier.read()):
                texte = re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)),
                               appel.group(1))
                texte = deschapper(texte)
                if nom not in textes.setdefault(texte, []):
                    textes[texte].append(nom)
    return textes


def lire_po(chemin):
    """The entries of a .po file: (msgid, msgstr, flags, msgctxt), the header
    left out; msgctxt is None for an entry without one."""
    entrees = []
    courante = None
    champ = None
    drapeaux = set()

    def finir():
        nonlocal courante
        if courante is not None and courante["msgid"] != "":
            entrees.append((courante["msgid"], courante.get("msgstr", ""), courante["drapeaux"],
                            courante.get("msgctxt")))
        courante = None

    with open(chemin, encoding="utf-8") as fichier:
        for numero, ligne in enumerate(fichier, 1):
            ligne = ligne.rstrip("\n")
            if ligne.startswith("#,"):
                finir()
                drapeaux |= {d.strip() for d in ligne[2:].split(",")}
            elif ligne.startswith("#") or not ligne.strip():
                if not ligne.strip():
                    finir()
            elif ligne.startswith(("msgctxt ", "msgid ", "msgstr ")):
                mot, reste = ligne.split(" ", 1)
                if mot == "msgctxt" or (mot == "msgid" and champ != "msgctxt"):
                    finir()
                    courante = {"msgid": "", "drapeaux": drapeaux}
                    drapeaux = set()
                champ = mot
                courante[champ] = deschapper(reste.strip()[1:-1])
            elif ligne.startswith('"') and courante is not None:
                courante[champ] += deschapper(ligne.strip()[1:-1])
            else:
                raise ValueError(f"{chemin}:{numero}: cannot read this line")
    finir()
    return entrees


def echapper_po(texte):
    return texte.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")


def ecrire_chaine_po(mot, texte):
    """A po field, split after each line end as gettext's tools write it."""
    morceaux = re.findall(r"[^\n]*\n|[^\n]+", texte)
    if len(morceaux) <= 1:
        return f'{mot} "{echapper_po(texte).replace(chr(10), chr(92) + "n")}"\n'
    lignes = [f'{mot} ""\n']
    for morceau in morceaux:
        lignes.append('"' + echapper_po(morceau).replace("\n", "\\n") + '"\n')
    return "".join(lignes)


def modele(textes, textesPage):
    morceaux = [
        "# The texts of simulateur to translate: the template of po/LANGUE.po.\n"
        "# Written by cmake/catalogues.py from the texts marked in src/ and, with\n"
        "# msgctxt \"page\", in the page's files.\n"
        'msgid ""\n'
        'msgstr ""\n'
        '"Project-Id-Version: simulateur\\n"\n'
        '"MIME-Version: 1.0\\n"\n'
        '"Content-Type: text/plain; charset=UTF-8\\n"\n'
        '"Content-Transfer-Encoding: 8bit\\n"\n'
    ]
    for contexte, lesTextes in ((None, textes), (CONTEXTE_PAGE, textesPage)):
        for texte, places in lesTextes.items():
            morceaux.append("\n")
            morceaux.append("#: " + " ".join(places) + "\n")
            if PLACE.search(texte):
                morceaux.append("#, python-brace-format\n")
            if contexte is not None:
                morceaux.append(ecrire_chaine_po("msgctxt", contexte))
            morceaux.append(ecrire_chaine_po("msgid", texte))
            morceaux.append('msgstr ""\n')
    return "".join(morceaux)


def litteral_cpp(texte):
    """A C++ literal of the UTF-8 bytes of `texte`, every byte outside
    printable ASCII as a three-digit octal escape."""
    resultat = ['"']
    for octet in texte.encode("utf-8"):
        if octet in (0x22, 0x5C):
            resultat.append("\\" + chr(octet))
        elif 0x20 <= octet < 0x7F and octet != 0x3F:
            resultat.append(chr(octet))
        else:
            resultat.append(f"\\{octet:03o}")
    resultat.append('"')
    return "".join(resultat)


def verifier(chemin, entrees, textes, qui="the program"):
    """The faults of the entries of one catalogue for `textes`, the texts of
    `qui`."""
    fautes = []
    vus = set()
    for msgid, msgstr, drapeaux in entrees:
        vus.add(msgid)
        if msgid not in textes:
            fautes.append(f"{chemin}: an entry for a text {qui} does not have: {msgid!r}")
        if "fuzzy" in drapeaux:
            fautes.append(f"{chemin}: a fuzzy entry: {msgid!r}")
        if not msgstr:
            fautes.append(f"{chemin}: an untranslated entry: {msgid!r}")
        if PLACE.search(msgid) and "python-brace-format" not in drapeaux:
            fautes.append(f"{chemin}: an entry with placeholders not flagged python-brace-format: "
                          f"{msgid!r}")
        if msgstr and sorted(set(PLACE.findall(msgid))) != sorted(set(PLACE.findall(msgstr))):
            fautes.append(f"{chemin}: the translation's placeholders are not its text's: {msgid!r}")
    for texte, places in textes.items():
        if texte not in vus:
            fautes.append(f"{chemin}: no entry for the text of {places[0]}: {texte!r}")
    return fautes


def entrees_de(entrees, contexte):
    return [(m, s, d) for m, s, d, c in entrees if c == contexte]


def table_page(tables):
    """The script of the page's texts: TEXTES_PAGE, by language, the
    translation of each English text."""
    contenu = {langue: dict(entrees) for langue, entrees in tables}
    return ("// Made by cmake/catalogues.py from po/*.po: the page's texts, by language.\n"
            f"const TEXTES_PAGE = {json.dumps(contenu, ensure_ascii=False, indent=2)};\n")


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("--sources", required=True)
    arguments.add_argument("--sortie")
    arguments.add_argument("--modele")
    arguments.add_argument("--verifier-modele")
    arguments.add_argument("--page")
    arguments.add_argument("--table-page")
    arguments.add_argument("catalogues", nargs="*")
    options = arguments.parse_args()
    textes = textes_marques(options.sources)
    textesPage = textes_page(options.page) if options.page else {}

    if options.modele:
        with open(options.modele, "w", encoding="utf-8") as fichier:
            fichier.write(modele(textes, textesPage))
    if options.verifier_modele:
        with open(options.verifier_modele, encoding="utf-8") as fichier:
            if fichier.read() != modele(textes, textesPage):
                page = f" --page {options.page}" if options.page else ""
                print(f"{options.verifier_modele} is not the template of the texts of "
                      f"{options.sources}{page}: write it again with {sys.argv[0]} --sources "
                      f"{options.sources}{page} --modele {options.verifier_modele}")
                return 1

    fautes = []
    tables = []
    tablesPage = []
    for chemin in sorted(options.catalogues):
        langue = os.path.splitext(os.path.basename(chemin))[0]
        entrees = lire_po(chemin)
        programme = entrees_de(entrees, None)
        fautes += verifier(chemin, programme, textes)
        tables.append((langue, sorted((m.encode("utf-8"), m, s) for m, s, _ in programme)))
        if options.page:
            page = entrees_de(entrees, CONTEXTE_PAGE)
            fautes += verifier(chemin, page, textesPage, "the page")
            tablesPage.append((langue, sorted((m, s) for m, s, _ in page)))
    if fautes:
        for faute in fautes:
            print(faute, file=sys.stderr)
        return 1
    if options.table_page:
        ecrire_si_change(options.table_page, table_page(tablesPage))
    if not options.sortie:
        return 0

    morceaux = ["// Made by cmake/catalogues.py from po/*.po.\n", '#include "traduction.h"\n\n',
                "namespace {\n\n"]
    for langue, entrees in tables:
        morceaux.append(f"constexpr EntreeCatalogue entrees_{langue}[] = {{\n")
        for _, msgid, msgstr in entrees:
            morceaux.append(f"    {{{{{litteral_cpp(msgid)}, {len(msgid.encode('utf-8'))}}},\n"
                            f"     {{{litteral_cpp(msgstr)}, {len(msgstr.encode('utf-8'))}}}}},\n")
        morceaux.append("};\n\n")
    morceaux.append("}  // namespace\n\n")
    # Constant: the table is whole before any code of the program runs.
    morceaux.append("constexpr Catalogue cataloguesIntegres[] = {\n")
    for langue, _ in tables:
        morceaux.append(f'    {{{{"{langue}", {len(langue)}}}, entrees_{langue}, '
                        f"sizeof entrees_{langue} / sizeof entrees_{langue}[0]}},\n")
    if not tables:
        morceaux.append('    {{"", 0}, nullptr, 0},\n')
    morceaux.append("};\n")
    morceaux.append(f"constexpr std::size_t nombreCataloguesIntegres = {len(tables)};\n")
    ecrire_si_change(options.sortie, "".join(morceaux))
    return 0


def ecrire_si_change(chemin, texte):
    """Writes `texte` to `chemin` unless it holds it already, so that what
    depends on it is not made again."""
    ancien = None
    if os.path.exists(chemin):
        with open(chemin, encoding="utf-8") as fichier:
            ancien = fichier.read()
    if ancien != texte:
        with open(chemin, "w", encoding="utf-8") as fichier:
            fichier.write(texte)


if __name__ == "__main__":
    sys.exit(main())

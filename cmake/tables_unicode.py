#!/usr/bin/env python3
"""Makes the table of src/textes/utf8.cc that tells how a terminal shows
each character, from the Unicode data of Python's unicodedata module, and
writes it between the file's two marks, or checks that it is there as this
Python makes it.

Each code point is one of four natures:
  E  escaped: shown as its bytes, \\xNN, never as itself. The controls (Cc),
     the format characters (Cf: the bidirectional controls, the zero-width
     ones, the soft hyphen, the byte-order mark), the line and paragraph
     separators (Zl, Zp), every space but U+0020 (Zs), private use (Co),
     surrogates (Cs), unassigned code points (Cn), and the default-ignorable
     characters of other categories (the combining grapheme joiner, the
     Hangul fillers, the Khmer inherent vowels, the variation selectors):
     each of them is invisible, looks like another character, or moves or
     hides the text around it.
  Z  no column of its own: the combining marks (Mn, Me), and the Hangul
     medial vowels and final consonants, which join the syllable before them.
  L  two columns: East_Asian_Width Wide or Fullwidth, emoji shown as emoji
     among them.
  (any other) one column, and no entry in the table.

  tables_unicode.py --ecrire src/textes/utf8.cc
  tables_unicode.py --verifier src/textes/utf8.cc

--verifier exits 77, a test skipped, when this Python's Unicode version is
not the one the table was made from.
"""
import argparse
import re
import sys
import unicodedata

DEBUT = "// Begin of the table made by cmake/tables_unicode.py.\n"
FIN = "// End of the table made by cmake/tables_unicode.py.\n"
VERSION = re.compile(r"From Unicode ([0-9.]+)")

# Default_Ignorable_Code_Point outside the categories escaped anyway.
IGNORABLES = (
    {0x034F, 0x115F, 0x1160, 0x17B4, 0x17B5, 0x180B, 0x180C, 0x180D, 0x180F, 0x3164, 0xFFA0}
    | set(range(0xFE00, 0xFE10))
    | set(range(0xE0100, 0xE01F0))
)
ECHAPPEES = {"Cc", "Cf", "Zl", "Zp", "Co", "Cs", "Cn"}


def nature(point):
    caractere = chr(point)
    categorie = unicodedata.category(caractere)
    if (
        categorie in ECHAPPEES
        or (categorie == "Zs" and point != 0x20)
        or point in IGNORABLES
    ):
        return "E"
    if categorie in ("Mn", "Me") or 0x1160 <= point <= 0x11FF or 0xD7B0 <= point <= 0xD7FF:
        return "Z"
    if unicodedata.east_asian_width(caractere) in ("W", "F"):
        return "L"
    return "1"


def plages():
    resultat = []
    debut = 0
    courante = nature(0)
    for point in range(1, 0x110000):
        n = nature(point)
        if n != courante:
            if courante != "1":
                resultat.append((debut, point - 1, courante))
            debut = point
            courante = n
    if courante != "1":
        resultat.append((debut, 0x10FFFF, courante))
    return resultat


def table():
    lignes = [
        DEBUT,
        f"// From Unicode {unicodedata.unidata_version}, as Python's unicodedata has it.\n",
        "// clang-format off\n",
        "constexpr Plage plages[] = {\n",
    ]
    ligne = "   "
    for premier, dernier, n in plages():
        entree = f" {{0x{premier:04X}, 0x{dernier:04X}, {n}}},"
        if len(ligne) + len(entree) > 100:
            lignes.append(ligne + "\n")
            ligne = "   "
        ligne += entree
    lignes.append(ligne + "\n")
    lignes += ["};\n", "// clang-format on\n", FIN]
    return "".join(lignes)


def decouper(texte, chemin):
    debut = texte.find(DEBUT)
    fin = texte.find(FIN)
    if debut < 0 or fin < debut:
        sys.exit(f"{chemin}: the marks of the table are missing")
    return texte[:debut], texte[debut:fin + len(FIN)], texte[fin + len(FIN):]


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    action = arguments.add_mutually_exclusive_group(required=True)
    action.add_argument("--ecrire", metavar="FICHIER")
    action.add_argument("--verifier", metavar="FICHIER")
    options = arguments.parse_args()
    chemin = options.ecrire or options.verifier
    with open(chemin, encoding="utf-8") as fichier:
        avant, ancienne, apres = decouper(fichier.read(), chemin)
    if options.ecrire:
        with open(chemin, "w", encoding="utf-8") as fichier:
            fichier.write(avant + table() + apres)
        return
    version = VERSION.search(ancienne)
    if version is None or version.group(1) != unicodedata.unidata_version:
        print(
            f"the table is from Unicode {version.group(1) if version else '?'}, "
            f"this Python has {unicodedata.unidata_version}: not checked"
        )
        sys.exit(77)
    if ancienne != table():
        sys.exit(f"{chemin}: the table is not the one tables_unicode.py makes; run it with --ecrire")
    print("the table is the one tables_unicode.py makes")


if __name__ == "__main__":
    main()

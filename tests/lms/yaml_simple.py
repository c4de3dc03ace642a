"""A reader of the YAML that a GitHub Actions workflow such as
examples/github-classroom's is written in, for a machine without a YAML
library: mappings and lists by indentation (a list's items may stand at
their key's indentation), plain, quoted and numeric scalars, literal
blocks (`|`) and comments. Anything else (flow collections, anchors,
folded blocks, several documents) is an error, never a guess."""
import json
import re


class ErreurYaml(Exception):
    """A line that this reader does not take."""


ENTIER = re.compile(r"^-?[0-9]+$")


def scalaire(texte, numero):
    texte = texte.strip()
    if texte.startswith("'"):
        if len(texte) < 2 or not texte.endswith("'"):
            raise ErreurYaml(f"line {numero}: an unclosed quote")
        return texte[1:-1].replace("''", "'")
    if texte.startswith('"'):
        try:
            return json.loads(texte)
        except ValueError:
            raise ErreurYaml(f"line {numero}: a double-quoted scalar this reader does not take")
    # A comment ends a plain scalar where " #" begins.
    texte = re.split(r"\s#", texte, maxsplit=1)[0].strip()
    if texte[:1] in ("[", "{", "&", "*", ">", "!", "%", "@", "`"):
        raise ErreurYaml(f"line {numero}: {texte!r} is beyond this reader")
    if ENTIER.match(texte):
        return int(texte)
    return {"true": True, "false": False, "null": None, "~": None, "": None}.get(texte, texte)


def separerCle(texte, numero):
    """The key and the rest of a line `KEY: VALUE` or `KEY:`, or None when
    the line is a scalar."""
    if texte[:1] in ("'", '"'):
        fin = texte.find(texte[0], 1)
        while texte[0] == "'" and fin != -1 and texte[fin + 1:fin + 2] == "'":
            fin = texte.find("'", fin + 2)
        if fin == -1:
            raise ErreurYaml(f"line {numero}: an unclosed quote")
        reste = texte[fin + 1:]
        if reste == ":" or reste.startswith(": "):
            return scalaire(texte[:fin + 1], numero), reste[1:]
        return None
    correspondance = re.match(r"^([^\s:#][^:]*?):(?:\s(.*))?$", texte)
    if not correspondance:
        return None
    return correspondance.group(1), correspondance.group(2) or ""


class Lecteur:
    def __init__(self, texte):
        self.lignes = texte.split("\n")
        self.i = 0

    def suivante(self):
        """The indentation and the text of the next line that holds
        something, or None at the end."""
        while self.i < len(self.lignes):
            ligne = self.lignes[self.i]
            if "\t" in ligne[:len(ligne) - len(ligne.lstrip())]:
                raise ErreurYaml(f"line {self.i + 1}: a tab in the indentation")
            texte = ligne.strip()
            if texte and not texte.startswith("#"):
                if texte == "---" or texte == "...":
                    raise ErreurYaml(f"line {self.i + 1}: documents are beyond this reader")
                return len(ligne) - len(ligne.lstrip(" ")), texte
            self.i += 1
        return None

    def noeud(self, retrait):
        ligne = self.suivante()
        if ligne is None or ligne[0] < retrait:
            return None
        if ligne[1] == "-" or ligne[1].startswith("- "):
            return self.liste(ligne[0])
        return self.table(ligne[0])

    def liste(self, retrait):
        resultat = []
        while True:
            ligne = self.suivante()
            if ligne is None or ligne[0] < retrait:
                return resultat
            element = ligne[1] == "-" or ligne[1].startswith("- ")
            if ligne[0] == retrait and not element:
                # A key of the mapping that holds the list, at the list's indentation.
                return resultat
            if ligne[0] > retrait:
                raise ErreurYaml(f"line {self.i + 1}: not an item of the list above")
            reste = ligne[1][1:].strip()
            if not reste:
                self.i += 1
                resultat.append(self.noeud(retrait + 1))
            elif separerCle(reste, self.i + 1) is not None:
                # The item's mapping goes on at the indentation of its first key.
                self.lignes[self.i] = " " * (retrait + len(ligne[1]) - len(reste)) + reste
                resultat.append(self.table(retrait + len(ligne[1]) - len(reste)))
            else:
                resultat.append(scalaire(reste, self.i + 1))
                self.i += 1

    def table(self, retrait):
        resultat = {}
        while True:
            ligne = self.suivante()
            if ligne is None or ligne[0] < retrait:
                return resultat
            numero = self.i + 1
            if ligne[0] > retrait:
                raise ErreurYaml(f"line {numero}: indented more than the keys above")
            if ligne[1] == "-" or ligne[1].startswith("- "):
                return resultat
            paire = separerCle(ligne[1], numero)
            if paire is None:
                raise ErreurYaml(f"line {numero}: neither a key nor an item")
            cle, valeur = paire
            if cle in resultat:
                raise ErreurYaml(f"line {numero}: {cle} given twice")
            self.i += 1
            valeur = valeur.strip()
            if valeur == "|":
                resultat[cle] = self.litteral(retrait)
            elif valeur.startswith("|") or valeur.startswith(">"):
                raise ErreurYaml(f"line {numero}: only plain literal blocks are taken")
            elif valeur == "" or valeur.startswith("#"):
                suite = self.suivante()
                enfant = suite is not None and (suite[0] > retrait or (
                    suite[0] == retrait and (suite[1] == "-" or suite[1].startswith("- "))))
                resultat[cle] = self.noeud(suite[0]) if enfant else None
            else:
                resultat[cle] = scalaire(valeur, numero)

    def litteral(self, retrait):
        """A literal block after a key at `retrait`: its lines, less the
        indentation of its first, each ending with a line feed."""
        lignes = []
        marge = None
        while self.i < len(self.lignes):
            ligne = self.lignes[self.i]
            if ligne.strip():
                decalage = len(ligne) - len(ligne.lstrip(" "))
                if decalage <= retrait or (marge is not None and decalage < marge):
                    break
                if marge is None:
                    marge = decalage
                lignes.append(ligne[marge:])
            else:
                lignes.append("")
            self.i += 1
        while lignes and lignes[-1] == "":
            lignes.pop()
        return "".join(l + "\n" for l in lignes)


def lire(texte):
    """The document that the text holds."""
    lecteur = Lecteur(texte)
    document = lecteur.noeud(0)
    if lecteur.suivante() is not None:
        raise ErreurYaml(f"line {lecteur.i + 1}: left over after the document")
    return document

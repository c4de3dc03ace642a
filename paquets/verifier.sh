#!/usr/bin/env bash
# Checks the packages that paquets/construire.sh made, as a lab administrator
# and a student would use them: docs/platforms.md names each of them; the
# manual page lints clean; the .deb of this machine passes lintian,
# installs, runs an example, has its manual page found, and leaves nothing
# behind once removed; the arm64 .deb passes lintian and, unpacked, holds
# what it should and runs an example under qemu-user; each .tar.gz holds the
# program, its manual page, the README and its guides, and the examples,
# without the lintian overrides, and runs an example (under qemu-user for
# ARM); in every package but the .vsix, each link of the README and its
# guides leads to a file that the package holds; the .zip holds what a
# student needs, with README.txt, LISEZMOI.txt and LICENSE.txt in CR LF line
# ends, whose folders and files named are there, and its simulateur.exe runs
# an unpacked example under Wine, in a Wine prefix of this script's own,
# made before; the editor extension's .vsix is
# a zip whose manifest is the extension's, of its name and version. Needs
# root, for dpkg.
#   paquets/verifier.sh
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD
paquets=$racine/build/paquets
version=$(sed -n 's/^project(simulateur VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
attendu=$racine/tests/cas/exemple_commente/sortie.attendue

travail=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/paquets-XXXXXX")")
# Wine's prefix for the .zip's program, in the working folder: its
# wineserver, if one is left after a failure, is ended before the folder
# goes.
prefixe=$travail/wine
nettoyer() {
  if [ -d "$prefixe" ]; then
    WINEPREFIX=$prefixe wineserver -k 2> /dev/null || true
  fi
  rm -rf "$travail"
}
trap nettoyer EXIT

# The false starts of Wine's, told apart from the program's own endings.
# shellcheck source-path=SCRIPTDIR source=../tests/wine/faux_depart.sh
# shellcheck source=../tests/wine/faux_depart.sh
source "$racine/tests/wine/faux_depart.sh"

echec() {
  echo "FAILED: $*" >&2
  exit 1
}

# The guides that the README links to, which every package holds beside it.
guides=(CONTRIBUTING.md docs/*.md docs/*.png)

echo "-- manual page, as the release build made it"
page=$racine/build/release/simulateur.1
grep -q "^\.TH SIMULATEUR 1 [0-9-]* \"simulateur $version\"" "$page" ||
  echec "the manual page does not give version $version"
groff -man -ww -z "$page" 2>&1 | tee "$travail/groff"
[ ! -s "$travail/groff" ] || echec "groff warns about the manual page"
mandoc -T lint -W warning "$page" || echec "mandoc warns about the manual page"
page=$racine/build/release/simulateur.fr.1
grep -q "^\.TH SIMULATEUR 1 [0-9-]* \"simulateur $version\"" "$page" ||
  echec "the French manual page does not give version $version"
groff -K utf8 -man -ww -z "$page" 2>&1 | tee "$travail/groff"
[ ! -s "$travail/groff" ] || echec "groff warns about the French manual page"
mandoc -T lint -W warning "$page" || echec "mandoc warns about the French manual page"

echo "-- docs/platforms.md names every package built"
for fichier in "$paquets"/simulateur[-_]"$version"[-_]*; do
  case $fichier in *.sha256) continue ;; esac
  grep -qF "\`$(basename "$fichier")\`" docs/platforms.md ||
    echec "docs/platforms.md does not name $(basename "$fichier")"
done

# The fields and the files that every .deb must have, whatever its
# architecture ($2).
verifierDeb() {
  local deb=$1 architecture=$2 chemin
  lintian --fail-on error "$deb"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] ||
    echec "$(basename "$deb"): the architecture is $(dpkg-deb -f "$deb" Architecture)"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || echec "$(basename "$deb"): the version is not $version"
  # Read whole before grep: grep -q ends at the first match, and a writer
  # still writing would fail on the closed pipe.
  grep -q '<.*@.*>' <<< "$(dpkg-deb -f "$deb" Maintainer)" || echec "$(basename "$deb"): no maintainer address"
  grep -q 'teaching computer' <<< "$(dpkg-deb -f "$deb" Description)" || echec "$(basename "$deb"): no description"
  fichiers=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\.||')
  for chemin in /usr/bin/simulateur /usr/share/man/man1/simulateur.1.gz \
    /usr/share/man/fr/man1/simulateur.1.gz /usr/share/doc/simulateur/README.md /usr/share/doc/simulateur/copyright \
    "${guides[@]/#//usr/share/doc/simulateur/}" \
    /usr/share/doc/simulateur/examples/exemple_commente/New.asm \
    /usr/share/doc/simulateur/examples/github-classroom/.github/workflows/classroom.yml \
    /usr/share/lintian/overrides/simulateur; do
    grep -qx "$chemin" <<< "$fichiers" || echec "$(basename "$deb") lacks $chemin"
  done
  # The Gradescope recipe's scripts, executable as Gradescope runs them.
  modes=$(dpkg-deb -c "$deb" | awk '{ print $1, $6 }')
  for chemin in setup.sh run_autograder; do
    grep -qx -- "-rwxr-xr-x ./usr/share/doc/simulateur/examples/gradescope/$chemin" <<< "$modes" ||
      echec "$(basename "$deb") lacks an executable examples/gradescope/$chemin"
  done
}

# The program at $1 is an ELF program for the processor that readelf names
# $2, linked statically and stripped.
verifierProgramme() {
  local programme=$1 machine=$2
  readelf -h "$programme" | grep -q "Machine:.* $machine\$" ||
    echec "$programme is not a program for $machine"
  if readelf -d "$programme" 2>&1 | grep -q NEEDED; then echec "$programme needs shared libraries"; fi
  if readelf -S "$programme" | grep -q '\.symtab'; then echec "$programme is not stripped"; fi
}

# Runs the example exemple_commente from the folder of examples $2 with the
# program $1 (through the emulator $3, if given), unattended, as a student
# would: its transcript must be the expected one, with nothing on standard
# error.
essayerExemple() {
  local programme=$1 exemples=$2 dossier
  local commande=("$programme")
  [ -z "${3:-}" ] || commande=("$3" "$programme")
  dossier=$(mktemp -d "$travail/exemple-XXXXXX")
  cp -r "$exemples/exemple_commente/." "$dossier"
  (cd "$dossier" && "${commande[@]}" < /dev/null > "$dossier/trace" 2> "$dossier/erreur") ||
    echec "$programme failed"
  cmp "$dossier/trace" "$attendu" || echec "$programme's transcript differs"
  [ ! -s "$dossier/erreur" ] || echec "$programme wrote on standard error"
}

echo "-- .deb of this machine"
deb=$paquets/simulateur_${version}_$(dpkg --print-architecture).deb
verifierDeb "$deb" "$(dpkg --print-architecture)"
dpkg -r simulateur >/dev/null 2>&1 || true
dpkg -i "$deb"
if readelf -d /usr/bin/simulateur 2>&1 | grep -q NEEDED; then echec "/usr/bin/simulateur needs shared libraries"; fi
essayerExemple /usr/bin/simulateur /usr/share/doc/simulateur/examples
python3 tests/docs/liens.py /usr/share/doc/simulateur ||
  echec "links of the README or its guides in the installed .deb lead nowhere"
[ "$(man -w simulateur)" = /usr/share/man/man1/simulateur.1.gz ] || echec "man -w does not find the page"
[ "$(man -L fr -w simulateur)" = /usr/share/man/fr/man1/simulateur.1.gz ] ||
  echec "man -L fr -w does not find the French page"
dpkg -r simulateur
while read -r chemin; do
  [ ! -e "$chemin" ] || echec "$chemin is left after dpkg -r"
done <<< "$fichiers"
[ ! -e /usr/share/doc/simulateur ] || echec "/usr/share/doc/simulateur is left after dpkg -r"

# This machine cannot install it: the .deb is unpacked, and its program run
# under qemu-user.
echo "-- .deb for 64-bit ARM"
deb=$paquets/simulateur_${version}_arm64.deb
verifierDeb "$deb" arm64
dpkg-deb -x "$deb" "$travail/arm64"
verifierProgramme "$travail/arm64/usr/bin/simulateur" AArch64
python3 tests/docs/liens.py "$travail/arm64/usr/share/doc/simulateur" ||
  echec "links of the README or its guides in the arm64 .deb lead nowhere"
essayerExemple "$travail/arm64/usr/bin/simulateur" "$travail/arm64/usr/share/doc/simulateur/examples" \
  qemu-aarch64

echo "-- .tar.gz"
for paire in x86_64:X86-64 aarch64:AArch64; do
  processeur=${paire%%:*}
  nom=simulateur-$version-Linux-$processeur
  archive=$paquets/$nom.tar.gz
  contenu=$(tar -tzf "$archive")
  for chemin in bin/simulateur share/man/man1/simulateur.1.gz share/man/fr/man1/simulateur.1.gz \
    share/doc/simulateur/README.md "${guides[@]/#/share/doc/simulateur/}" \
    share/doc/simulateur/examples/exemple_commente/New.asm; do
    grep -qx "$nom/$chemin" <<< "$contenu" || echec "$nom.tar.gz lacks $chemin"
  done
  if grep -q lintian <<< "$contenu"; then echec "$nom.tar.gz carries the lintian overrides"; fi
  tar -xzf "$archive" -C "$travail"
  python3 tests/docs/liens.py "$travail/$nom/share/doc/simulateur" ||
    echec "links of the README or its guides in $nom.tar.gz lead nowhere"
  verifierProgramme "$travail/$nom/bin/simulateur" "${paire#*:}"
  emulateur=
  [ "$processeur" = "$(uname -m)" ] || emulateur=qemu-$processeur
  essayerExemple "$travail/$nom/bin/simulateur" "$travail/$nom/share/doc/simulateur/examples" "$emulateur"
done

echo "-- .zip"
zip=$paquets/simulateur-$version-windows-x86_64.zip
unzip -q "$zip" -d "$travail/zip"
dossier=$travail/zip/simulateur-$version-windows-x86_64
for chemin in simulateur.exe README.md "${guides[@]}" examples/exemple_commente/New.asm \
  README.txt LISEZMOI.txt LICENSE.txt; do
  [ -f "$dossier/$chemin" ] || echec "the .zip lacks $chemin"
done
python3 tests/docs/liens.py "$dossier" || echec "links of the README or its guides in the .zip lead nowhere"
# The texts that a student opens in Notepad: CR LF ends every line, the last
# one too, and no CR stands elsewhere; the French one is UTF-8.
for texte in README.txt LISEZMOI.txt LICENSE.txt; do
  python3 - "$dossier/$texte" <<'FIN' || echec "the .zip's $texte has not CR LF line ends throughout"
import sys
octets = open(sys.argv[1], "rb").read()
fins = octets.count(b"\r\n")
sys.exit(0 if octets.endswith(b"\r\n") and octets.count(b"\n") == fins == octets.count(b"\r") else 1)
FIN
  iconv -f UTF-8 -t UTF-8 "$dossier/$texte" > /dev/null || echec "the .zip's $texte is not UTF-8"
  # What the text names of the .zip's folders and files is there.
  while read -r nomme; do
    chemin=${nomme//\\//}
    [ -e "$dossier/$chemin" ] || echec "the .zip's $texte names $nomme, which the .zip lacks"
  done < <(grep -oE '(examples|docs)(\\[A-Za-z0-9_.]+)*|\b(README|LISEZMOI|LICENSE)\.(md|txt)\b|simulateur\.exe' \
    "$dossier/$texte" | sort -u)
done
# The licence is the copyright file's.
tr -d '\r' < "$dossier/LICENSE.txt" > "$travail/licence"
grep -qxF "Copyright (c) $(sed -n 's/^Copyright: //p' paquets/copyright)" "$travail/licence" ||
  echec "the .zip's LICENSE.txt does not name the copyright holders"
sed -n '/^License: /,$p' paquets/copyright | tail -n +2 | sed 's/^ //; s/^\.$//' |
  cmp -s - <(sed -n '/^Permission/,$p' "$travail/licence") ||
  echec "the .zip's LICENSE.txt is not the licence of paquets/copyright"
for texte in README.txt LISEZMOI.txt; do
  # How to run a program, from cmd and by a drag and drop, and where the
  # examples and the guides are.
  for mot in "simulateur.exe " "\\New.asm" SOURCE "examples\\" "docs\\"; do
    grep -qF -- "$mot" "$dossier/$texte" || echec "the .zip's $texte does not say $mot"
  done
done
# Wine's first start in a new prefix writes notes of its own on standard
# error (the folder made, the configuration updated): the prefix is made
# first, its output apart, and Wine has ended before the program's run, so
# that the standard error of that run is the program's alone.
export WINEPREFIX=$prefixe WINEDEBUG=-all
wineboot --init < /dev/null > "$travail/wineboot" 2>&1 ||
  { cat "$travail/wineboot" >&2; echec "wineboot could not make the Wine prefix"; }
wineserver -w
[ -f "$prefixe/system.reg" ] || echec "wineboot made no Wine prefix"
unDepart() {
  (cd "$dossier/examples/exemple_commente" &&
    wine ../../simulateur.exe < /dev/null > "$travail/trace-windows" 2> "$travail/erreur-windows")
}
statut=0
sansFauxDepart unDepart simulateur.exe "$travail/trace-windows" "$travail/erreur-windows" || statut=$?
[ "$statut" -eq 0 ] || echec "simulateur.exe ended with status $statut: $(head -c 300 "$travail/erreur-windows")"
cmp "$travail/trace-windows" "$attendu" || echec "simulateur.exe's transcript differs"
[ ! -s "$travail/erreur-windows" ] ||
  echec "simulateur.exe wrote on standard error: $(head -c 300 "$travail/erreur-windows")"
wineserver -w

echo "-- .vsix"
manifesteExtension=$racine/editeurs/vscode/package.json
identite() {
  node -e 'const m = JSON.parse(require("fs").readFileSync(0, "utf8")); console.log(m.name + "-" + m.version)'
}
nomExtension=$(identite < "$manifesteExtension")
vsix=$paquets/$nomExtension.vsix
[ -f "$vsix" ] || echec "there is no $nomExtension.vsix"
unzip -tq "$vsix" > /dev/null || echec "$nomExtension.vsix is not a sound zip"
unzip -p "$vsix" extension/package.json > "$travail/package.json" ||
  echec "$nomExtension.vsix holds no extension/package.json"
[ "$(identite < "$travail/package.json")" = "$nomExtension" ] ||
  echec "the manifest in $nomExtension.vsix is not that of $nomExtension"

echo "packages: all checks passed"

#!/usr/bin/env bash
# Checks the packages that paquets/construire.sh made, as a lab administrator
# and a student would use them: the manual page lints clean; the .deb passes
# lintian, installs, runs an example, has its manual page found, and leaves
# nothing behind once removed; the .zip holds what a student needs, and its
# simulateur.exe runs an unpacked example under Wine. Needs root, for dpkg.
#   paquets/verifier.sh
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD
paquets=$racine/build/paquets
version=$(sed -n 's/^project(simulateur VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
attendu=$racine/tests/cas/exemple_commente/sortie.attendue

travail=$(mktemp -d "${TMPDIR:-/tmp}/paquets-XXXXXX")
trap 'rm -rf "$travail"' EXIT

echec() {
  echo "FAILED: $*" >&2
  exit 1
}

echo "-- manual page, as the release build made it"
page=$racine/build/release/simulateur.1
grep -q "^\.TH SIMULATEUR 1 [0-9-]* \"simulateur $version\"" "$page" ||
  echec "the manual page does not give version $version"
groff -man -ww -z "$page" 2>&1 | tee "$travail/groff"
[ ! -s "$travail/groff" ] || echec "groff warns about the manual page"
mandoc -T lint -W warning "$page" || echec "mandoc warns about the manual page"

echo "-- the README names every package built"
for fichier in "$paquets"/simulateur[-_]"$version"[-_]*; do
  case $fichier in *.sha256) continue ;; esac
  grep -qF "\`$(basename "$fichier")\`" README.md || echec "the README does not name $(basename "$fichier")"
done

echo "-- .deb"
deb=$(ls "$paquets"/simulateur_"$version"_*.deb)
lintian --fail-on error "$deb"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
  echec "the architecture is $(dpkg-deb -f "$deb" Architecture)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || echec "the version is not $version"
dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>' || echec "no maintainer address"
dpkg-deb -f "$deb" Description | grep -q 'teaching computer' || echec "no description"
fichiers=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\.||')
for chemin in /usr/bin/simulateur /usr/share/man/man1/simulateur.1.gz \
  /usr/share/doc/simulateur/README.md /usr/share/doc/simulateur/copyright \
  /usr/share/doc/simulateur/examples/exemple_commente/New.asm; do
  grep -qx "$chemin" <<< "$fichiers" || echec "the .deb lacks $chemin"
done

dpkg -r simulateur >/dev/null 2>&1 || true
dpkg -i "$deb"
if readelf -d /usr/bin/simulateur 2>&1 | grep -q NEEDED; then echec "/usr/bin/simulateur needs shared libraries"; fi
cp -r /usr/share/doc/simulateur/examples/exemple_commente "$travail/exemple"
(cd "$travail/exemple" && simulateur < /dev/null > "$travail/trace" 2> "$travail/erreur") ||
  echec "the installed program failed"
cmp "$travail/trace" "$attendu" || echec "the installed program's transcript differs"
[ ! -s "$travail/erreur" ] || echec "the installed program wrote on standard error"
[ "$(man -w simulateur)" = /usr/share/man/man1/simulateur.1.gz ] || echec "man -w does not find the page"
dpkg -r simulateur
while read -r chemin; do
  [ ! -e "$chemin" ] || echec "$chemin is left after dpkg -r"
done <<< "$fichiers"
[ ! -e /usr/share/doc/simulateur ] || echec "/usr/share/doc/simulateur is left after dpkg -r"

echo "-- .tar.gz"
tar -tzf "$paquets/simulateur-$version-Linux.tar.gz" | grep -q 'bin/simulateur$' ||
  echec "the .tar.gz lacks the program"

echo "-- .zip"
zip=$paquets/simulateur-$version-windows-x86_64.zip
unzip -q "$zip" -d "$travail/zip"
dossier=$travail/zip/simulateur-$version-windows-x86_64
for chemin in simulateur.exe README.md examples/exemple_commente/New.asm; do
  [ -f "$dossier/$chemin" ] || echec "the .zip lacks $chemin"
done
export WINEPREFIX=${WINEPREFIX:-$racine/build/windows/wine} WINEDEBUG=-all
(cd "$dossier/examples/exemple_commente" &&
  wine ../../simulateur.exe < /dev/null > "$travail/trace-windows" 2> "$travail/erreur-windows") ||
  echec "simulateur.exe failed"
cmp "$travail/trace-windows" "$attendu" || echec "simulateur.exe's transcript differs"
[ ! -s "$travail/erreur-windows" ] || echec "simulateur.exe wrote on standard error"
wineserver -w

echo "packages: all checks passed"

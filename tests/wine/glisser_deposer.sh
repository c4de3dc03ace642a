#!/usr/bin/env bash
# A New.asm dragged onto simulateur.exe in Explorer: the program is started
# with the file's absolute Windows path as SOURCE, in a folder of the user's
# whose names hold spaces and accents, from a current folder elsewhere (one
# that holds a New.asm of its own, which must not be the one read). Each
# case's standard output and status must be the Linux run's, and its
# standard error the same with the path where the case says New.asm.
#
#   tests/wine/glisser_deposer.sh SIMULATEUR.EXE CASE_DIR...
#
# Each CASE_DIR is an end-to-end case without arguments, input or
# environment. The Wine prefix comes from WINEPREFIX, already made.
set -uo pipefail

# shellcheck source-path=SCRIPTDIR source=faux_depart.sh
# shellcheck source=faux_depart.sh
source "$(dirname "${BASH_SOURCE[0]}")/faux_depart.sh"

programme=$(realpath "$1")
shift
version=$(grep -o 'VERSION [0-9.]*' "$(dirname "$0")/../../CMakeLists.txt" | head -n 1 | cut -d' ' -f2)
utilisateur=$(id -un)
profil=${WINEPREFIX:?WINEPREFIX names the Wine prefix}/drive_c/users/$utilisateur
[ -d "$profil" ] || { echo "FAILED: the Wine prefix has no folder $profil" >&2; exit 1; }

travail=$(mktemp -d "${TMPDIR:-/tmp}/glisser-wine-XXXXXX")
# The student's folder, unique to this run, in the user's folder of Wine's
# drive C:.
dossier="Mes programmes $$/Élève é"
trap 'rm -rf "$travail" "$profil/Mes programmes $$"' EXIT
mkdir -p "$profil/$dossier" "$travail/ailleurs"
source="C:\\users\\$utilisateur\\${dossier//\//\\}\\New.asm"
# Another program, which stops at once, where the run starts.
printf 'DIRECTIVES\nM ORG 0\nPROG\nSTOP 0\n' > "$travail/ailleurs/New.asm"

echecs=0
for cas in "$@"; do
  nom=$(basename "$cas")
  cp "$cas/New.asm" "$profil/$dossier/New.asm"
  unDepart() {
    (cd "$travail/ailleurs" &&
      wine "$programme" "$source" < /dev/null > "$travail/sortie" 2> "$travail/erreur")
  }
  sansFauxDepart unDepart "$programme" "$travail/sortie" "$travail/erreur"
  statut=$?
  sed "s/@VERSION@/$version/g" "$cas/sortie.attendue" > "$travail/sortie.attendue"
  : > "$travail/erreur.attendue"
  if [ -f "$cas/erreur.attendue" ]; then
    # The diagnostics name the source as it was given.
    remplacement=${source//\\/\\\\}
    sed "s/^New\.asm:/${remplacement//\//\\/}:/" "$cas/erreur.attendue" > "$travail/erreur.attendue"
  fi
  if ! cmp -s "$travail/sortie" "$travail/sortie.attendue"; then
    echo "FAILED: $nom: standard output"
    diff "$travail/sortie.attendue" "$travail/sortie" | head -n 20
    echecs=$((echecs + 1))
  elif ! cmp -s "$travail/erreur" "$travail/erreur.attendue"; then
    echo "FAILED: $nom: standard error"
    diff "$travail/erreur.attendue" "$travail/erreur" | head -n 20
    echecs=$((echecs + 1))
  elif [ "$statut" -ne "$(cat "$cas/statut.attendu")" ]; then
    echo "FAILED: $nom: status $statut, not $(cat "$cas/statut.attendu")"
    echecs=$((echecs + 1))
  else
    echo "passed: $nom"
  fi
done
[ "$echecs" -eq 0 ]

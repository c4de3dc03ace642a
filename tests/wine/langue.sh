#!/usr/bin/env bash
# The end-to-end cases that set the locale (an environnement file) and hold
# on Windows, run by Wine started from Linux with their variables: Wine
# takes the user's interface language from the Linux locale it starts in,
# which a Windows program cannot set for the programs it starts. Each run's
# standard output, standard error and status against the case's.
#
#   tests/wine/langue.sh SIMULATEUR.EXE CASES_DIR
set -euo pipefail

programme=$(realpath "$1")
dossierCas=$2
travail=$(mktemp -d "${TMPDIR:-/tmp}/wine-langue-XXXXXX")
trap 'rm -rf "$travail"' EXIT
version=$(grep -o 'VERSION [0-9.]*' "$(dirname "$0")/../../CMakeLists.txt" | head -n 1 | cut -d' ' -f2)

echecs=0
vus=0
for cas in "$dossierCas"/*/; do
  cas=${cas%/}
  [ -f "$cas/environnement" ] || continue
  grep -qx windows "$cas/plateformes" 2>/dev/null || continue
  vus=$((vus + 1))
  nom=$(basename "$cas")
  rm -rf "$travail/run" && mkdir "$travail/run"
  [ ! -f "$cas/New.asm" ] || cp "$cas/New.asm" "$travail/run/"
  [ ! -d "$cas/dossier" ] || cp -r "$cas/dossier/." "$travail/run/"
  arguments=()
  [ ! -f "$cas/arguments" ] || mapfile -t arguments < "$cas/arguments"
  variables=()
  mapfile -t variables < "$cas/environnement"
  statut=0
  (cd "$travail/run" &&
    env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANGUAGE LANG=C.UTF-8 "${variables[@]}" \
      wine "$programme" "${arguments[@]}" < /dev/null > "$travail/sortie" 2> "$travail/erreur") ||
    statut=$?
  sed "s/@VERSION@/$version/g" "$cas/sortie.attendue" > "$travail/sortie.attendue"
  if [ -f "$cas/erreur.attendue" ]; then
    sed "s/@VERSION@/$version/g" "$cas/erreur.attendue" > "$travail/erreur.attendue"
  else
    : > "$travail/erreur.attendue"
  fi
  if ! cmp -s "$travail/sortie" "$travail/sortie.attendue"; then
    echo "FAILED: $nom: standard output"; diff "$travail/sortie.attendue" "$travail/sortie" || true
    echecs=$((echecs + 1))
  elif ! cmp -s "$travail/erreur" "$travail/erreur.attendue"; then
    echo "FAILED: $nom: standard error"; diff "$travail/erreur.attendue" "$travail/erreur" || true
    echecs=$((echecs + 1))
  elif [ "$statut" -ne "$(cat "$cas/statut.attendu")" ]; then
    echo "FAILED: $nom: status $statut"
    echecs=$((echecs + 1))
  else
    echo "passed: $nom"
  fi
done
[ "$vus" -gt 0 ] || { echo "FAILED: no case sets the locale on Windows"; exit 1; }
[ "$echecs" -eq 0 ]

#!/usr/bin/env bash
# CTest's emulator for the Windows test programs, and the runner of their
# discovery: runs the program under Wine and, after a false start of Wine's
# (faux_depart.sh), starts it again. A test program writes GoogleTest's first
# lines before anything else, so that nothing else looks like a false start.
#
#   tests/wine/emulateur.sh WINE PROGRAMME.EXE [ARGUMENTS...]
#
# The output of a run is kept in files until it ends, to tell whether the
# program wrote anything, then written out, standard output first.
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=faux_depart.sh
# shellcheck source=faux_depart.sh
source "$(dirname "${BASH_SOURCE[0]}")/faux_depart.sh"

wine=$1
shift
commande=("$@")
sortie=$(mktemp)
erreur=$(mktemp)
trap 'rm -f "$sortie" "$erreur"' EXIT

# Run by sansFauxDepart, by its name.
# shellcheck disable=SC2317
unDepart() {
  "$wine" "${commande[@]}" > "$sortie" 2> "$erreur"
}
sansFauxDepart unDepart "$1" "$sortie" "$erreur"
statut=$?
cat "$sortie"
cat "$erreur" >&2
exit "$statut"

#!/usr/bin/env bash
# The Windows program under Wine, whose reader goes away after a few bytes:
# it must end quietly, with the status that a POSIX shell shows for SIGPIPE.
#   tests/wine/tube_ferme.sh SIMULATEUR.EXE
set -uo pipefail

# shellcheck source-path=SCRIPTDIR source=faux_depart.sh
# shellcheck source=faux_depart.sh
source "$(dirname "${BASH_SOURCE[0]}")/faux_depart.sh"

programme=$1
travail=$(mktemp -d "${TMPDIR:-/tmp}/tube-wine-XXXXXX")
trap 'rm -rf "$travail"' EXIT

cd "$travail" || exit 1
# Far more output than a pipe holds.
{
  printf 'DIRECTIVES\nX VAR 1\nM ORG 0\nPROG\n'
  yes 'ADD 1' | head -n 100000
  printf 'STOP 0\n'
} > New.asm

unDepart() {
  wine "$programme" < /dev/null 2> erreur | head -c 100 > lu
  return "${PIPESTATUS[0]}"
}
sansFauxDepart unDepart "$programme" erreur lu
statut=$?
if [ "$statut" -ne 141 ]; then
  echo "FAILED: status $statut, not 141" >&2
  exit 1
fi
if [ -s erreur ]; then
  echo "FAILED: it wrote on standard error: $(head -c 300 erreur)" >&2
  exit 1
fi
echo "passed"

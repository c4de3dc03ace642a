#!/usr/bin/env bash
# The continuous integration run on a machine with every core busy:
#   bench/ci_chargee.sh [RUNS] [REPOSITORY]
# Clones REPOSITORY (by default this one, its checked-out branch) afresh for each
# run, starts one busy loop per core, and runs .ci/run in the clone RUNS
# times in a row (3 by default) as CI runs it: as the user calling this
# (root, for CI), CI=true, no standard input, in a session of its own. Each
# run's log is kept; a line per run tells its result and time, and the
# script fails if any run failed. The busy loops end with the script, however
# it ends.
set -euo pipefail

if (($# > 2)); then
  echo "usage: $0 [RUNS] [REPOSITORY]" >&2
  exit 2
fi
executions=${1:-3}
depot=${2:-$(cd "$(dirname "$0")/.." && pwd)}
[[ $executions =~ ^[1-9][0-9]*$ ]] || {
  echo "$0: RUNS must be a positive number, not \"$executions\"" >&2
  exit 2
}

travail=$(mktemp -d "${TMPDIR:-/tmp}/ci-chargee-XXXXXX")
boucles=()
arreter() {
  if ((${#boucles[@]} > 0)); then
    kill "${boucles[@]}" 2>/dev/null || true
    wait "${boucles[@]}" 2>/dev/null || true
  fi
}
trap arreter EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

coeurs=$(nproc)
for ((i = 0; i < coeurs; i++)); do
  (while :; do :; done) &
  boucles+=($!)
done
echo "busy loops: $coeurs; runs: $executions; logs in $travail"

echecs=0
for ((n = 1; n <= executions; n++)); do
  clone=$travail/clone-$n
  journal=$travail/run-$n.log
  git clone -q "$depot" "$clone"
  debut=$SECONDS
  statut=0
  (cd "$clone" && CI=true setsid --wait bash .ci/run < /dev/null > "$journal" 2>&1) || statut=$?
  duree=$((SECONDS - debut))
  if ((statut == 0)); then
    resultat=passed
  else
    resultat="FAILED (status $statut)"
    echecs=$((echecs + 1))
  fi
  printf 'run %d of %d: %s in %d min %02d s, %s at commit %s\n' "$n" "$executions" "$resultat" \
    $((duree / 60)) $((duree % 60)) "$journal" "$(git -C "$clone" rev-parse --short HEAD)"
  # The builds are large: the log is what stays.
  rm -rf "$clone"
done
((echecs == 0))

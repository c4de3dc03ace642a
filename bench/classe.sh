#!/bin/sh
# Benchmark of the grading of a class: bench/classe.sh SIMULATEUR [FOLDERS] [REPETITIONS]
# Generates a class of FOLDERS (2,000) student folders of small programs
# (some with warnings, some ending early, some failing the check), then
# times, best of REPETITIONS (3):
#   simulateur --class with all jobs   against   xargs -P $(nproc) of one
#                                                run per folder
#   simulateur --class --jobs 1        against   one run per folder, one
#                                                after another
# Each separate run writes its state file, as a grading script collects
# it; --class keeps the states in its rows. Prints a markdown table.
set -eu

if [ $# -lt 1 ] || [ $# -gt 3 ]; then
  echo "usage: $0 SIMULATEUR [FOLDERS] [REPETITIONS]" >&2
  exit 2
fi
simulateur=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dossiers=${2:-2000}
repetitions=${3:-3}
[ -x "$simulateur" ] || { echo "$0: $simulateur is not an executable" >&2; exit 2; }
coeurs=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 1)

travail=$(mktemp -d "${TMPDIR:-/tmp}/banc-classe-XXXXXX")
trap 'rm -rf "$travail"' EXIT INT TERM HUP

python3 - "$travail/classe" "$dossiers" <<'EOF'
import os, random, sys
classe, n = sys.argv[1], int(sys.argv[2])
alea = random.Random(2026)
for i in range(n):
    os.makedirs(os.path.join(classe, "eleve%04d" % i))
    lignes = ["DIRECTIVES", "X VAR 10", "RES VAR 20", "MAIN ORG 100", "PROG"]
    for _ in range(alea.randint(5, 40)):
        lignes.append(alea.choice(["SET #%d" % alea.randint(-99, 99), "ADD %d" % alea.randint(1, 9),
                                   "LDA X", "STA RES", "DUMP RES", "set #1", "NOP 2"]))
    lignes += ["SET #42", "STA RES"] if alea.random() < 0.7 else []
    lignes += ["STOP 0"] if alea.random() < 0.95 else []
    with open(os.path.join(classe, "eleve%04d" % i, "New.asm"), "w") as f:
        f.write("\n".join(lignes) + "\n")
EOF

# Seconds since the epoch, with nanoseconds.
maintenant() { date +%s.%N; }

# The best time of REPETITIONS runs of the command "$@".
meilleur() {
  best=""
  i=0
  while [ "$i" -lt "$repetitions" ]; do
    debut=$(maintenant)
    "$@" > /dev/null 2>&1 || true
    fin=$(maintenant)
    t=$(echo "$fin - $debut" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" -eq 1 ]; then
      best=$t
    fi
    i=$((i + 1))
  done
  printf '%.3f' "$best"
}

classeToutes() { "$simulateur" --class "$travail/classe" --expect RES=42; }
classeUne() { "$simulateur" --class "$travail/classe" --expect RES=42 --jobs 1; }
# One run per folder, as a grading script starts them.
xargsSepares() {
  find "$travail/classe" -mindepth 1 -maxdepth 1 -type d -print0 |
    xargs -0 -P "$coeurs" -I{} "$simulateur" --state {}/etat.json --expect RES=42 {}/New.asm
}
sequentiels() {
  for d in "$travail"/classe/*/; do
    "$simulateur" --state "$d/etat.json" --expect RES=42 "$d/New.asm" || true
  done
}

t1=$(meilleur classeToutes)
t2=$(meilleur xargsSepares)
t3=$(meilleur classeUne)
t4=$(meilleur sequentiels)

echo "| $dossiers folders, $coeurs cores, best of $repetitions | s | x faster |"
echo "|---|---:|---:|"
echo "| --class, all jobs | $t1 | $(echo "scale=1; $t2 / $t1" | bc) |"
echo "| xargs -P $coeurs, one run per folder | $t2 | 1.0 |"
echo "| --class --jobs 1 | $t3 | $(echo "scale=1; $t4 / $t3" | bc) |"
echo "| one run per folder, one after another | $t4 | 1.0 |"

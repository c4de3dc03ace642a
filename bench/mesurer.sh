#!/bin/sh
# Benchmark of unattended runs: bench/mesurer.sh SIMULATEUR [REPETITIONS]
# Two scenarios, each against its floor in the same run. Long transcripts:
# for N instructions in 10,000 / 100,000 / 1,000,000 and D directives in
# 10 / 1,000, times `simulateur < /dev/null > trace` and, on the same trace,
# one write per line and a single `cat`. A grading batch: 1,000 small
# programs run one after another, against as many starts of a trivial
# static C program, in turn. Prints markdown tables.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 SIMULATEUR [REPETITIONS]" >&2
  exit 2
fi
simulateur=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
repetitions=${2:-5}
banc=$(cd "$(dirname "$0")" && pwd)
[ -x "$simulateur" ] || { echo "$0: $simulateur is not an executable" >&2; exit 2; }

travail=$(mktemp -d "${TMPDIR:-/tmp}/banc-XXXXXX")
trap 'rm -rf "$travail"' EXIT INT TERM HUP

# Built here with optimisation, so that the floor is not slowed by a tool.
${CXX:-c++} -std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror "$banc/sonde.cc" -o "$travail/sonde"
sonde=$travail/sonde
# The floors of the batch: starting a process that does nothing, and one
# that only starts the C++ streams and prints a line.
printf 'int main(void) { return 0; }\n' > "$travail/vide.c"
printf '#include <iostream>\nint main() { std::cout << "bonjour\\n"; }\n' > "$travail/bonjour.cc"
${CC:-cc} -O2 -static "$travail/vide.c" -o "$travail/vide" ||
  { echo "$0: cannot link a static C program (static libc missing?)" >&2; exit 2; }
${CXX:-c++} -O2 -static "$travail/bonjour.cc" -o "$travail/bonjour"

# Peak RSS in kB of one unattended run, as /usr/bin/time reports it.
picMemoire() {
  # shellcheck disable=SC2016 # $1 and $2 are the inner sh's own arguments, expanded there
  /usr/bin/time -v -o "$1/temps" sh -c 'cd "$1" && exec "$2" < /dev/null > /dev/null 2>&1' \
    sh "$1" "$simulateur"
  sed -n 's/.*Maximum resident set size (kbytes): //p' "$1/temps"
}

# Bytes of the trace before the first fetch: what is out at the first wait.
longueurListing() {
  python3 - "$1" <<'PY'
import sys
texte = open(sys.argv[1], "rb").read()
fin = texte.find(b"\n\nphase FETCH")
print(len(texte) if fin < 0 else fin)
PY
}

modele=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
memoireTotale=$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
echo "Machine: $(hostname), $(nproc) cores, $modele, $memoireTotale RAM"
echo "Program: $simulateur"
echo "Wall times: minimum (median) of $repetitions runs at N = 1,000,000, 10x and 100x as many for"
echo "the smaller N (3x and 10x for the write-per-line floor). Ratios use the minimum: other"
echo "loads on a shared machine only ever add time. write/line: the same trace copied with one"
echo "write(2) per line; x faster = write/line / run. cat: one copy of the trace; x slower ="
echo "run / cat. bytes/entry: peak memory beyond a one-line program's, per table entry."
echo

minuscule=$travail/minuscule
mkdir "$minuscule"
printf 'DIRECTIVES\nX VAR 10\nMAIN ORG 100\nPROG\nSTOP 0\n' > "$minuscule/New.asm"
memoireBase=$(picMemoire "$minuscule")

echo "| N | D | lines out | run s, min (median) | lines/s | peak MB | bytes/entry | write/line s | x faster | cat s | x slower |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for n in 10000 100000 1000000; do
  fois=$((repetitions * 1000000 / n))
  case $n in
    10000) foisPlancher=$((repetitions * 10)) ;;
    100000) foisPlancher=$((repetitions * 3)) ;;
    *) foisPlancher=$repetitions ;;
  esac
  for d in 10 1000; do
    mkdir "$travail/n$n-d$d"
    python3 "$banc/generer.py" "$n" "$d" > "$travail/n$n-d$d/New.asm"
  done
  # Both D in turn, so that their ratio does not follow the load.
  mesures=$("$sonde" chrono "$fois" /dev/null trace "$travail/n$n-d10" "$travail/n$n-d1000" -- \
    "$simulateur")
  for d in 10 1000; do
    dossier=$travail/n$n-d$d
    if [ "$d" -eq 10 ]; then
      ligne=$mesures
    else
      ligne=$(echo "$mesures" | sed -n 2p)
    fi
    read -r minimum median _ <<EOF
$ligne
EOF
    # shellcheck disable=SC2046 # sonde's numbers are meant to be split into $1, $2...
    set -- $("$sonde" chrono "$foisPlancher" /dev/null copie "$dossier" -- \
      "$sonde" lignes "$dossier/trace")
    parLigne=$1
    cmp -s "$dossier/trace" "$dossier/copie" || { echo "$0: the line copy differs" >&2; exit 1; }
    # shellcheck disable=SC2046 # sonde's numbers are meant to be split into $1, $2...
    set -- $("$sonde" chrono "$fois" /dev/null copie "$dossier" -- /bin/cat "$dossier/trace")
    copie=$1
    lignes=$(wc -l < "$dossier/trace")
    pic=$(picMemoire "$dossier")
    eval "temps_${n}_$d=$minimum"
    if [ "$n" -eq 1000000 ] && [ "$d" -eq 10 ]; then
      transcriptSimulateur=$minimum transcriptParLigne=$parLigne
    fi
    awk -v n="$n" -v d="$d" -v l="$lignes" -v t="$minimum" -v tmed="$median" -v p="$pic" \
      -v b="$memoireBase" -v f="$parLigne" -v c="$copie" 'BEGIN {
      printf "| %d | %d | %d | %.4f (%.4f) | %.2e | %.1f | %.0f | %.4f | %.1f | %.4f | %.1f |\n",
        n, d, l, t, tmed, l / t, p / 1024, (p - b) * 1024 / (n + d + 2), f, f / t, c, t / c }'
    rm -f "$dossier/copie"
    if [ "$n" -eq 1000000 ] && [ "$d" -eq 10 ]; then
      # shellcheck disable=SC2046 # sonde's numbers are meant to be split into $1, $2...
      set -- $("$sonde" memoire "$dossier" "$simulateur" "$(longueurListing "$dossier/trace")")
      apresChargement=$1 aLaFin=$2
    fi
    rm -f "$dossier/trace"
  done
done

# The minimum run time kept above for N = $1 and D = $2.
temps() {
  eval "echo \"\$temps_$1_$2\""
}

echo
echo "| growth | D = 10 | D = 1000 |"
echo "|---|---:|---:|"
for de in 10000 100000; do
  vers=$((de * 10))
  awk -v de="$de" -v vers="$vers" -v a="$(temps "$de" 10)" -v b="$(temps "$vers" 10)" \
    -v c="$(temps "$de" 1000)" -v e="$(temps "$vers" 1000)" \
    'BEGIN { printf "| N %d -> %d | %.1fx | %.1fx |\n", de, vers, b / a, e / c }'
done
echo
echo "| N | time D=1000 / D=10 |"
echo "|---:|---:|"
for n in 10000 100000 1000000; do
  awk -v n="$n" -v a="$(temps "$n" 10)" -v b="$(temps "$n" 1000)" \
    'BEGIN { printf "| %d | %.2f |\n", n, b / a }'
done

echo
echo "Peak memory, N = 1,000,000 and D = 10: $apresChargement kB once loaded and listed," \
  "$aLaFin kB after all steps; $memoireBase kB for a one-line program."

petit=$travail/n10000-d10
echo
echo "Grading batch: $repetitions rounds of 1,000 generated programs (10 to 60 instructions, 1 to"
echo "10 directives, each in its own folder), one after another, each run as"
echo "\`simulateur < /dev/null > trace.txt\` into a new file; in the same rounds, folder by folder"
echo "and in turn, as many starts of the floors. Totals of a whole batch, min (median) over the"
echo "rounds; per-program minima: the sum over the programs of each one's fastest run."
echo
python3 "$banc/generer.py" --lot "$travail/lot" 1000
# shellcheck disable=SC2046 # sonde's numbers are meant to be split into $1, $2...
set -- $("$sonde" lot "$repetitions" "$travail/lot" "$simulateur" "$travail/vide" "$travail/bonjour")
lotSimulateur=$1 lotMedianeSimulateur=$2 lotMinimaSimulateur=$3
lotPlancher=$4 lotMedianePlancher=$5 lotMinimaPlancher=$6
lotBonjour=$7 lotMedianeBonjour=$8 lotMinimaBonjour=$9
echo "| batch of 1,000 | total s, min (median) | per-program minima s | x the C floor, totals | x the C floor, minima |"
echo "|---|---:|---:|---:|---:|"
awk -v t="$lotSimulateur" -v m="$lotMedianeSimulateur" -v s="$lotMinimaSimulateur" \
  -v pt="$lotPlancher" -v pm="$lotMedianePlancher" -v ps="$lotMinimaPlancher" \
  -v bt="$lotBonjour" -v bm="$lotMedianeBonjour" -v bs="$lotMinimaBonjour" 'BEGIN {
  printf "| simulator | %.3f (%.3f) | %.3f | %.2f | %.2f |\n", t, m, s, t / pt, s / ps
  printf "| floor: static C program that returns 0 | %.3f (%.3f) | %.3f | 1.00 | 1.00 |\n", pt, pm, ps
  printf "| static C++ program printing one line | %.3f (%.3f) | %.3f | %.2f | %.2f |\n",
    bt, bm, bs, bt / pt, bs / ps }'
rm -rf "$travail/lot"

echo
echo "| start-up to first output byte, us: min (median) | stdin a pipe | stdin /dev/null |"
echo "|---|---:|---:|"
# shellcheck disable=SC2046 # sonde's numbers are meant to be split into $1, $2...
set -- $("$sonde" demarrage 200 "$minuscule" -- "$sonde" bonjour)
echo "| floor: a C++ program printing one line | $1 ($2) | $3 ($4) |"
# shellcheck disable=SC2046 # sonde's numbers are meant to be split into $1, $2...
set -- $("$sonde" demarrage 200 "$minuscule" -- "$simulateur")
echo "| simulator, one-line program | $1 ($2) | $3 ($4) |"
# shellcheck disable=SC2046 # sonde's numbers are meant to be split into $1, $2...
set -- $("$sonde" demarrage 200 "$petit" -- "$simulateur")
echo "| simulator, N = 10,000, D = 10 | $1 ($2) | $3 ($4) |"

echo
echo "| scenario, same run | simulator s | floor s | against the floor | target |"
echo "|---|---:|---:|---:|---:|"
awk -v t="$lotSimulateur" -v p="$lotPlancher" \
  'BEGIN { printf "| batch of 1,000 small programs | %.3f | %.3f | %.2fx the floor | at most 1.15x |\n", t, p, t / p }'
awk -v t="$transcriptSimulateur" -v f="$transcriptParLigne" \
  'BEGIN { printf "| transcript, N = 1,000,000, D = 10 | %.3f | %.3f | %.1fx faster | at least 30x |\n", t, f, f / t }'

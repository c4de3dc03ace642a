#!/usr/bin/env bash
# Grades a class: runs the program of every student folder of CLASS, in
# parallel, then prints one line per student and a summary.
#
# Usage: corriger_classe.sh [-j JOBS] [-a ADDRESS] [-v VALUE] [-s SIMULATOR] CLASS
#
#   CLASS         a folder holding one folder per student, each with its
#                 New.asm (a student without one gets a line all the same)
#   -j JOBS       the runs at a time (default: nproc)
#   -a ADDRESS    the word to look at (default: 20)
#   -v VALUE      the value expected in that word (default: 42)
#   -s SIMULATOR  the program to run (default: simulateur, from PATH)
#
# Each run takes place in the student's folder, with standard input from
# /dev/null, and leaves beside New.asm: etat.json (the state file),
# sortie.txt (the transcript) and erreur.txt (standard error). An etat.json
# left by an earlier run is removed first.
#
# The table goes to standard output, tab-separated, after a header line:
# the folder's name, the run's status, D0 at the end, the word at ADDRESS,
# "yes" when it holds VALUE ("no" otherwise), the number of warnings, their
# identifiers (comma-separated, "-" for none), the error's identifier ("-"
# for none). A student whose run left no state file shows "-" throughout.
# The last line counts the students, those whose word holds VALUE, those
# with warnings, with an error, and without a state file.
#
# The exit status is 0 whatever the students' programs do; it is 2 for a
# wrong command line, and 1 when the script itself cannot do its work (no
# jq, a simulator that cannot be run, a state file that is not JSON).
set -euo pipefail

usage() {
  echo "usage: $0 [-j JOBS] [-a ADDRESS] [-v VALUE] [-s SIMULATOR] CLASS" >&2
  exit 2
}

jobs=$(nproc)
adresse=20
valeur=42
simulateur=simulateur
while getopts 'j:a:v:s:' option; do
  case $option in
    j) jobs=$OPTARG ;;
    a) adresse=$OPTARG ;;
    v) valeur=$OPTARG ;;
    s) simulateur=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
(($# == 1)) || usage
classe=$1
entier='^(0|-?[1-9][0-9]*)$'
[[ $jobs =~ ^[1-9][0-9]*$ && $adresse =~ $entier && $valeur =~ $entier ]] || usage

if ! command -v jq >/dev/null; then
  echo "$0: jq not found" >&2
  exit 1
fi
if [[ ! -d $classe ]]; then
  echo "$0: $classe: no such folder" >&2
  exit 1
fi
# Absolute paths, for jq to take none of them for an option.
[[ $classe == /* ]] || classe=$PWD/$classe
# Each run starts in its student's folder: a relative path to the simulator
# is made absolute first.
if [[ $simulateur == */* ]]; then
  [[ $simulateur == /* ]] || simulateur=$PWD/$simulateur
  [[ -x $simulateur ]] || {
    echo "$0: $simulateur: cannot be run" >&2
    exit 1
  }
else
  command -v "$simulateur" >/dev/null || {
    echo "$0: $simulateur not found" >&2
    exit 1
  }
fi

# The student folders, by name, NUL-separated so that any name goes through.
mapfile -d '' eleves < <(find "$classe" -mindepth 1 -maxdepth 1 -type d -printf '%f\0' | LC_ALL=C sort -z)

# One run per folder; the student's status is in the state file, so that a
# failed program does not fail xargs. A status of 126 or more with no state
# file is the simulator that could not start, or was killed.
if ((${#eleves[@]} > 0)); then
  # shellcheck disable=SC2016 # the inner script expands in sh
  printf '%s\0' "${eleves[@]}" | xargs -0 -r -n 1 -P "$jobs" sh -c '
    cd "$1/$2" || exit 255
    rm -f etat.json
    "$0" --state etat.json </dev/null >sortie.txt 2>erreur.txt
    statut=$?
    if [ ! -e etat.json ] && [ "$statut" -ge 126 ]; then
      echo "$2: the simulator ended with status $statut and no state file" >&2
    fi
    exit 0' "$simulateur" "$classe"
fi

# The state files that exist; jq tells each student's from its path, and
# gets every student's folder, in order, as an argument.
etats=()
dossiers=()
for eleve in "${eleves[@]}"; do
  dossiers+=("$classe/$eleve")
  [[ -e $classe/$eleve/etat.json ]] && etats+=("$classe/$eleve/etat.json")
done

jq -n -r --argjson adresse "$adresse" --argjson valeur "$valeur" '
  (reduce inputs as $etat ({};
      . + {(input_filename | rtrimstr("/etat.json")): $etat})) as $etats
  | ("student\tstatus\tD0\tword \($adresse)\t= \($valeur)\twarnings\tids\terror"),
    ([$ARGS.positional[] as $dossier | ($dossier | split("/") | last) as $eleve
      | $etats[$dossier] as $e
      | if $e == null then [$eleve, "-", "-", "-", "-", "-", "-", "-"]
        else ($e.memory[$adresse | tostring] // 0) as $mot
          | [$eleve, $e.status, $e.D0, $mot,
             (if $mot == $valeur then "yes" else "no" end),
             ($e.warnings | length),
             ([$e.warnings[].id] | if length == 0 then "-" else join(",") end),
             ($e.error.id // "-")]
        end] as $lignes
     | ($lignes[] | @tsv),
       "\($lignes | length) students: "
       + "\([$lignes[] | select(.[4] == "yes")] | length) stored \($valeur) into word \($adresse), "
       + "\([$lignes[] | select(.[1] != "-" and .[5] > 0)] | length) with warnings, "
       + "\([$lignes[] | select(.[1] != "-" and .[7] != "-")] | length) with an error, "
       + "\([$lignes[] | select(.[1] == "-")] | length) without a state file")
' "${etats[@]}" --args "${dossiers[@]}" </dev/null

# shellcheck shell=bash
# Wine's false start, told apart from any run of the program; sourced by the
# scripts that start a Windows program under Wine.
#
# Debian's Wine loader (wine64, without a preloader) gets its heap at a
# random place in the GiB after its own code. About once in 8000 starts that
# heap covers 0x7ffe0000, the page where Wine maps the shared user data:
# Wine then ends with status 1 before the program's first line, having
# written nothing (its note "failed to map the shared user data" is one that
# WINEDEBUG=-all hides). Every program these tests start writes something
# before it can end with status 1, so that ending alone is a false start,
# made again; any other ending is the program's own.

# How many times a program is started before a false start counts as a
# failure.
departsDeWine=3

# True when a run that ended with status $1 left the files that follow
# empty: a false start of Wine's.
fauxDepartDeWine() {
  local statut=$1 fichier
  shift
  [ "$statut" -eq 1 ] || return 1
  for fichier in "$@"; do
    [ -s "$fichier" ] && return 1
  done
  return 0
}

#   sansFauxDepart DEPART NOM FICHIER...
# Runs the command DEPART, one start of the program NOM whose output goes to
# the FICHIERs, again after each false start, and gives the status of the
# last start. Each false start is noted on standard error.
sansFauxDepart() {
  local depart=$1 nom=$2 statut essai
  shift 2
  for ((essai = 1; ; essai++)); do
    "$depart"
    statut=$?
    if ((essai == departsDeWine)) || ! fauxDepartDeWine "$statut" "$@"; then
      return "$statut"
    fi
    echo "$nom: Wine ended with status 1 before the program's first line, having written" \
      "nothing (a false start of Wine's); starting it again" >&2
  done
}

#!/usr/bin/env bash
# Gradescope's setup of the autograder: installs the simulator from its
# .deb, and Python 3, which run_autograder writes the results with.
# Gradescope runs it once, as root, on Ubuntu, from the folder where it
# unpacked the autograder's zip; the zip carries the .deb beside this
# script, unless its path is given.
#   setup.sh [PACKAGE.deb]
set -euo pipefail

if (($# > 1)); then
  echo "usage: $0 [PACKAGE.deb]" >&2
  exit 2
fi
if (($# == 1)); then
  # apt-get takes a local package by a path that holds a slash.
  paquet=$(realpath -- "$1")
  [[ -f $paquet ]] || {
    echo "$0: $1: no such package" >&2
    exit 1
  }
else
  cd "$(dirname "$0")"
  paquets=(./simulateur_*.deb)
  if [[ ! -f ${paquets[0]} ]]; then
    echo "$0: no simulateur_*.deb beside this script: put the simulator's .deb in the zip" >&2
    exit 1
  fi
  if ((${#paquets[@]} > 1)); then
    echo "$0: several packages beside this script: ${paquets[*]}; keep one" >&2
    exit 1
  fi
  paquet=${paquets[0]}
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends python3 "$paquet"
simulateur --version

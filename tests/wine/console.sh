#!/usr/bin/env bash
# The Windows program in a console window: Wine's console, in a tmux pane,
# typed into with send-keys and read back with capture-pane. Wine redraws its
# console with escape sequences of its own, so the cases compare the rendered
# screen, never the raw bytes.
#
#   tests/wine/console.sh SIMULATEUR.EXE CASE_DIR CASE
#
# CASE_DIR is the end-to-end case run in the window (its New.asm and its
# expected transcript). The Wine prefix comes from WINEPREFIX, already made.
set -euo pipefail

ici=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
programme=$1
cas=$2
nom=$3
invite='Press any key to continue . . .'

travail=$(mktemp -d "${TMPDIR:-/tmp}/console-wine-XXXXXX")
socle="simulateur-wine-$$"
# The false starts of Wine's that the window made again, if any, are told
# at the end.
trap 'cat "$travail/faux_departs" >&2 2>/dev/null; tmux -L "$socle" kill-server 2>/dev/null || true; rm -rf "$travail"' EXIT

echec() {
  echo "FAILED: $*" >&2
  echo "--- screen:" >&2
  ecran >&2 || true
  exit 1
}

ecran() {
  tmux -L "$socle" capture-pane -p -t fenetre
}

# How many lines of the screen hold the fixed text $1.
compter() {
  ecran | grep -cF -- "$1" || true
}

# Waits up to 20 s until the screen holds the text $1 on exactly $2 lines.
attendreLignes() {
  local essai
  for essai in $(seq 200); do
    [ "$(compter "$1")" -eq "$2" ] && return 0
    sleep 0.1
  done
  echec "expected '$1' on $2 lines, found $(compter "$1")"
}

# Waits up to 20 s for the program to end; prints its status.
attendreFin() {
  local essai
  for essai in $(seq 200); do
    if [ -s "$travail/statut" ]; then
      cat "$travail/statut"
      return 0
    fi
    sleep 0.1
  done
  echec "the program did not end"
}

# Starts the program in a new window; with $1 = fichier, its standard output
# goes to a file. The settings of the terminal are noted before and after.
# A false start of Wine's (faux_depart.sh) leaves the window blank, and the
# program is started again; the notes of it go to a file, not to the screen.
demarrer() {
  cp "$cas/New.asm" "$travail/New.asm"
  local redirection="" ecrits="ecran.lu"
  if [ "${1:-}" = fichier ]; then
    redirection='> sortie.txt'
    ecrits="ecran.lu sortie.txt"
  fi
  cat > "$travail/fenetre.sh" <<EOF
source "$ici/faux_depart.sh"
cd "$travail"
stty -g > stty.avant
exec 3>&2
unDepart() {
  wine "$programme" $redirection 2>&3 3>&-
  local statut=\$?
  tmux -L "$socle" capture-pane -p -t fenetre | tr -d '[:space:]' > ecran.lu
  return \$statut
}
sansFauxDepart unDepart "$programme" $ecrits 2> faux_departs
echo \$? > statut.tmp
stty -g > stty.apres
mv statut.tmp statut
exec sleep 600
EOF
  tmux -L "$socle" new-session -d -s fenetre -x 100 -y 60 "bash $travail/fenetre.sh"
  attendreLignes "$invite" 1
}

touche() {
  tmux -L "$socle" send-keys -t fenetre "$@"
}

# Nothing more comes for a moment: the program really waits.
calme() {
  sleep 1
}

verifierTerminalIntact() {
  cmp -s "$travail/stty.avant" "$travail/stty.apres" ||
    echec "the terminal's settings changed: $(cat "$travail/stty.avant") -> $(cat "$travail/stty.apres")"
}

case "$nom" in
  attend_avant_la_premiere_etape)
    demarrer
    calme
    [ "$(compter 'phase FETCH')" -eq 0 ] || echec "a step ran before any key"
    [ "$(compter 'PROG')" -eq 1 ] || echec "the listing is not on the screen"
    ;;

  une_touche_une_etape)
    demarrer
    # The header entry shows nothing but the next wait.
    touche z
    calme
    attendreLignes "$invite" 1
    [ "$(compter 'phase FETCH')" -eq 0 ] || echec "the header entry showed a fetch phase"
    touche z
    attendreLignes 'phase FETCH' 1
    attendreLignes "$invite" 1
    calme
    [ "$(compter 'phase FETCH')" -eq 1 ] || echec "one key ran more than one step"
    ecran | grep -q z && echec "the key was echoed"
    ;;

  fleche_et_touches_de_fonction)
    demarrer
    touche Up
    calme
    attendreLignes "$invite" 1
    touche Down
    attendreLignes 'phase FETCH' 1
    calme
    [ "$(compter 'phase FETCH')" -eq 1 ] || echec "an arrow ran more than one step"
    touche F5
    attendreLignes 'phase FETCH' 2
    calme
    [ "$(compter 'phase FETCH')" -eq 2 ] || echec "a function key ran more than one step"
    touche Escape
    attendreLignes 'phase FETCH' 3
    calme
    [ "$(compter 'phase FETCH')" -eq 3 ] || echec "Escape ran more than one step"
    ;;

  ctrl_c)
    demarrer
    touche z
    calme
    attendreLignes "$invite" 1
    touche C-c
    statut=$(attendreFin)
    [ "$statut" -eq 130 ] || echec "Ctrl-C gave status $statut, not 130"
    verifierTerminalIntact
    [ "$(compter "$invite")" -eq 0 ] || echec "the prompt stayed on the screen"
    ;;

  sortie_dans_un_fichier)
    demarrer fichier
    # Keys typed ahead are kept, one step each: the whole run at once.
    touche a b c d e
    statut=$(attendreFin)
    [ "$statut" -eq 0 ] || echec "the run ended with status $statut"
    cmp -s "$travail/sortie.txt" "$cas/sortie.attendue" ||
      echec "the file is not the transcript: $(diff "$travail/sortie.txt" "$cas/sortie.attendue" | head -5)"
    grep -qF "$invite" "$travail/sortie.txt" && echec "the prompt went into the file"
    verifierTerminalIntact
    [ "$(compter "$invite")" -eq 0 ] || echec "the prompt stayed on the screen"
    ;;

  *)
    echo "unknown case $nom" >&2
    exit 2
    ;;
esac
echo "passed: $nom"

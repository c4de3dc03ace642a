#!/usr/bin/env bash
# The program in a terminal narrower than its prompt, a tmux pane, which
# wraps the prompt over several rows: once the run has ended, the screen
# holds the transcript and nothing of any prompt.
#
#   tests/terminal/etroit.sh SIMULATEUR CASE_DIR WIDTH [EMULATOR]
#
# EMULATOR, when given, runs the program (qemu for a cross build).
# CASE_DIR is an end-to-end case that writes nothing to standard error; the
# variables of its environnement file, if any, are the run's (the locale is
# C.UTF-8 otherwise, so that the prompt is the English one). The
# terminal is set without echo and line editing before the program starts,
# and the program puts back the settings it found after each wait: the keys
# are all typed at once and none is ever echoed. The screen is higher than
# the prompt at any width: a row that has scrolled above the screen is out
# of reach of any erasure. Each wait is on the screen or on the pane, and
# gives up only after three minutes, as a guard against a hang.
set -euo pipefail

programme=$1
cas=$2
largeur=$3
emulateur=${4:-}

travail=$(mktemp -d "${TMPDIR:-/tmp}/terminal-etroit-XXXXXX")
socle="simulateur-etroit-$$"
# The pane's title once the run has ended and its status is written: tmux
# takes the title from the terminal's output in order, so once it shows,
# the screen holds all that the program wrote.
titreFin="fin-$$"
trap 'tmux -L "$socle" kill-server 2>/dev/null || true; rm -rf "$travail"' EXIT

# The whole screen and its history, wrapped rows joined, without blanks.
ecran() {
  tmux -L "$socle" capture-pane -p -J -S - -t fenetre | tr -d '[:space:]'
}

# Runs the command until it succeeds; false once three minutes have gone by.
attendre() {
  local limite=$((SECONDS + 180))
  until "$@"; do
    [ "$SECONDS" -lt "$limite" ] || return 1
    sleep 0.1
  done
}

invite_affichee() {
  case "$(ecran)" in
    *Pressanykeytocontinue... | *Appuyezsurunetouchepourcontinuer...) return 0 ;;
  esac
  return 1
}

run_fini() {
  [ "$(tmux -L "$socle" display-message -p -t fenetre '#{pane_title}')" = "$titreFin" ]
}

echec() {
  echo "FAILED: $*" >&2
  echo "--- screen:" >&2
  tmux -L "$socle" capture-pane -p -S - -t fenetre >&2 || true
  exit 1
}

cp "$cas/New.asm" "$travail/New.asm"
lancement=\"$programme\"
if [ -n "$emulateur" ]; then
  lancement="\"$emulateur\" $lancement"
fi
variables=
if [ -f "$cas/environnement" ]; then
  while IFS= read -r ligne; do
    variables+="export $(printf '%q' "$ligne")"$'\n'
  done < "$cas/environnement"
fi
cat > "$travail/fenetre.sh" <<FIN
cd "$travail"
unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE
export LANG=C.UTF-8
$variables
stty -echo -icanon
$lancement
echo \$? > statut
printf '\\033]2;%s\\033\\\\' "$titreFin"
exec sleep 3600
FIN
# At width 1 the transcript takes more rows than tmux keeps by default.
echo 'set -g history-limit 100000' > "$travail/tmux.conf"
tmux -L "$socle" -f "$travail/tmux.conf" new-session -d -s fenetre -x "$largeur" -y 50 "bash $travail/fenetre.sh"

attendre invite_affichee || echec "no prompt came"

# More keys than the run has steps: those left over stay unread.
tmux -L "$socle" send-keys -t fenetre a b c d e f g h
attendre run_fini || echec "the program did not end"
[ "$(cat "$travail/statut")" -eq "$(cat "$cas/statut.attendu")" ] ||
  echec "the run ended with status $(cat "$travail/statut")"

attendu=$(tr -d '[:space:]' < "$cas/sortie.attendue")
[ "$(ecran)" = "$attendu" ] || echec "the screen is not the transcript alone"
echo "passed: width $largeur"

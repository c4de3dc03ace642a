#!/usr/bin/env bash
# The program's terminal resized during its first wait, in a tmux pane, which
# wraps its rows again at the new width: once the run has ended, the screen
# holds the transcript and nothing of any prompt, whether the prompt's rows
# were joined (wider) or split (narrower) by the resize.
#
#   tests/terminal/redimensionne.sh SIMULATEUR CASE_DIR WIDTH NEW_WIDTH [EMULATOR]
#
# EMULATOR, when given, runs the program (qemu for a cross build). CASE_DIR
# is an end-to-end case that writes nothing to standard error, run under the
# locale C.UTF-8. The pane is high enough for the whole transcript at either
# width, so that no row leaves the screen. Each wait gives up after two
# minutes or more.
set -euo pipefail

programme=$1
cas=$2
largeur=$3
nouvelle=$4
emulateur=${5:-}

travail=$(mktemp -d "${TMPDIR:-/tmp}/terminal-redimensionne-XXXXXX")
socle="simulateur-redimensionne-$$"
trap 'tmux -L "$socle" kill-server 2>/dev/null || true; rm -rf "$travail"' EXIT

# The whole screen and its history, wrapped rows joined, without blanks.
ecran() {
  tmux -L "$socle" capture-pane -p -J -S - -t fenetre | tr -d '[:space:]'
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
cat > "$travail/fenetre.sh" <<FIN
cd "$travail"
unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE
export LANG=C.UTF-8
stty -echo -icanon
$lancement
echo \$? > statut.tmp
mv statut.tmp statut
exec sleep 600
FIN
tmux -L "$socle" -f /dev/null new-session -d -s fenetre -x "$largeur" -y 200 "bash $travail/fenetre.sh"

for _ in $(seq 1200); do
  case "$(ecran)" in *Pressanykeytocontinue...) break ;; esac
  sleep 0.1
done
case "$(ecran)" in
  *Pressanykeytocontinue...) ;;
  *) echec "no prompt came" ;;
esac

# tmux takes its commands in order: the keys come after the new width.
tmux -L "$socle" resize-window -t fenetre -x "$nouvelle" -y 200
tmux -L "$socle" send-keys -t fenetre a b c d e f g h
for _ in $(seq 1200); do
  [ -s "$travail/statut" ] && break
  sleep 0.1
done
[ -s "$travail/statut" ] || echec "the program did not end"
[ "$(cat "$travail/statut")" -eq "$(cat "$cas/statut.attendu")" ] ||
  echec "the run ended with status $(cat "$travail/statut")"

attendu=$(tr -d '[:space:]' < "$cas/sortie.attendue")
[ "$(ecran)" = "$attendu" ] || echec "the screen is not the transcript alone"
echo "passed: width $largeur, then $nouvelle"

#!/usr/bin/env bash
# The Windows program in a console window: Wine's console, in a tmux pane,
# typed into with send-keys and read back with capture-pane. Wine redraws its
# console with escape sequences of its own, so the cases compare the rendered
# screen, never the raw bytes.
#
#   tests/wine/console.sh SIMULATEUR.EXE CASE_DIR CASE PAGE_DE_CODE.EXE
#
# CASE_DIR is the end-to-end case run in the window (its New.asm and its
# expected transcript). The Wine prefix comes from WINEPREFIX, already made.
#
# Started from a shell, the program is alone on Wine's console, as after a
# double click in Explorer, and waits for a key before it ends; the cases
# that look at a run as cmd's user sees it start it through cmd /c.
set -euo pipefail

ici=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
programme=$1
cas=$2
nom=$3
pageDeCode=$4
invite='Press any key to continue . . .'
fermeture='Press any key to close this window . . .'
# The start of the advice that follows a missing New.asm beside examples.
conseil='To run an example, drag a New.asm of'
# Variables set for Wine as it starts (the cases under a French locale).
variables=
# The window's size; the first prompt is waited for on its first row.
largeur=100
hauteur=60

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

# The waits below poll the screen or the status until what they wait for is
# there, however long the machine takes; their bound only guards against a
# hang, and no run on a loaded machine comes near it.
delaiMaximal=180

# Waits until the screen holds the text $1 on exactly $2 lines.
attendreLignes() {
  local limite=$((SECONDS + delaiMaximal))
  until [ "$(compter "$1")" -eq "$2" ]; do
    ((SECONDS < limite)) || echec "expected '$1' on $2 lines after $delaiMaximal s, found $(compter "$1")"
    sleep 0.1
  done
}

# Waits for the program to end; prints its status.
attendreFin() {
  local limite=$((SECONDS + delaiMaximal))
  until [ -s "$travail/statut" ]; do
    ((SECONDS < limite)) || echec "the program did not end in $delaiMaximal s"
    sleep 0.1
  done
  cat "$travail/statut"
}

# Starts the program in a new window, from the New.asm of the case, or of $2
# when given ("" for none), and waits for its first prompt unless $3 is
# sans_invite. $1 tells how:
#   seul     alone on the console;
#   etat     alone, with --state etat.json;
#   fichier  alone, its standard output to a file;
#   cmd      through cmd /c;
#   page     through page_de_code.cc, which shows the console's code page
#            after it;
#   tube     the same, its standard output to a reader that goes away after
#            a few bytes.
# The settings of the terminal are noted before and after. A false start of
# Wine's (faux_depart.sh) leaves the window blank, and the program is started
# again; the notes of it go to a file, not to the screen.
demarrer() {
  local source=${2-$cas/New.asm}
  [ -z "$source" ] || cp "$source" "$travail/New.asm"
  local commande="${variables}wine \"\$programme\"" ecrits="ecran.lu"
  case "$1" in
    fichier)
      commande="$commande > sortie.txt"
      ecrits="ecran.lu sortie.txt"
      ;;
    etat) commande="$commande --state etat.json" ;;
    cmd) commande="${variables}wine cmd /c \"\$cheminWindows\"" ;;
    page) commande="wine \"$pageDeCode\" \"\$cheminWindows\"" ;;
    # Wine's console shows on the terminal of Wine's standard error.
    tube) commande="wine \"$pageDeCode\" \"\$cheminWindows\" 2>&3 3>&- | head -c 100 > /dev/null" ;;
  esac
  cat > "$travail/fenetre.sh" <<EOF
source "$ici/faux_depart.sh"
cd "$travail"
stty -g > stty.avant
exec 3>&2
programme="$programme"
# The program's path as Wine's drive Z: shows the root.
cheminWindows='Z:${programme//\//\\}'
unDepart() {
  $commande 2>&3 3>&-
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
  tmux -L "$socle" new-session -d -s fenetre -x "$largeur" -y "$hauteur" "bash $travail/fenetre.sh"
  [ -z "$source" ] || [ "${3:-}" = sans_invite ] || attendreLignes "${invite:0:largeur}" 1
}

# The program copied into the working folder, beside a folder of examples,
# as the .zip unpacks them.
paquetAvecExemples() {
  mkdir -p "$travail/examples/exemple_commente"
  cp "$cas/New.asm" "$travail/examples/exemple_commente/"
  cp "$programme" "$travail/simulateur.exe"
  programme=$travail/simulateur.exe
}

# The working folder as the program sees it, on Wine's drive Z:.
dossierWindows() {
  printf 'Z:%s' "${travail//\//\\}"
}

# The screen without its blanks, the rows of a long line joined again.
ecranAttache() {
  ecran | tr -d '[:space:]'
}

# The program has not ended.
enCours() {
  [ ! -e "$travail/statut" ] || echec "the program ended with status $(cat "$travail/statut")"
}

touche() {
  tmux -L "$socle" send-keys -t fenetre "$@"
}

# A look again after a second, for the checks that nothing more comes: no
# step before a key, no second step for one key, no end before the closing
# key. What the program does on its own shows within it on any machine but
# the most loaded one, where such a check only loses its edge: a correct run
# never fails it. Every wait for something to come is one of the waits
# above.
calme() {
  sleep 1
}

verifierTerminalIntact() {
  cmp -s "$travail/stty.avant" "$travail/stty.apres" ||
    echec "the terminal's settings changed: $(cat "$travail/stty.avant") -> $(cat "$travail/stty.apres")"
}

# Runs the worked example in a narrow cmd window, whose prompt wraps: the
# prompt's first row starts with $1 and its second with $2, and neither may
# stay on the screen.
executerEtroit() {
  demarrer cmd
  touche a b c d e
  statut=$(attendreFin)
  [ "$statut" -eq 0 ] || echec "the run ended with status $statut"
  attendreLignes 'FINISHED' 1
  [ "$(compter "$1")" -eq 0 ] || echec "the first row of a prompt stayed on the screen"
  [ "$(compter "$2")" -eq 0 ] || echec "the second row of a prompt stayed on the screen"
}

case "$nom" in
  attend_avant_la_premiere_etape)
    demarrer seul
    calme
    [ "$(compter 'phase FETCH')" -eq 0 ] || echec "a step ran before any key"
    [ "$(compter 'PROG')" -eq 1 ] || echec "the listing is not on the screen"
    ;;

  une_touche_une_etape)
    demarrer seul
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
    demarrer seul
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
    demarrer seul
    touche z
    calme
    attendreLignes "$invite" 1
    touche C-c
    statut=$(attendreFin)
    [ "$statut" -eq 130 ] || echec "Ctrl-C gave status $statut, not 130"
    verifierTerminalIntact
    [ "$(compter "$invite")" -eq 0 ] || echec "the prompt stayed on the screen"
    ;;

  ctrl_c_etat)
    demarrer etat
    touche z
    attendreLignes "$invite" 1
    touche z
    attendreLignes 'phase FETCH' 1
    attendreLignes "$invite" 1
    touche C-c
    statut=$(attendreFin)
    [ "$statut" -eq 130 ] || echec "Ctrl-C gave status $statut, not 130"
    attendu='{"source": "New.asm", "status": 130, "steps": 2, "D0": 10, "IR": "X", "memory": {}, "warnings": [], "error": null, "checks": []}'
    [ "$(cat "$travail/etat.json")" = "$attendu" ] ||
      echec "the state file is $(cat "$travail/etat.json" 2>&1), not $attendu"
    restes=("$travail"/*.tmp*)
    [ ! -e "${restes[0]}" ] || echec "a temporary file was left: $(ls "$travail")"
    ;;

  sortie_dans_un_fichier)
    demarrer fichier
    # Keys typed ahead are kept, one step each: the whole run at once.
    touche a b c d e
    attendreLignes "$fermeture" 1
    calme
    enCours
    grep -qF "$fermeture" "$travail/sortie.txt" && echec "the closing line went into the file"
    touche z
    statut=$(attendreFin)
    [ "$statut" -eq 0 ] || echec "the run ended with status $statut"
    cmp -s "$travail/sortie.txt" "$cas/sortie.attendue" ||
      echec "the file is not the transcript: $(diff "$travail/sortie.txt" "$cas/sortie.attendue" | head -5)"
    grep -qF "$invite" "$travail/sortie.txt" && echec "the prompt went into the file"
    verifierTerminalIntact
    [ "$(compter "$invite")" -eq 0 ] || echec "the prompt stayed on the screen"
    ;;

  fermeture_apres_l_execution)
    demarrer seul
    # Two keys more than the run takes, in the same write: keys pressed
    # ahead of time do not close the window.
    touche a b c d e f g
    attendreLignes 'FINISHED' 1
    attendreLignes "$fermeture" 1
    calme
    enCours
    [ "$(compter "$fermeture")" -eq 1 ] || echec "the closing line is not on the screen once"
    touche Escape
    statut=$(attendreFin)
    [ "$statut" -eq 0 ] || echec "the run ended with status $statut"
    verifierTerminalIntact
    ;;

  fermeture_apres_une_erreur)
    demarrer seul ""
    attendreLignes 'error: New.asm:' 1
    attendreLignes "$fermeture" 1
    calme
    enCours
    # No examples folder stands beside the program of the build.
    [ "$(compter "$conseil")" -eq 0 ] || echec "the advice names an examples folder that is not there"
    touche z
    statut=$(attendreFin)
    [ "$statut" -eq 1 ] || echec "the run ended with status $statut"
    ;;

  conseil_sans_source | conseil_sans_source_francais)
    # As after a double click on the program of the unpacked .zip, whose
    # folder holds no New.asm: the advice names the examples beside it, and
    # the window waits for a key, so that it can be read.
    if [ "$nom" = conseil_sans_source_francais ]; then
      variables='LANG=fr_FR.UTF-8 '
      fermeture='Appuyez sur une touche pour fermer cette fenêtre...'
      conseil="Pour exécuter un exemple, faites glisser un New.asm de $(dossierWindows)\\examples (comme exemple_commente\\New.asm) sur simulateur.exe, ou mettez votre propre New.asm à côté de simulateur.exe et double-cliquez de nouveau sur simulateur.exe."
    else
      conseil="$conseil $(dossierWindows)\\examples (such as exemple_commente\\New.asm) onto simulateur.exe, or put your own New.asm beside simulateur.exe and double-click simulateur.exe again."
    fi
    paquetAvecExemples
    demarrer seul ""
    attendreLignes "$fermeture" 1
    calme
    enCours
    [ "$(compter 'error: New.asm:')" -eq 1 ] || echec "the diagnostic is not on the screen"
    ecranAttache | grep -qF -- "$(tr -d '[:space:]' <<< "$conseil")" ||
      echec "the screen does not hold the advice: $conseil"
    touche z
    statut=$(attendreFin)
    [ "$statut" -eq 1 ] || echec "the run ended with status $statut"
    ;;

  sans_conseil_depuis_cmd)
    # From cmd, the student typed the command where they are: no advice.
    paquetAvecExemples
    demarrer cmd ""
    statut=$(attendreFin)
    [ "$statut" -eq 1 ] || echec "the run ended with status $statut"
    attendreLignes 'error: New.asm:' 1
    [ "$(compter "$conseil")" -eq 0 ] || echec "the advice shows in cmd's window"
    ;;

  depuis_cmd)
    demarrer cmd
    touche a b c d e
    statut=$(attendreFin)
    [ "$statut" -eq 0 ] || echec "the run ended with status $statut"
    attendreLignes 'FINISHED' 1
    [ "$(compter "$fermeture")" -eq 0 ] || echec "cmd's window waited to close"
    ;;

  console_etroite)
    # The prompt takes two rows; the window scrolls as each prompt wraps.
    largeur=20
    hauteur=12
    executerEtroit 'Press any' 'tinue . . .'
    ;;

  francais)
    # Under a French locale, Wine's interface language: the prompt and the
    # closing line in French, each shown once and erased or left as in
    # English.
    variables='LANG=fr_FR.UTF-8 '
    invite='Appuyez sur une touche pour continuer...'
    fermeture='Appuyez sur une touche pour fermer cette fenêtre...'
    demarrer seul
    touche z
    calme
    attendreLignes "$invite" 1
    touche z
    attendreLignes 'phase FETCH' 1
    attendreLignes "$invite" 1
    touche a b c d e
    attendreLignes 'FINISHED' 1
    attendreLignes "$fermeture" 1
    [ "$(compter "$invite")" -eq 0 ] || echec "a prompt stayed on the screen"
    enCours
    touche z
    statut=$(attendreFin)
    [ "$statut" -eq 0 ] || echec "the run ended with status $statut"
    verifierTerminalIntact
    ;;

  francais_console_etroite)
    # The French prompt, 40 columns, takes two rows of 30 where the English
    # one takes one: its erasure blanks them both.
    variables='LANG=fr_FR.UTF-8 '
    invite='Appuyez sur une touche pour continuer...'
    largeur=30
    hauteur=12
    executerEtroit 'Appuyez sur' 'continuer...'
    ;;

  page_de_code)
    sed 's/\bX\b/Xé/g' "$cas/New.asm" > "$travail/source.asm"
    demarrer page "$travail/source.asm"
    # UTF-8 for the run: the listing shows the source's character.
    attendreLignes 'LDA     Xé' 1
    touche a b c d e
    attendreLignes 'code page 437 after status 0' 1
    ;;

  page_de_code_apres_une_erreur)
    demarrer page ""
    attendreLignes 'code page 437 after status 1' 1
    ;;

  page_de_code_apres_ctrl_c)
    demarrer page
    touche C-c
    attendreLignes 'code page 437 after status 130' 1
    ;;

  page_de_code_apres_un_tube_ferme)
    # Far more output than a pipe holds: the reader has gone when it ends.
    {
      printf 'DIRECTIVES\nX VAR 1\nM ORG 0\nPROG\n'
      seq 100000 | sed 's/.*/ADD 1/'
      printf 'STOP 0\n'
    } > "$travail/source.asm"
    demarrer tube "$travail/source.asm" sans_invite
    attendreLignes 'code page 437 after status 141' 1
    ;;

  *)
    echo "unknown case $nom" >&2
    exit 2
    ;;
esac
echo "passed: $nom"

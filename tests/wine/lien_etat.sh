#!/usr/bin/env bash
# The Windows program's state file through symbolic links, under Wine. Wine
# 8 makes no Windows link (its CreateSymbolicLinkW does nothing), so the
# links here are Unix ones, made in a folder of the prefix's drive C:; Wine
# opens through them and names the file at their end as Windows names a
# link's final file. A run with --state on a link must leave the link, and every
# link of its chain, as it was, the file at its end holding the state that
# the same run writes to a plain file, and nothing else in the folder.
#
#   tests/wine/lien_etat.sh SIMULATEUR.EXE CASE
#
# The prefix comes from WINEPREFIX, already made. Status 77: the case cannot
# be tried under this Wine.
set -uo pipefail

# shellcheck source-path=SCRIPTDIR source=faux_depart.sh
# shellcheck source=faux_depart.sh
source "$(dirname "${BASH_SOURCE[0]}")/faux_depart.sh"

# The runs start in folders of their own.
programme=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
cas=$2
: "${WINEPREFIX:?WINEPREFIX names the prefix made for the tests}"

travail=$(mktemp -d "$WINEPREFIX/drive_c/lien-etat-XXXXXX") || exit 1
trap 'rm -rf "$travail"' EXIT

echec() {
  echo "FAILED ($cas): $*" >&2
  exit 1
}

# Each case: the links to make, each a name in the folder and what it holds
# (ABS/ first stands for the folder's Unix absolute name); the name given to
# --state, as cmd's user spells it; the file that must get the state, empty
# when none must.
cible=d/cible.json
case $cas in
  relatif)
    liens=(lien.json d/cible.json)
    etat=lien.json
    ;;
  relatif_a_son_dossier)
    liens=(d/lien.json cible.json)
    etat='d\lien.json'
    ;;
  remonte)
    liens=(e/lien.json ../d/cible.json)
    etat='e\lien.json'
    ;;
  absolu)
    liens=(lien.json ABS/d/cible.json)
    etat=lien.json
    ;;
  chaine)
    liens=(lien.json e/l2 e/l2 ../d/l3 d/l3 ABS/d/cible.json)
    etat=lien.json
    ;;
  vers_un_dossier_lie)
    # A link to a file in a folder link; Wine shows that folder as a
    # reparse point, as Windows shows a junction.
    liens=(dl d lien.json dl/cible.json)
    etat=lien.json
    ;;
  par_un_dossier_lie)
    # The link itself reached through a folder link.
    liens=(dl e e/lien.json ../d/cible.json)
    etat='dl\lien.json'
    ;;
  pendant)
    liens=(lien.json d/nouveau.json)
    etat=lien.json
    cible=d/nouveau.json
    ;;
  boucle)
    liens=(a b b a)
    etat=a
    cible=
    ;;
  *)
    echec "no such case"
    ;;
esac

programmeSource() {
  printf 'DIRECTIVES\nX VAR 1\nM ORG 0\nPROG\nLDA X\nSTOP 0\n' > "$1/New.asm"
}

# The run of the program in folder $1 with --state $2; its output, standard
# error and status go into $travail, outside the folder.
dossierRun=
etatRun=
unDepart() {
  (cd "$dossierRun" && wine "$programme" --state "$etatRun" < /dev/null \
    > "$travail/sortie" 2> "$travail/erreur")
}
lancer() {
  dossierRun=$1
  etatRun=$2
  sansFauxDepart unDepart "$programme" "$travail/sortie" "$travail/erreur"
}

# The state that the run writes to a plain file.
mkdir "$travail/reference"
programmeSource "$travail/reference"
lancer "$travail/reference" etat.json
statutReference=$?
[ -s "$travail/reference/etat.json" ] ||
  echec "the run with a plain state file wrote none (status $statutReference): $(head -c 300 "$travail/erreur")"

ici="$travail/run"
mkdir "$ici" "$ici/d" "$ici/e"
programmeSource "$ici"
printf 'old\n' > "$ici/d/cible.json"
attendus=(New.asm d d/cible.json e)
for ((i = 0; i < ${#liens[@]}; i += 2)); do
  contenu=${liens[i + 1]}
  [[ $contenu == ABS/* ]] && contenu="$ici/${contenu#ABS/}"
  ln -s "$contenu" "$ici/${liens[i]}" || echec "ln -s $contenu ${liens[i]}"
  liens[i + 1]=$contenu
  attendus+=("${liens[i]}")
done
[ -n "$cible" ] && [ ! -e "$ici/$cible" ] && attendus+=("$cible")

if [ "$cas" = pendant ]; then
  # Windows shows a link that leads nowhere; Wine shows a Unix one as
  # nothing at all, so that no such link can be made for the program.
  voir() {
    (cd "$ici" && wine cmd /c 'if exist lien.json (echo present) else (echo absent)' \
      < /dev/null > "$travail/vu" 2> /dev/null)
  }
  sansFauxDepart voir cmd "$travail/vu"
  if ! grep -q present "$travail/vu"; then
    echo "SKIPPED: Wine shows a Unix link that leads nowhere as no file at all (cmd's" \
      "'if exist' says: $(tr -d '\r' < "$travail/vu")), so no link that leads nowhere can be" \
      "made for a Windows program under this Wine"
    exit 77
  fi
fi

lancer "$ici" "$etat"
statut=$?

for ((i = 0; i < ${#liens[@]}; i += 2)); do
  nom=${liens[i]}
  [ -L "$ici/$nom" ] || echec "$nom is no longer a link"
  [ "$(readlink "$ici/$nom")" = "${liens[i + 1]}" ] ||
    echec "$nom now leads to $(readlink "$ici/$nom"), not ${liens[i + 1]}"
done
if [ -n "$cible" ]; then
  [ "$statut" -eq "$statutReference" ] ||
    echec "status $statut, not $statutReference; standard error: $(head -c 300 "$travail/erreur")"
  cmp -s "$travail/reference/etat.json" "$ici/$cible" ||
    echec "$cible holds '$(head -c 300 "$ici/$cible")', not the state '$(cat "$travail/reference/etat.json")'"
else
  [ "$statut" -eq 1 ] || echec "status $statut, not 1"
  grep -qF -- "--state $etat:" "$travail/erreur" ||
    echec "standard error does not say the state went unwritten: $(head -c 300 "$travail/erreur")"
fi
# Nothing else: no temporary file left, no link replaced by a file.
trouves=$(cd "$ici" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
voulus=$(printf '%s\n' "${attendus[@]}" | LC_ALL=C sort)
[ "$trouves" = "$voulus" ] || echec "the folder holds
$trouves
not
$voulus"
echo "passed"

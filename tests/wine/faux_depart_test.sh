#!/usr/bin/env bash
# CTest's emulator starts a program again after a false start of Wine's
# (status 1, nothing written) and after nothing else. A stand-in for Wine
# plays the endings of a case, one per start: a status, with ":sortie" or
# ":erreur" when that start writes a line on standard output or error.
#   tests/wine/faux_depart_test.sh
set -uo pipefail

ici=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
travail=$(mktemp -d "${TMPDIR:-/tmp}/faux-depart-XXXXXX")
trap 'rm -rf "$travail"' EXIT

cat > "$travail/wine" <<'EOF'
#!/usr/bin/env bash
echo "$*" >> "$DEPARTS"
read -ra fins <<< "$FINS"
fin=${fins[$(($(wc -l < "$DEPARTS") - 1))]}
case $fin in
  *:sortie) echo "ligne du programme" ;;
  *:erreur) echo "ligne du programme" >&2 ;;
esac
exit "${fin%%:*}"
EOF
chmod +x "$travail/wine"

echecs=0

# cas FINS DEPARTS STATUT: the endings played, then how many starts and which
# status the emulator must give.
cas() {
  local fins=$1 departsAttendus=$2 statutAttendu=$3
  : > "$travail/departs"
  DEPARTS="$travail/departs" FINS="$fins" "$ici/emulateur.sh" "$travail/wine" test.exe --filtre \
    > "$travail/sortie" 2> "$travail/erreur"
  local statut=$? departs
  departs=$(wc -l < "$travail/departs")
  if [ "$statut" -ne "$statutAttendu" ] || [ "$departs" -ne "$departsAttendus" ]; then
    echo "FAILED: endings '$fins': $departs starts and status $statut," \
      "not $departsAttendus and $statutAttendu" >&2
    echecs=$((echecs + 1))
  fi
  if grep -qv '^test.exe --filtre$' "$travail/departs"; then
    echo "FAILED: endings '$fins': the program was not started with its arguments" >&2
    echecs=$((echecs + 1))
  fi
  local faux
  faux=$(grep -c 'false start' "$travail/erreur")
  if [ "$faux" -ne $((departsAttendus - 1)) ]; then
    echo "FAILED: endings '$fins': $faux false starts noted for $departs starts" >&2
    echecs=$((echecs + 1))
  fi
}

# The output of the last start only, on its own stream.
sortieSeule() {
  local flux=$1 attendu=$2 lu
  lu=$(grep -v 'false start' "$travail/$flux")
  if [ "$lu" != "$attendu" ]; then
    echo "FAILED: $flux holds '$lu', not '$attendu'" >&2
    echecs=$((echecs + 1))
  fi
}

# False starts, made again.
cas "1 0:sortie" 2 0
sortieSeule sortie "ligne du programme"
sortieSeule erreur ""
cas "1 1 1:erreur" 3 1
sortieSeule erreur "ligne du programme"
# The third false start counts as the failure.
cas "1 1 1 0:sortie" 3 1
# The program's own endings, at once.
cas "0" 1 0
cas "1:sortie 0" 1 1
sortieSeule sortie "ligne du programme"
cas "1:erreur 0" 1 1
sortieSeule erreur "ligne du programme"
cas "2 0" 1 2
cas "127 0" 1 127

if [ "$echecs" -ne 0 ]; then
  exit 1
fi
echo "passed"

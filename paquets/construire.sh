#!/usr/bin/env bash
# Builds every package of the simulator into build/paquets/: from the release
# build, a .tar.gz and a .deb of the statically linked Linux program; from
# the MinGW-w64 cross build, a .zip of simulateur.exe.
#   paquets/construire.sh
set -euo pipefail
cd "$(dirname "$0")/.."

sortie=build/paquets
mkdir -p "$sortie"

cmake --preset release
cmake --build --preset release
(cd build/release && cpack -B "$PWD/../paquets")

cmake --preset windows
cmake --build --preset windows --target simulateur
(cd build/windows && cpack -B "$PWD/../paquets")

rm -rf "$sortie/_CPack_Packages"
ls -l "$sortie"

#!/usr/bin/env bash
# Builds every package of the simulator into build/paquets/: from the release
# build, a .tar.gz and a .deb of the statically linked Linux program; the
# same from the 64-bit ARM cross build; from the MinGW-w64 cross build, a
# .zip of simulateur.exe; and the Visual Studio Code extension of
# editeurs/vscode, a .vsix.
#   paquets/construire.sh
set -euo pipefail
cd "$(dirname "$0")/.."

sortie=build/paquets
mkdir -p "$sortie"

cmake --preset release
cmake --build --preset release
(cd build/release && cpack -B "$PWD/../paquets")

# The same program for 64-bit ARM Linux, from its cross build: a .tar.gz
# and a .deb of architecture arm64, stripped by the cross binutils.
cmake --preset arm64
cmake --build --preset arm64 --target simulateur documents_compresses
(cd build/arm64 && cpack -B "$PWD/../paquets")

cmake --preset windows
cmake --build --preset windows --target simulateur
(cd build/windows && cpack -B "$PWD/../paquets")

# The editor extension, packed by vsce as its lock file pins it, installed
# by npm ci when node_modules is missing or older than package.json or its
# lock file.
extension=editeurs/vscode
modulesExtension=$extension/node_modules/.package-lock.json
if [[ ! -e $modulesExtension || $extension/package.json -nt $modulesExtension ||
  $extension/package-lock.json -nt $modulesExtension ]]; then
  (cd "$extension" && npm ci --no-audit --no-fund)
  touch "$modulesExtension"
fi
vsix=$PWD/$sortie/$(cd "$extension" && node -p 'const m = require("./package.json"); m.name + "-" + m.version + ".vsix"')
(cd "$extension" && npm run --silent paquet -- --out "$vsix" < /dev/null)
# Its checksum, as CPack writes one beside each of the other packages.
(cd "$sortie" && sha256sum "${vsix##*/}" > "${vsix##*/}.sha256")

rm -rf "$sortie/_CPack_Packages"
ls -l "$sortie"

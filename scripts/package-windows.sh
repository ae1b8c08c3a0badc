#!/usr/bin/env bash
# Builds the Windows program and makes the release archive build-windows/quinzenas-windows-x64.zip
# with CPack (the windows package preset; what goes in is said in CMakeLists.txt): quinzenas.exe,
# the example's three inputs and LEIAME.txt (the planner's instructions, with Windows line ends),
# and the second example's three inputs in the folder outra-obra.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh

archive=build-windows/quinzenas-windows-x64.zip
rm -f "$archive"
# Portuguese with its accents, in UTF-8 with a byte-order mark: every version of Notepad shows
# it right (the older ones take a file without the mark for the ANSI code page).
if [ "$(head -c 3 scripts/windows/LEIAME.txt | od -An -tx1 | tr -d ' ')" != efbbbf ] ||
  ! iconv -f UTF-8 -t UTF-8 scripts/windows/LEIAME.txt >/dev/null; then
  echo "scripts/windows/LEIAME.txt: UTF-8 text with a byte-order mark" >&2
  exit 1
fi
cpack --preset windows >/dev/null
echo "Gerado: $(pwd)/$archive"

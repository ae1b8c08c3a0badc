#!/usr/bin/env bash
# Builds the Windows program and makes the release archive build-windows/quinzenas-windows-x64.zip:
# quinzenas.exe, the example's three inputs and LEIAME.txt (the planner's instructions, with
# Windows line ends).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh

stage=build-windows/package
archive=build-windows/quinzenas-windows-x64.zip
rm -rf "$stage" "$archive"
mkdir -p "$stage"
cp build-windows/quinzenas.exe example/cores.json example/planejamento.xlsx example/modelo.pptx \
  "$stage"/
# Portuguese with its accents, in UTF-8 with a byte-order mark: every version of Notepad shows
# it right (the older ones take a file without the mark for the ANSI code page).
if [ "$(head -c 3 scripts/windows/LEIAME.txt | od -An -tx1 | tr -d ' ')" != efbbbf ] ||
  ! iconv -f UTF-8 -t UTF-8 scripts/windows/LEIAME.txt >/dev/null; then
  echo "scripts/windows/LEIAME.txt: UTF-8 text with a byte-order mark" >&2
  exit 1
fi
sed 's/\r$//; s/$/\r/' scripts/windows/LEIAME.txt >"$stage/LEIAME.txt"
(
  cd "$stage"
  python3 - <<'EOF'
import zipfile
names = ["quinzenas.exe", "LEIAME.txt", "cores.json", "planejamento.xlsx", "modelo.pptx"]
with zipfile.ZipFile("../quinzenas-windows-x64.zip", "w", zipfile.ZIP_DEFLATED) as z:
    for name in names:
        z.write(name)
EOF
)
rm -rf "$stage"
echo "Gerado: $(pwd)/$archive"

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
# Plain ASCII, so that every editor on Windows shows it the same.
if LC_ALL=C grep -n '[^[:print:][:space:]]' scripts/windows/LEIAME.txt >&2; then
  echo "scripts/windows/LEIAME.txt: only ASCII text, without accents" >&2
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

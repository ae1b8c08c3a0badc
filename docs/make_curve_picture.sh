#!/usr/bin/env bash
# Draws docs/curva_s.png, the picture of the S-curve slide the README shows: the program is run on
# a copy of the example with "curva_s": {} in its colours file, LibreOffice turns the deck into a
# PDF, and pdftoppm renders the next-to-last page (the S-curve slide).
#
#   bash docs/make_curve_picture.sh [build/quinzenas]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
program=$(readlink -f "${1:-$repo/build/quinzenas}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$repo/example/planejamento.xlsx" "$repo/example/modelo.pptx" "$work/"
/usr/bin/python3 - "$repo/example/cores.json" "$work/cores.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
doc["curva_s"] = {}
json.dump(doc, open(sys.argv[2], "w", encoding="utf-8"), indent=2)
PY
cp "$program" "$work/quinzenas"
(cd "$work" && ./quinzenas </dev/null >/dev/null)
(cd "$work" && HOME="$work" soffice --headless -env:UserInstallation="file://$work/lo" \
    --convert-to pdf modelo_ATUALIZADO.pptx >/dev/null 2>&1)
pages=$(pdfinfo "$work/modelo_ATUALIZADO.pdf" | awk '/^Pages:/ {print $2}')
page=$((pages - 1))
pdftoppm -r 48 -png -singlefile -f "$page" -l "$page" "$work/modelo_ATUALIZADO.pdf" \
    "$repo/docs/curva_s"
echo "docs/curva_s.png: page $page of $pages"

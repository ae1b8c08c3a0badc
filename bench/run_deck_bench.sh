#!/usr/bin/env bash
# Times the assembly of a large deck (bench_deck) against `zip -6` over the same deck's extracted
# content, and reports the assembly's peak memory. Needs zip, unzip and GNU time.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target bench_deck >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/time -f "peak memory: %M KB" -o "$work/time.txt" \
  ./build/bench_deck example/modelo.pptx "$work/big.pptx"
cat "$work/time.txt"
mkdir "$work/x" && (cd "$work/x" && unzip -q "$work/big.pptx")
echo "uncompressed content: $(du -sb "$work/x" | cut -f1) bytes; output: $(stat -c %s "$work/big.pptx") bytes"
start=$(date +%s.%N)
(cd "$work/x" && zip -q -6 -r "$work/re.zip" .)
end=$(date +%s.%N)
echo "zip -6 of the same content: $(echo "($end - $start) * 1000" | bc) ms"

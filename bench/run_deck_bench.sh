#!/usr/bin/env bash
# Times the assembly of large decks (bench_deck) side by side with `zip -6` over the same decks'
# extracted content, and reports the assembly's peak memory. Needs zip and unzip.
#
#   bash bench/run_deck_bench.sh [large|typical|long|all]...   (default: large typical)
#
#   large    600 quadrants over 104 fortnights
#   typical  240 quadrants over 26 fortnights
#   long     240 quadrants over 1,000, 2,000 and 5,000 fortnights
#
# BENCH_DECK names another bench_deck executable (a build of an earlier version, say) instead of
# building this one; BENCH_KEEP names a folder to keep each written deck in
# (<case>-<fortnights>.pptx); BENCH_TEMPLATE another template than example/modelo.pptx;
# BENCH_ZIP=0 leaves out `zip -6` and what goes with it (its columns show "-"), as
# bench/compare.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${BENCH_DECK:-}" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j 2 --target bench_deck >/dev/null
  BENCH_DECK=./build/bench_deck
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() { awk -v a="$1" 'BEGIN { printf "%.3f", a / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mb() { awk -v a="$1" 'BEGIN { printf "%.1f", a / 1048576 }'; }

printf '%-8s %6s %6s %8s | %9s %9s %9s %6s | %8s %8s %6s | %9s\n' case quads fnights 'xml MB' \
  'prog s' 'cpu s' 'zip-6 s' ratio 'out MB' 'zip MB' ratio 'peak MB'
one() {
  local name=$1 quads=$2 fortnights=$3
  rm -rf "$work/x" "$work/re.zip" "$work/out.pptx"
  "$BENCH_DECK" "${BENCH_TEMPLATE:-example/modelo.pptx}" "$work/out.pptx" "$quads" "$fortnights" \
    >"$work/bench.txt"
  local prog_ms cpu_ms peak_kb
  prog_ms=$(sed -n 's/^assembly ms //p' "$work/bench.txt")
  cpu_ms=$(sed -n 's/^assembly cpu ms //p' "$work/bench.txt")
  peak_kb=$(sed -n 's/^peak memory KB //p' "$work/bench.txt")
  local out_bytes xml_mb=- zip_s=- zip_ratio=- zip_mb=- size_ratio=-
  out_bytes=$(stat -c %s "$work/out.pptx")
  if [ "${BENCH_ZIP:-1}" != 0 ]; then
    mkdir "$work/x" && (cd "$work/x" && unzip -q "$work/out.pptx")
    local xml_bytes zip_bytes start end zip_ms
    xml_bytes=$(du -sb "$work/x" | cut -f1)
    sync
    start=$(date +%s%N)
    (cd "$work/x" && zip -6 -r -q "$work/re.zip" .)
    end=$(date +%s%N)
    zip_ms=$(((end - start) / 1000000))
    zip_bytes=$(stat -c %s "$work/re.zip")
    xml_mb=$(mb "$xml_bytes")
    zip_s=$(seconds "$zip_ms")
    zip_ratio=$(ratio "$prog_ms" "$zip_ms")
    zip_mb=$(mb "$zip_bytes")
    size_ratio=$(ratio "$out_bytes" "$zip_bytes")
  fi
  printf '%-8s %6s %6s %8s | %9s %9s %9s %6s | %8s %8s %6s | %9s\n' "$name" "$quads" \
    "$fortnights" "$xml_mb" "$(seconds "$prog_ms")" "$(seconds "$cpu_ms")" "$zip_s" "$zip_ratio" \
    "$(mb "$out_bytes")" "$zip_mb" "$size_ratio" "$(mb $((peak_kb * 1024)))"
  if [ -n "${BENCH_KEEP:-}" ]; then
    mkdir -p "$BENCH_KEEP" && cp "$work/out.pptx" "$BENCH_KEEP/$name-$fortnights.pptx"
  fi
}
for preset in "${@:-large typical}"; do
  for p in $preset; do
    case "$p" in
      large) one large 600 104 ;;
      typical) one typical 240 26 ;;
      long) for n in 1000 2000 5000; do one long 240 "$n"; done ;;
      all) one large 600 104; one typical 240 26; for n in 1000 2000 5000; do one long 240 "$n"; done ;;
      *) echo "unknown case: $p" >&2; exit 2 ;;
    esac
  done
done
echo "cores: $(nproc)"

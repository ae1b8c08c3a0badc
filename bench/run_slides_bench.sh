#!/usr/bin/env bash
# Time per slide as the slide count grows: bench_deck over the example template with 24
# quadrants and 1-day periods, for each slide count given (default 2,000, 16,000 and 32,000).
# With BENCH_BEFORE naming another bench_deck executable (a build of an earlier version), each
# count runs with both, one after the other, so that both see the same machine. BENCH_DECK names
# the bench_deck executable to run as "now" instead of building this one (bench/compare.sh).
#
#   bash bench/run_slides_bench.sh [SLIDES]...
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${BENCH_DECK:-}" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j 2 --target bench_deck >/dev/null
  BENCH_DECK=./build/bench_deck
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-7s %8s | %10s %12s %9s\n' build slides 'seconds' 'ms / slide' 'peak MB'
one() {
  local label=$1 exe=$2 periods=$3
  "$exe" example/modelo.pptx "$work/out.pptx" 24 "$periods" 1 >"$work/bench.txt"
  local ms kb slides
  ms=$(sed -n 's/^assembly ms //p' "$work/bench.txt")
  kb=$(sed -n 's/^peak memory KB //p' "$work/bench.txt")
  slides=$(sed -n 's/.*, slides \([0-9]*\),.*/\1/p' "$work/bench.txt")
  awk -v l="$label" -v s="$slides" -v ms="$ms" -v kb="$kb" \
    'BEGIN { printf "%-7s %8d | %10.1f %12.3f %9.1f\n", l, s, ms / 1000, ms / s, kb / 1024 }'
}
for slides in "${@:-2000 16000 32000}"; do
  periods=$((slides - 2))
  [ -z "${BENCH_BEFORE:-}" ] || one before "$BENCH_BEFORE" "$periods"
  one now "$BENCH_DECK" "$periods"
done

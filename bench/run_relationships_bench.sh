#!/usr/bin/env bash
# Time of copies of a fortnight slide with many relationships: the example template with 20,000
# and 40,000 more pictures related from slide 2 (bench/make_many_relationships.py), 50 fortnights
# of 24 quadrants through bench_deck. With BENCH_BEFORE naming another bench_deck executable (a
# build of an earlier version), each count runs with both, one after the other.
#
#   bash bench/run_relationships_bench.sh [COUNT]...
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build -j 2 --target bench_deck >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-7s %14s | %10s %9s\n' build relationships seconds 'peak MB'
one() {
  local label=$1 exe=$2 count=$3
  "$exe" "$work/many-$count.pptx" "$work/out.pptx" 24 10 >"$work/bench.txt"
  awk -v l="$label" -v n="$count" -v ms="$(sed -n 's/^assembly ms //p' "$work/bench.txt")" \
    -v kb="$(sed -n 's/^peak memory KB //p' "$work/bench.txt")" \
    'BEGIN { printf "%-7s %14d | %10.1f %9.1f\n", l, n, ms / 1000, kb / 1024 }'
}
for count in "${@:-20000 40000}"; do
  /usr/bin/python3 bench/make_many_relationships.py example/modelo.pptx "$work/many-$count.pptx" \
    "$count"
  [ -z "${BENCH_BEFORE:-}" ] || one before "$BENCH_BEFORE" "$count"
  one now ./build/bench_deck "$count"
done

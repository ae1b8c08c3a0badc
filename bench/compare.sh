#!/usr/bin/env bash
# This working tree against an earlier revision, on the same machine and the same inputs: the
# bench_deck of each build runs the `typical` and `large` cases of run_deck_bench.sh (without its
# `zip -6`) and the 2,000-slide calendar of run_slides_bench.sh, ROUNDS times each (9 unless
# given), the two builds in turn and their order swapped from one round to the next, so that
# both see the machine's load alike. Prints for each case the median wall time of each build with
# its spread (min-max), their CPU time (all threads) and peak memory, and the ratio now / REV of
# the median wall times (under 1.00: faster now), beside the median of the rounds' own ratios.
#
#   bash bench/compare.sh REV [typical|large|calendar]...   (default: all three)
#
# REV (a commit, a branch, a tag) is taken from git with `git archive` into a folder of its own
# under BENCH_REVS (/tmp/quinzenas-revs unless given), named by the commit, and its bench_deck
# built there once, RelWithDebInfo with warnings as errors as the default preset builds; a later
# call with the same commit takes that build again. The working tree's bench_deck is built in
# build/ (the default preset's folder).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
  echo "usage: bash bench/compare.sh REV [typical|large|calendar]..." >&2
  exit 2
fi
rev=$1
shift
if [ $# -gt 0 ]; then cases=("$@"); else cases=(typical large calendar); fi
for c in "${cases[@]}"; do
  case "$c" in
    typical | large | calendar) ;;
    *) echo "unknown case: $c" >&2; exit 2 ;;
  esac
done
rounds=${ROUNDS:-9}

sha=$(git rev-parse --verify "$rev^{commit}")
rev_dir=${BENCH_REVS:-/tmp/quinzenas-revs}/$sha
if [ ! -x "$rev_dir/build/bench_deck" ]; then
  echo "building bench_deck of $rev ($sha) in $rev_dir" >&2
  rm -rf "$rev_dir"
  mkdir -p "$rev_dir/src"
  git archive "$sha" | tar -x -C "$rev_dir/src"
  cmake -S "$rev_dir/src" -B "$rev_dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUINZENAS_WERROR=ON -DQUINZENAS_TESTS=OFF >/dev/null
  cmake --build "$rev_dir/build" -j 2 --target bench_deck >/dev/null
fi
[ -f build/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build build -j 2 --target bench_deck >/dev/null
declare -A exe=([rev]="$rev_dir/build/bench_deck" [now]="$PWD/build/bench_deck")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of a case with one build: "<wall s> <cpu s> <peak MB>" (cpu "-" for the calendar).
measure() {
  local c=$1 deck=$2
  if [ "$c" = calendar ]; then
    BENCH_DECK=$deck bash bench/run_slides_bench.sh 2000 |
      awk '$1 == "now" { printf "%.4f - %s\n", $5 * $2 / 1000, $6 }'
  else
    BENCH_DECK=$deck BENCH_ZIP=0 bash bench/run_deck_bench.sh "$c" |
      awk -v c="$c" '$1 == c { print $6, $7, $15 }'
  fi
}

for c in "${cases[@]}"; do
  for who in rev now; do measure "$c" "${exe[$who]}" >/dev/null; done  # warm-up, not counted
done
for ((r = 1; r <= rounds; r++)); do
  if ((r % 2)); then order="rev now"; else order="now rev"; fi
  for c in "${cases[@]}"; do
    for who in $order; do measure "$c" "${exe[$who]}" >>"$work/$c.$who"; done
  done
  echo "round $r of $rounds done" >&2
done

# The median of the numbers on standard input.
median_of() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
    else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# median FILE COLUMN
median() { awk -v k="$2" '$k != "-" { print $k }' "$1" | median_of; }
spread() { sort -g -k1,1 "$1" | awk 'NR == 1 { lo = $1 } END { printf "%.3f-%.3f", lo, $1 }'; }

echo "REV = $rev ($sha), now = the working tree; $rounds rounds; cores: $(nproc)," \
  "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-9s | %8s %13s %8s %8s | %8s %13s %8s %8s | %6s %7s\n' case 'REV s' 'REV min-max' \
  'cpu s' 'peak MB' 'now s' 'now min-max' 'cpu s' 'peak MB' ratio paired
for c in "${cases[@]}"; do
  rev_s=$(median "$work/$c.rev" 1)
  now_s=$(median "$work/$c.now" 1)
  paired=$(paste -d' ' "$work/$c.now" "$work/$c.rev" | awk '{ printf "%.4f\n", $1 / $4 }' |
    median_of)
  printf '%-9s | %8.3f %13s %8s %8s | %8.3f %13s %8s %8s | %6.2f %7.2f\n' "$c" "$rev_s" \
    "$(spread "$work/$c.rev")" "$(median "$work/$c.rev" 2)" "$(median "$work/$c.rev" 3)" \
    "$now_s" "$(spread "$work/$c.now")" "$(median "$work/$c.now" 2)" \
    "$(median "$work/$c.now" 3)" "$(awk -v a="$now_s" -v b="$rev_s" 'BEGIN { print a / b }')" \
    "$paired"
done

#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan, UBSan) into build-fuzz/ and runs each.
#
#   bash scripts/fuzz.sh [SECONDS]   each target for SECONDS (default 60) from the seeds of
#                                    fuzz/corpus and fuzz/regressions; fails if any target fails
#   bash scripts/fuzz.sh --long N    a long campaign of N seconds per target; the grown corpus is
#                                    kept in build-fuzz/corpus/<target> and reused by the next one
#
# A crash, sanitizer report, timeout (10 s) or memory overrun (2 GB) is saved under
# build-fuzz/artifacts/<target>/, the log of each run under build-fuzz/logs/, and the script
# exits with status 1. Reproduce one with: build-fuzz/fuzz_<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

long=0
seconds=60
case "${1:-}" in
  --long)
    long=1
    seconds=${2:?"--long precisa do numero de segundos por alvo"}
    ;;
  "") ;;
  *) seconds=$1 ;;
esac
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "segundos invalidos: $seconds" >&2; exit 2; }

# clang-14 with its sanitizer and libFuzzer runtimes (libclang-rt-14-dev), and what the build needs.
bash scripts/install-deps.sh fuzz

# The fuzz preset of CMakePresets.json builds the fuzz_<target> of each target into build-fuzz.
build="build-fuzz"
targets=(colours workbook deck)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# Largest input per target: room above the largest seed for the mutations to grow.
declare -A max_len=([colours]=4096 [workbook]=65536 [deck]=98304)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

mkdir -p "$build/logs"
failed=()
summary=()
for t in "${targets[@]}"; do
  if [ "$long" = 1 ]; then
    corpus="$build/corpus/$t"
  else
    corpus="$build/corpus-run/$t"
    rm -rf "$corpus"
  fi
  artifacts="$build/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  seeds=(fuzz/corpus/"$t")
  [ -d fuzz/regressions/"$t" ] && seeds+=(fuzz/regressions/"$t")
  log="$build/logs/$t.log"
  echo "== fuzz_$t: ${seconds} s (log: $log)"
  status=0
  "$build/fuzz_$t" "$corpus" "${seeds[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$t]}" \
    -dict="fuzz/dict/$t.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
    >"$log" 2>&1 || status=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  units=$(find "$corpus" -type f | wc -l)
  if [ "$status" -ne 0 ]; then
    failed+=("$t")
    summary+=("fuzz_$t: FALHOU (status $status) apos ${execs:-?} execucoes; veja $log e $artifacts/")
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error:|artifact_prefix|Test unit written)' "$log" | head -20 || true
  else
    summary+=("fuzz_$t: ${execs:-?} execucoes em ${seconds} s sem falhas; corpus de $units entradas")
  fi
  [ "$long" = 1 ] || rm -rf "$corpus"
done

echo
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Alvos com falhas: ${failed[*]}" >&2
  exit 1
fi

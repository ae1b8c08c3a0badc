#!/usr/bin/env bash
# Installs what the tests need, builds everything with warnings as errors and runs every test.
# With --sanitize, the build goes to build-sanitize with AddressSanitizer and UBSan.
# With --tsan, the build goes to build-tsan with ThreadSanitizer, and only the tests that run the
# save's workers run: whole runs, the zip and deflate tests, the deck's assembly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
build=build
flags=(-DQUINZENAS_WERROR=ON -DQUINZENAS_TESTS=ON)
select=()
case "${1:-}" in
  --sanitize)
    build=build-sanitize
    flags+=(-DQUINZENAS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
    ;;
  --tsan)
    build=build-tsan
    flags+=(-DQUINZENAS_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
    suites='DeckRun|DriverRun|PlatformRun|HostileInputs|FuzzRegressions|DeflatedEntries|DeflatePart'
    suites+='|DeflatePool|AssembleDeck|Presentation'
    select=(-R "^($suites)\\.")
    # Any report fails the run: the program's own reports show in the tests' standard error.
    export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
    ;;
esac
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" "${select[@]}"

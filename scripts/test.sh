#!/usr/bin/env bash
# Installs what the tests need, builds everything with warnings as errors and runs every test.
# With --sanitize, the build goes to build-sanitize with AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
build=build
flags=(-DQUINZENAS_WERROR=ON -DQUINZENAS_TESTS=ON)
if [ "${1:-}" = --sanitize ]; then
  build=build-sanitize
  flags+=(-DQUINZENAS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)"

#!/usr/bin/env bash
# Installs what the tests need, builds everything with warnings as errors and runs every test.
#   --sanitize    the build goes to build-sanitize with AddressSanitizer and UBSan
#   --no-install  for a machine set up already: no apt-get
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
flags=(-DQUINZENAS_WERROR=ON -DQUINZENAS_TESTS=ON)
install=yes
for arg in "$@"; do
  case "$arg" in
    --sanitize)
      build=build-sanitize
      flags+=(-DQUINZENAS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
      ;;
    --no-install) install=no ;;
    *) echo "test.sh: opcao desconhecida: $arg" >&2; exit 2 ;;
  esac
done
[ "$install" = no ] || bash scripts/install-deps.sh test
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)"

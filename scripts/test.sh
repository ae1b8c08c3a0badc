#!/usr/bin/env bash
# Installs what the tests need, builds everything with warnings as errors and runs every test,
# through the presets of CMakePresets.json:
#   (none)        the default preset: build/
#   --sanitize    the sanitize preset: build-sanitize/, with AddressSanitizer and UBSan
#   --tsan        the tsan preset: build-tsan/, with ThreadSanitizer, and only the tests labelled
#                 "threads" where CMakeLists.txt declares them (the ones that run the save's worker
#                 threads); any report fails the run
#   --no-install  for a machine set up already: no apt-get
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
install=yes
for arg in "$@"; do
  case "$arg" in
    --sanitize) preset=sanitize ;;
    --tsan) preset=tsan ;;
    --no-install) install=no ;;
    *) echo "test.sh: opcao desconhecida: $arg" >&2; exit 2 ;;
  esac
done
[ "$install" = no ] || bash scripts/install-deps.sh test
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"

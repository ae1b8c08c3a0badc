#!/usr/bin/env bash
# Installs what the tests need, builds everything with warnings as errors and runs every test.
#   --sanitize    the build goes to build-sanitize with AddressSanitizer and UBSan
#   --tsan        the build goes to build-tsan with ThreadSanitizer, and only the tests that run
#                 the save's worker threads run: every whole run, the deflate and zip tests, the
#                 presentation's and the deck assembly's
#   --no-install  for a machine set up already: no apt-get
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
flags=(-DQUINZENAS_WERROR=ON -DQUINZENAS_TESTS=ON)
install=yes
select=()
for arg in "$@"; do
  case "$arg" in
    --sanitize)
      build=build-sanitize
      flags+=(-DQUINZENAS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
      ;;
    --tsan)
      build=build-tsan
      flags+=(-DQUINZENAS_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
      suites='DeckRun|Diagnostics|DriverRun|HostileInputs|PlatformRun|RealTemplateRun'
      suites+='|DeflatedEntries|DeflatePart|DeflatePool|AssembleDeck|Presentation|FuzzRegressions'
      select=(-R "^([A-Za-z]+/)?($suites)\.")
      # Any report fails the run: the program's own reports show in the tests' standard error.
      export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
      ;;
    --no-install) install=no ;;
    *) echo "test.sh: opcao desconhecida: $arg" >&2; exit 2 ;;
  esac
done
[ "$install" = no ] || bash scripts/install-deps.sh test
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" "${select[@]}"

#!/usr/bin/env bash
# Installs what the build needs, builds the program and runs it on a copy of the example folder,
# or of the folder given (example/outra-obra).
set -euo pipefail
cd "$(dirname "$0")/.."
inputs="${1:-example}"
bash scripts/install-deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target quinzenas
run=build/example-run
rm -rf "$run" && mkdir -p "$run"
cp "$inputs"/cores.json "$inputs"/*.xlsx "$inputs"/*.pptx "$run"/
cp build/quinzenas "$run"/
status=0
"$run"/quinzenas </dev/null || status=$?
echo
echo "Pasta usada: $(cd "$run" && pwd)"
exit $status

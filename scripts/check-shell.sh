#!/usr/bin/env bash
# Fails when shellcheck finds anything, at every level down to style, in a shell script of the
# project: every *.sh the repository holds (scripts/, bench/, tests/fixtures/) and .ci/run.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.sh' .ci/run)
shellcheck --external-sources "${files[@]}"
echo "shellcheck: ${#files[@]} scripts, nothing found"

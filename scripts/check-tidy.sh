#!/usr/bin/env bash
# Fails when clang-tidy finds anything in a source file of src/ (and in the headers of src/ they
# include) with the checks .clang-tidy chooses. It reads the compile commands of the default build
# (build/compile_commands.json), configured here when missing; the files are checked a few at a
# time, one per core, and the findings of a file are shown together.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/compile_commands.json ] || cmake --preset default >/dev/null
mapfile -t files < <(git ls-files 'src/*.cpp')
status=0
# The quoted command is expanded by the shell xargs starts, once per file.
# shellcheck disable=SC2016
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -I{} sh -c \
  'out=$(clang-tidy-14 -p build --quiet "$1" 2>&1) || { printf "%s\n\n" "$out"; exit 1; }' \
  check-tidy {} || status=$?
if [ "$status" -ne 0 ]; then
  echo "clang-tidy: findings above (the checks are chosen in .clang-tidy)" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} files of src/, nothing found"

#!/usr/bin/env bash
# Checks the resources of a built quinzenas.exe (by default build-windows/quinzenas.exe): the
# version shown in the file's properties (product name, a description, the version of project()
# in CMakeLists.txt), the application manifest (runs as the invoking user, never elevated; long
# paths allowed) and the icon (src/windows/quinzenas.ico, all of its sizes). Reads them back with the cross toolchain's windres; fails when one is
# missing or different.
set -euo pipefail
cd "$(dirname "$0")/../.."
exe=${1:-build-windows/quinzenas.exe}

version=$(sed -n 's/^project(quinzenas VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "CMakeLists.txt: project() has no VERSION" >&2; exit 1; }
IFS=. read -r major minor patch <<<"$version"

# windres reads the .rsrc section of the executable back as a resource script.
dump=$(x86_64-w64-mingw32-windres -J coff -O rc -i "$exe" 2>&1) || {
  echo "$exe: resources unreadable: $dump" >&2
  exit 1
}
failed=0
expect() {  # description, fixed string that must appear in the dump
  if ! grep -qF -- "$2" <<<"$dump"; then
    echo "$exe: $1 missing (expected: $2)" >&2
    failed=1
  fi
}
expect "version resource" "1 VERSIONINFO"
expect "numeric file version" "FILEVERSION $major, $minor, $patch, 0"
expect "product name" 'VALUE "ProductName", "quinzenas"'
expect "product version" "VALUE \"ProductVersion\", \"$version\""
expect "file version" "VALUE \"FileVersion\", \"$version\""
if ! grep -qE '^ *VALUE "FileDescription", "[ -~]+"$' <<<"$dump"; then
  echo "$exe: description missing or not plain ASCII" >&2
  failed=1
fi
expect "application manifest" "1 24 /* RT_MANIFEST */"
expect "execution level asInvoker" 'requestedExecutionLevel level=""asInvoker""'
expect "long path awareness" '>true</longPathAware>'
expect "icon group" "1 14 /* RT_GROUP_ICON */"
icons=$(python3 -c 'import struct,sys; print(struct.unpack("<H", open(sys.argv[1], "rb").read()[4:6])[0])' \
  src/windows/quinzenas.ico)
if [ "$(grep -c 'RT_ICON \*/' <<<"$dump")" -ne "$icons" ]; then
  echo "$exe: the icon does not carry the $icons sizes of src/windows/quinzenas.ico" >&2
  failed=1
fi
if grep -qE 'requireAdministrator|highestAvailable' <<<"$dump"; then
  echo "$exe: the manifest asks for elevation" >&2
  failed=1
fi
[ "$failed" -eq 0 ] || exit 1
echo "$exe: version $version, description, manifest and icon present"

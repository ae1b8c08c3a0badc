#!/usr/bin/env bash
# Builds the Windows program (scripts/build-windows.sh), checks its resources (version and
# manifest) and runs every whole-run test against it under Wine: the Linux test binary of the
# whole runs (built by the default preset in build/, as scripts/test.sh builds it, or in the folder
# that QUINZENAS_LINUX_BUILD names) starts build-windows/quinzenas.exe with wine64 in a Wine prefix
# kept in build-windows/wine-prefix, and build-windows/hold_open.exe (tests/e2e/windows) to hold a
# file open. Installs what it needs with apt-get; quick when everything is there and built.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh build windows

bash scripts/build-windows.sh
# The file's properties (version, description) and the application manifest.
bash scripts/windows/check-resources.sh build-windows/quinzenas.exe

# A Windows helper that holds a file open, as a presentation program holds the deck it shows.
x86_64-w64-mingw32-gcc-win32 -municode -O2 -Wall -Wextra -Werror -static -s \
  tests/e2e/windows/hold_open.c -o build-windows/hold_open.exe

linux_build=${QUINZENAS_LINUX_BUILD:-build}
cmake --preset default -B "$linux_build" >/dev/null
cmake --build "$linux_build" -j "$(nproc)" --target quinzenas_e2e_tests

export QUINZENAS_WINE_EXE=$root/build-windows/quinzenas.exe
export QUINZENAS_WINE_HOLDER=$root/build-windows/hold_open.exe
export QUINZENAS_WINE=/usr/lib/wine/wine64
export WINEPREFIX=$root/build-windows/wine-prefix
export WINEDEBUG=-all
# Wine's server is kept running for all the runs: left to itself it ends a few seconds after its
# last client, and a run that starts just then loses it ("recvmsg: Connection reset by peer",
# no output at all). It is ended (and saves the prefix's registry) with the tests. When a server
# of this prefix is running already, that one serves, as it would have anyway.
mkdir -p "$WINEPREFIX"
trap '/usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true' EXIT
/usr/lib/wine/wineserver64 -p || true
# The prefix is made once; Wine's .NET and HTML engines are not wanted (nor downloaded).
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  WINEDLLOVERRIDES="mscoree,mshtml=" "$QUINZENAS_WINE" wineboot --init >/dev/null 2>&1
fi

# Every whole-run test, against the .exe.
"$linux_build"/quinzenas_e2e_tests

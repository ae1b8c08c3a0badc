#!/usr/bin/env bash
# Builds build-windows/quinzenas.exe for 64-bit Windows with Debian's mingw-w64 cross compiler:
# one self-contained executable (libxml2, libzip, zlib and the C/C++ runtimes linked statically;
# it needs only DLLs that every Windows has). Installs what it needs with apt-get; the libraries
# are built once into build-windows/deps by scripts/windows/build-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh windows
bash scripts/windows/build-deps.sh

out=$(pwd)/build-windows
# The windows preset of CMakePresets.json: optimised as the Linux build is (-O2), without
# debugging symbols (-s), configured in build-windows/app, the .exe in build-windows.
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

# Only system DLLs may remain.
dlls=$(x86_64-w64-mingw32-objdump -p "$out/quinzenas.exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
for dll in $dlls; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | advapi32.dll | ws2_32.dll | user32.dll) ;;
    *)
      echo "quinzenas.exe depende de $dll, que nao vem com o Windows" >&2
      exit 1
      ;;
  esac
done
echo "Gerado: $out/quinzenas.exe (DLLs: ${dlls//$'\n'/ })"

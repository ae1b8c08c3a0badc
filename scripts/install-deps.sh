#!/usr/bin/env bash
# Installs the Debian packages that the named kinds of work need (default: build):
#   build    the Linux build
#   test     the tests (GoogleTest, LibreOffice Impress to open our decks, PDF tools,
#            clang-format for the layout check)
#   windows  the Windows cross build and its tests under Wine
#   fuzz     clang with its sanitizer and libFuzzer runtimes
# Quick when everything is already present.
set -euo pipefail
packages=(g++ cmake make pkgconf libxml2-dev libzip-dev libdeflate-dev nlohmann-json3-dev)
for kind in "${@:-build}"; do
  case "$kind" in
    build) ;;
    test) packages+=(libgtest-dev libreoffice-impress poppler-utils python3-openpyxl clang-format) ;;
    windows)
      packages+=(libgtest-dev wine64 g++-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev xz-utils
        autoconf automake libtool)
      ;;
    fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
    *) echo "install-deps.sh: tipo desconhecido: $kind" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

#!/usr/bin/env bash
# Installs the Debian packages the build needs ("build") or the build and the tests need ("test").
# Quick when everything is already present.
set -euo pipefail
kind=${1:-build}
packages=(g++ cmake make pkgconf libxml2-dev libzip-dev nlohmann-json3-dev)
if [ "$kind" = test ]; then
  packages+=(libgtest-dev libreoffice-impress poppler-utils)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

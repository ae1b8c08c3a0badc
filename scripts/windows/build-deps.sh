#!/usr/bin/env bash
# Builds the libraries of the Windows program for 64-bit Windows, statically, into
# build-windows/deps: libxml2, libzip and libdeflate from Debian's own source packages of the
# versions this system uses (fetched with apt-get source from the Debian archive this machine is
# set up with),
# zlib from Debian's libz-mingw-w64-dev, and the nlohmann/json headers of nlohmann-json3-dev.
# Nothing is downloaded from anywhere else. Quick when the same versions are already built.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

# The exact Debian source versions (libxml2 2.9.14+dfsg-1.3~deb12u6, libzip 1.7.3-1+b1 and
# libdeflate 1.14-1 are the binary packages of bookworm that the Linux build links).
LIBXML2_VERSION=2.9.14+dfsg-1.3~deb12u6
LIBZIP_VERSION=1.7.3-1
LIBDEFLATE_VERSION=1.14-1
HOST=x86_64-w64-mingw32
CC_WIN=$HOST-gcc-win32

out=$root/build-windows
deps=$out/deps
src=$out/deps-src
nlohmann_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev 2>/dev/null || true)
recipe=$(cat scripts/windows/build-deps.sh cmake/mingw-w64.cmake | sha256sum | cut -c1-16)
stamp_text="libxml2=$LIBXML2_VERSION libzip=$LIBZIP_VERSION libdeflate=$LIBDEFLATE_VERSION"
stamp_text+=" json=$nlohmann_version recipe=$recipe"
if [ -f "$deps/.built" ] && [ "$(cat "$deps/.built")" = "$stamp_text" ]; then
  echo "Windows libraries already built in $deps"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

# Say so when the Linux build links other versions than the pinned ones.
for pair in "libxml2-dev:$LIBXML2_VERSION" "libzip-dev:$LIBZIP_VERSION" \
  "libdeflate-dev:$LIBDEFLATE_VERSION"; do
  installed=$(dpkg-query -W -f='${source:Version}' "${pair%%:*}" 2>/dev/null || true)
  if [ -n "$installed" ] && [ "$installed" != "${pair#*:}" ]; then
    echo "note: ${pair%%:*} here comes from source version $installed;" \
      "the Windows build uses ${pair#*:}" >&2
  fi
done

# A deb-src entry for each Debian archive the machine already uses for binary packages.
have_sources() {
  apt-cache showsrc libxml2 2>/dev/null | grep -x "Version: $LIBXML2_VERSION" >/dev/null &&
    apt-cache showsrc libzip 2>/dev/null | grep -x "Version: $LIBZIP_VERSION" >/dev/null &&
    apt-cache showsrc libdeflate 2>/dev/null | grep -x "Version: $LIBDEFLATE_VERSION" >/dev/null
}
if ! have_sources; then
  # deb822 stanzas and one-line entries alike, for the Debian archives only.
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    if [ ! -f "$f" ] || [ "$(basename "$f")" = quinzenas-deb-src.sources ]; then continue; fi
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*:\/\/[^\/\n]*debian\.org\// {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  $sudo install -m 0644 "$tmp" /etc/apt/sources.list.d/quinzenas-deb-src.sources
  : >"$tmp"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [ ! -f "$f" ] || [ "$(basename "$f")" = quinzenas-deb-src.list ]; then continue; fi
    sed -n -E 's#^deb([[:space:]].*://[^/[:space:]]*debian\.org/.*)$#deb-src\1#p' "$f" >>"$tmp"
  done
  $sudo install -m 0644 "$tmp" /etc/apt/sources.list.d/quinzenas-deb-src.list
  rm -f "$tmp"
  $sudo apt-get update -qq
  if ! have_sources; then
    echo "Debian source packages libxml2 $LIBXML2_VERSION, libzip $LIBZIP_VERSION and" \
      "libdeflate $LIBDEFLATE_VERSION not found" \
      "through the deb-src entries added beside /etc/apt/sources.list*" >&2
    exit 1
  fi
fi

rm -rf "$deps" "$src"
mkdir -p "$deps" "$src"
# Unpacked as root, apt's sandbox user cannot write here: let it.
chmod 0777 "$src"
(cd "$src" && apt-get source -qq "libxml2=$LIBXML2_VERSION" "libzip=$LIBZIP_VERSION" \
  "libdeflate=$LIBDEFLATE_VERSION" >/dev/null)
jobs=$(nproc)

# libxml2: autotools, static only, no network, no Python, no compression codecs but zlib.
xml_src=$(find "$src" -maxdepth 1 -type d -name 'libxml2-*' | head -n 1)
# As Debian's own build does (its patches touch Makefile.am), the build system is regenerated.
(cd "$xml_src" && autoreconf -fi >/dev/null 2>&1)
mkdir -p "$src/libxml2-build"
(
  cd "$src/libxml2-build"
  "$xml_src/configure" --quiet --host=$HOST CC=$CC_WIN CFLAGS="-O2 -w" --prefix="$deps" \
    --disable-shared --enable-static --without-python --without-lzma --without-http \
    --without-ftp --without-threads --without-modules --without-iconv --without-icu \
    --without-readline --without-history >/dev/null
  make -j"$jobs" libxml2.la >/dev/null
  make install-libLTLIBRARIES install-pkgconfigDATA >/dev/null
  make -C include install >/dev/null
)

# libzip: CMake, static only, deflate through zlib, no encryption, bzip2 or lzma, no tools.
zip_src=$(find "$src" -maxdepth 1 -type d -name 'libzip-*' | head -n 1)
cmake -S "$zip_src" -B "$src/libzip-build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=-w -DCMAKE_INSTALL_PREFIX="$deps" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
  -DZLIB_INCLUDE_DIR=/usr/$HOST/include -DZLIB_LIBRARY=/usr/$HOST/lib/libz.a -Wno-dev >/dev/null
cmake --build "$src/libzip-build" -j "$jobs" >/dev/null
cmake --install "$src/libzip-build" >/dev/null

# libdeflate: its own Makefile, the static library only, with a pkg-config file for CMake.
deflate_src=$(find "$src" -maxdepth 1 -type d -name 'libdeflate-*' | head -n 1)
make -C "$deflate_src" -j"$jobs" CC=$CC_WIN AR=$HOST-ar CFLAGS=-w libdeflatestatic.lib >/dev/null
mkdir -p "$deps/lib/pkgconfig" "$deps/include"
cp "$deflate_src/libdeflatestatic.lib" "$deps/lib/libdeflate.a"
cp "$deflate_src/libdeflate.h" "$deps/include/"
cat >"$deps/lib/pkgconfig/libdeflate.pc" <<EOF
prefix=$deps
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: libdeflate
Description: Fast implementation of DEFLATE, zlib, and gzip
Version: ${LIBDEFLATE_VERSION%-*}
Libs: -L\${libdir} -ldeflate
Cflags: -I\${includedir}
EOF

# nlohmann/json is header-only: the host package's headers and CMake package files.
mkdir -p "$deps/include" "$deps/share/cmake"
cp -r /usr/include/nlohmann "$deps/include/"
cp -r /usr/share/cmake/nlohmann_json "$deps/share/cmake/"

echo "$stamp_text" >"$deps/.built"
echo "Windows libraries built in $deps"

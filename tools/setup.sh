#!/usr/bin/env bash
# Prepares a Debian 12 machine (as root) for building and testing Platewell:
# installs the toolchains and tools from Debian's packages, and cross-builds the
# image and colour libraries for MinGW-w64 from Debian's own source packages into
# a cache outside the source tree. A second run with nothing to do changes nothing.
set -euo pipefail

CACHE=${PLATEWELL_CACHE:-/var/cache/platewell}
MINGW=$CACHE/mingw
SRC=$CACHE/src
LOG=$CACHE/logs
HOST=x86_64-w64-mingw32
JOBS=$(nproc)

say() { printf '[setup] %s\n' "$*"; }

PACKAGES=(
  g++-mingw-w64-x86-64-posix wine wine64 xvfb cmake ninja-build nasm dpkg-dev
  libz-mingw-w64-dev googletest libbenchmark-dev
  libjpeg62-turbo-dev liblcms2-dev libtiff-dev libpng-dev libgif-dev zlib1g-dev
  libtiff-tools libjpeg-turbo-progs ghostscript libimage-exiftool-perl giflib-tools imagemagick
  fonts-wine python3 x11-utils xauth make autoconf automake libtool pkg-config locales
  cups printer-driver-cups-pdf poppler-utils libcups2
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    say "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    say "packages present"
  fi
}

# True when apt already has a deb-src entry enabled, in either source format.
have_deb_src() {
  grep -hsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | grep -q . && return 0
  grep -hsiE '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/*.sources | grep -q . && return 0
  return 1
}

# Prints one deb822 stanza as a deb-src stanza when it is an enabled "deb" entry.
emit_src_stanza() {
  local stanza=$1
  [ -n "$stanza" ] || return 0
  grep -qiE '^Enabled:[[:space:]]*no' <<<"$stanza" && return 0
  grep -qE '^Types:(.*[[:space:]])?deb([[:space:]]|$)' <<<"$stanza" || return 0
  sed -E 's/^Types:.*/Types: deb-src/' <<<"$stanza"
  echo
}

# Derives deb-src entries from the machine's own binary entries.
enable_deb_src() {
  have_deb_src && return 0
  local out=/etc/apt/sources.list.d/platewell-src.sources
  say "enabling source index in $out"
  : > "$out.tmp"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # One-line form: "deb [options] uri suite components..."
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >> "${out%.sources}.list.tmp" || true
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$f" = "$out" ] && continue
    # deb822 form: copy every enabled stanza whose Types holds "deb", as deb-src.
    local stanza="" line
    while IFS= read -r line || [ -n "$line" ]; do
      if [ -z "${line//[[:space:]]/}" ]; then emit_src_stanza "$stanza" >> "$out.tmp"; stanza=""; continue; fi
      case "$line" in '#'*) continue;; esac
      stanza+="$line"$'\n'
    done < "$f"
    emit_src_stanza "$stanza" >> "$out.tmp"
  done
  if [ -s "${out%.sources}.list.tmp" ]; then mv "${out%.sources}.list.tmp" "${out%.sources}.list"; else rm -f "${out%.sources}.list.tmp"; fi
  if [ -s "$out.tmp" ]; then mv "$out.tmp" "$out"; else rm -f "$out.tmp"; fi
  apt-get update -qq
}

# Candidate versions of a source package, newest first.
source_versions() {
  apt-cache showsrc "$1" 2>/dev/null | awk -v p="$1" '/^Package:/{ok=($2==p)} ok&&/^Version:/{print $2}' | sort -u -r -V
}

# Downloads and unpacks the newest source version that the archive still holds.
# Prints the version fetched; the tree is $SRC/<pkg>-<version>/tree.
fetch_source() {
  local pkg=$1 v dir
  for v in $(source_versions "$pkg"); do
    dir=$SRC/$pkg-$v
    if [ -f "$dir/.unpacked" ]; then echo "$v"; return 0; fi
    # A version the archive refused once is not asked for again.
    if [ -f "$SRC/.unavailable-$pkg-$v" ]; then continue; fi
    rm -rf "$dir"; mkdir -p "$dir"
    if (cd "$dir" && apt-get source -qq --download-only "$pkg=$v" >"$LOG/$pkg-fetch.log" 2>&1); then
      (cd "$dir" && dpkg-source -x ./*.dsc tree >>"$LOG/$pkg-fetch.log" 2>&1)
      touch "$dir/.unpacked"; echo "$v"; return 0
    fi
    say "  $pkg $v is not downloadable, trying an older one" >&2
    rm -rf "$dir"
    touch "$SRC/.unavailable-$pkg-$v"
  done
  echo "no downloadable source version of $pkg" >&2
  return 1
}

TOOLCHAIN_ARGS=(-G Ninja -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=AMD64
  -DCMAKE_C_COMPILER=$HOST-gcc-posix -DCMAKE_CXX_COMPILER=$HOST-g++-posix -DCMAKE_RC_COMPILER=$HOST-windres
  -DCMAKE_FIND_ROOT_PATH=/usr/$HOST -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF)

build_libjpeg_turbo() { # $1 tree, $2 prefix
  cmake -S "$1" -B "$1/_build" "${TOOLCHAIN_ARGS[@]}" -DCMAKE_INSTALL_PREFIX="$2" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DCMAKE_ASM_NASM_COMPILER=nasm
  cmake --build "$1/_build" -j "$JOBS" && cmake --install "$1/_build"
}
build_lcms2() {
  (cd "$1" && ./configure --host=$HOST CC=$HOST-gcc-posix --prefix="$2" --disable-shared --enable-static \
     --without-jpeg --without-tiff --without-zlib && make -j "$JOBS" -C src && make -C src install && make -C include install \
     && mkdir -p "$2/lib/pkgconfig" && cp lcms2.pc "$2/lib/pkgconfig/")
}
build_tiff() {
  cmake -S "$1" -B "$1/_build" "${TOOLCHAIN_ARGS[@]}" -DCMAKE_INSTALL_PREFIX="$2" \
    -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dtiff-opengl=OFF -Dcxx=OFF \
    -Djbig=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlerc=OFF -Dlibdeflate=OFF \
    -Djpeg=ON -Dzlib=ON -DCMAKE_PREFIX_PATH="$MINGW/libjpeg-turbo/prefix" -DJPEG_INCLUDE_DIR="$MINGW/libjpeg-turbo/prefix/include" \
    -DJPEG_LIBRARY="$MINGW/libjpeg-turbo/prefix/lib/libjpeg.a"
  cmake --build "$1/_build" -j "$JOBS" && cmake --install "$1/_build"
}
build_libpng() {
  cmake -S "$1" -B "$1/_build" "${TOOLCHAIN_ARGS[@]}" -DCMAKE_INSTALL_PREFIX="$2" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  cmake --build "$1/_build" -j "$JOBS" && cmake --install "$1/_build"
}
build_giflib() {
  (cd "$1" && make -j "$JOBS" CC=$HOST-gcc-posix AR=$HOST-ar libgif.a \
    && mkdir -p "$2/lib" "$2/include" && cp libgif.a "$2/lib/" && cp gif_lib.h "$2/include/")
}
build_googletest() {
  cmake -S /usr/src/googletest -B "$1/_build" "${TOOLCHAIN_ARGS[@]}" -DCMAKE_INSTALL_PREFIX="$2" -Dgtest_disable_pthreads=OFF
  cmake --build "$1/_build" -j "$JOBS" && cmake --install "$1/_build"
}

# Builds one package once per version: $CACHE/mingw/<name>/ holds prefix/ and a stamp naming the version.
cross_build() {
  local name=$1 srcpkg=$2 builder=$3 version tree
  if [ "$srcpkg" = googletest ]; then
    version=$(dpkg-query -W -f='${Version}' googletest)
  else
    version=$(fetch_source "$srcpkg")
  fi
  local dest=$MINGW/$name
  if [ -f "$dest/.stamp" ] && [ "$(cat "$dest/.stamp")" = "$version" ]; then
    say "$name $version cached"; return 0
  fi
  say "building $name $version for $HOST"
  rm -rf "$dest" "$SRC/$srcpkg-$version/tree/_build"
  mkdir -p "$dest"
  if [ "$srcpkg" = googletest ]; then tree=$SRC/googletest-$version; mkdir -p "$tree"; else tree=$SRC/$srcpkg-$version/tree; fi
  if ! "$builder" "$tree" "$dest/prefix" >"$LOG/$name-build.log" 2>&1; then
    echo "building $name failed; see $LOG/$name-build.log" >&2; tail -30 "$LOG/$name-build.log" >&2; return 1
  fi
  echo "$version" > "$dest/.stamp"
  say "built $name $version"
}

# The Wine tests run with LANG=en_US.UTF-8 (English day names, code pages 1252 and 437);
# without that locale on the host, Wine cannot map non-ASCII file names.
ensure_test_locale() {
  if locale -a 2>/dev/null | grep -qix 'en_US.utf8'; then
    say "locale en_US.UTF-8 present"
  else
    say "generating locale en_US.UTF-8"
    localedef -i en_US -c -f UTF-8 -A /usr/share/locale/locale.alias en_US.UTF-8
  fi
}

main() {
  [ "$(id -u)" = 0 ] || { echo "setup must run as root" >&2; exit 1; }
  install_packages
  ensure_test_locale
  mkdir -p "$MINGW" "$SRC" "$LOG"
  enable_deb_src
  cross_build libjpeg-turbo libjpeg-turbo build_libjpeg_turbo
  cross_build lcms2 lcms2 build_lcms2
  cross_build libpng libpng1.6 build_libpng
  cross_build giflib giflib build_giflib
  cross_build tiff tiff build_tiff
  cross_build googletest googletest build_googletest
  say "done; cache in $CACHE"
}
main "$@"

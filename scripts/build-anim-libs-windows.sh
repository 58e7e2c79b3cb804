#!/usr/bin/env bash
# Builds giflib, libimagequant and libwebp (with its mux, demux and animation
# encoder) for 64-bit Windows with MinGW-w64, as static libraries, from Debian's
# own source packages, once per machine, and prints the folder they are installed
# in. att-tool.exe links them, so that it writes animated GIF and WebP files like
# the Linux one; Debian has no MinGW package of any of them.
#
# The install goes to ~/.cache/att-editor/anim-libs-mingw64-<hash> (or under
# $ATT_QT_CACHE, the cache Qt for Windows uses), where <hash> covers the three
# Debian package versions (those of the machine's -dev packages), the build
# options and the compiler's version; a second run finds it and only prints it.
# The build goes to a scratch folder and installs into a temporary folder that is
# renamed when complete, so a half-finished build is never taken for a finished one.
#
#   bash scripts/build-anim-libs-windows.sh           build if needed, print the prefix
#   bash scripts/build-anim-libs-windows.sh --prefix  print the prefix it would use
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
cache=${ATT_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/att-editor}
cc=x86_64-w64-mingw32-gcc-posix
ar=x86_64-w64-mingw32-ar

# The versions of the machine's own packages, the ones the Linux build links.
declare -A version
for pair in giflib:libgif-dev libimagequant:libimagequant-dev libwebp:libwebp-dev; do
  source=${pair%%:*} binary=${pair#*:}
  v=$(dpkg-query -W -f='${source:Version}' "$binary" 2>/dev/null || true)
  if [ -z "$v" ]; then
    echo "build-anim-libs-windows: $binary is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
  version[$source]=$v
done

cflags=(-O2 -DNDEBUG)
webp_options=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF
  -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF
  -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=ON
)

hash=$(
  {
    for p in giflib libimagequant libwebp; do echo "$p ${version[$p]}"; done
    printf '%s\n' "${cflags[@]}" "${webp_options[@]}"
    $cc -dumpfullversion
    # The recipes below are the options too.
    sed -n '/^# recipes$/,$p' "$0"
  } | sha256sum | cut -c1-12
)
prefix=$cache/anim-libs-mingw64-$hash

if [ "${1:-}" = "--prefix" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "build-anim-libs-windows: $*" >&2; }
mkdir -p "$cache"
# One build at a time per cache: a second caller waits, then finds the install.
exec 9>"$cache/.anim-libs.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# shellcheck source=scripts/debian-source.sh
. "$root/scripts/debian-source.sh"
work=$cache/work-anim-libs-$hash
staging=$prefix.partial
rm -rf "$work" "$staging"
mkdir -p "$work" "$staging/include" "$staging/lib/pkgconfig"

# recipes
# A pkg-config file for a static library of the install.
pc() {
  local name=$1 description=$2 v=$3 libs=$4 requires=${5:-}
  cat >"$staging/lib/pkgconfig/$name.pc" <<PC
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $description (static, MinGW-w64)
Version: $v
Requires: $requires
Libs: -L\${libdir} $libs
Cflags: -I\${includedir}
PC
}

# Compiles the C files into a static library.
static_library() {
  local name=$1 dir=$2
  shift 2
  local objects=() f
  for f in "$@"; do
    $cc "${cflags[@]}" "${extra_cflags[@]}" -c "$dir/$f" -o "$work/obj-$name-${f%.c}.o" >>"$work/$name-build.log" 2>&1 ||
      { log "$name's build failed; see $work/$name-build.log"; tail -20 "$work/$name-build.log" >&2; exit 1; }
    objects+=("$work/obj-$name-${f%.c}.o")
  done
  $ar rcs "$staging/lib/lib$name.a" "${objects[@]}"
}

log "fetching the sources"
gif_src=$(debian_source "$work" giflib "${version[giflib]}")
liq_src=$(debian_source "$work" libimagequant "${version[libimagequant]}")
webp_src=$(debian_source "$work" libwebp "${version[libwebp]}")

log "building giflib ${version[giflib]}"
extra_cflags=(-std=gnu99 -Wno-format-truncation)
static_library gif "$gif_src" dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c \
  openbsd-reallocarray.c quantize.c
cp "$gif_src/gif_lib.h" "$staging/include/"
pc libgif "Loads and saves GIF files" "${version[giflib]%%-*}" -lgif

log "building libimagequant ${version[libimagequant]}"
extra_cflags=(-std=c99 -fno-math-errno -funroll-loops -fomit-frame-pointer)
static_library imagequant "$liq_src" libimagequant.c blur.c mediancut.c mempool.c nearest.c pam.c kmeans.c
cp "$liq_src/libimagequant.h" "$staging/include/"
pc imagequant "Palette quantization" "${version[libimagequant]%%-*}" -limagequant

log "building libwebp ${version[libwebp]}"
cmake -S "$webp_src" -B "$work/webp-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$work/webp-install" "${webp_options[@]}" >"$work/webp-configure.log" 2>&1 ||
  { log "libwebp's configure failed; see $work/webp-configure.log"; tail -20 "$work/webp-configure.log" >&2; exit 1; }
cmake --build "$work/webp-build" >"$work/webp-build.log" 2>&1 ||
  { log "libwebp's build failed; see $work/webp-build.log"; tail -20 "$work/webp-build.log" >&2; exit 1; }
cmake --install "$work/webp-build" >/dev/null
cp -r "$work/webp-install/include/webp" "$staging/include/"
cp "$work/webp-install/lib/libwebp.a" "$work/webp-install/lib/libwebpmux.a" "$work/webp-install/lib/libwebpdemux.a" \
  "$staging/lib/"
webp_version=${version[libwebp]%%-*}
pc libwebp "Library for the WebP graphics format" "$webp_version" -lwebp
pc libwebpmux "Library for manipulating the WebP graphics format container" "$webp_version" -lwebpmux libwebp
pc libwebpdemux "Library for parsing the WebP graphics format container" "$webp_version" -lwebpdemux libwebp

touch "$staging/.complete"
rm -rf "$prefix"
mv "$staging" "$prefix"
rm -rf "$work"
log "installed in $prefix"
echo "$prefix"

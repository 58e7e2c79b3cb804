#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows with MinGW-w64 from Debian's own qt6-base source
# package, once per machine, and prints the folder it is installed in.
#
# The install goes to ~/.cache/att-editor/qt-<version>-mingw64-<hash> (or under
# $ATT_QT_CACHE), where <hash> covers Debian's package version, our patches, the
# configure options and the compiler's version; a second run finds it and only prints it. The build goes to a
# scratch folder and installs into a temporary folder that is renamed when
# complete, so a half-finished build is never taken for a finished one.
#
#   bash scripts/build-qt-windows.sh           build if needed, print the prefix
#   bash scripts/build-qt-windows.sh --prefix  print the prefix it would use
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
patch_dir=$root/cmake/qt-windows-patches
# shellcheck source=scripts/debian-source.sh
. "$root/scripts/debian-source.sh"
toolchain=$root/cmake/mingw-w64-x86_64.cmake
cache=${ATT_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/att-editor}

# The same Qt version as the host's tools: the cross build runs the host's moc,
# rcc and uic, which must match the libraries they generate code for.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
if [ -z "$version" ]; then
  echo "build-qt-windows: qt6-base-dev is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
upstream=${version#*:}
upstream=${upstream%%[+-]*}

# What the editor uses is Core, Gui, Widgets and Test, the windows platform plugin,
# the offscreen one for the tests and the Windows style; everything else is off.
configure_options=(
  -release -shared -nomake tests -nomake examples
  -no-opengl -no-dbus -no-direct2d -no-vulkan -no-icu -no-pkg-config -no-zstd
  -no-libjpeg -no-gif -no-ico -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre
  -qt-doubleconversion
  -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent
  -no-feature-xml -no-feature-tabletevent
)

hash=$(
  {
    echo "$version"
    printf '%s\n' "${configure_options[@]}"
    x86_64-w64-mingw32-g++-posix -dumpfullversion
    cat "$patch_dir"/*.patch
  } | sha256sum | cut -c1-12
)
prefix=$cache/qt-$upstream-mingw64-$hash

if [ "${1:-}" = "--prefix" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "build-qt-windows: $*" >&2; }
mkdir -p "$cache"
# One build at a time per cache: a second caller waits, then finds the install.
exec 9>"$cache/.build.lock"
flock 9
if [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/work-$upstream-$hash
staging=$prefix.partial
# A build stopped part way (the machine's session ended, say) goes on where it
# stopped: its folder is only reused once its configure step has finished.
if [ -f "$work/.configured" ]; then
  log "resuming the build in $work"
else
  rm -rf "$work"
  log "fetching the qt6-base $version source"
  src=$(debian_source "$work" qt6-base "$version") || { log "fetching the qt6-base source failed"; exit 1; }

  for p in "$patch_dir"/*.patch; do
    log "applying $(basename "$p")"
    patch -d "$src" -p1 --forward --batch <"$p" >/dev/null
  done

  log "configuring"
  mkdir -p "$work/build"
  rm -rf "$staging"
  (
    cd "$work/build"
    "$src/configure" -prefix "$staging" -qt-host-path /usr "${configure_options[@]}" -- \
      -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  ) >"$work/configure.log" 2>&1 || { log "configure failed; see $work/configure.log"; tail -40 "$work/configure.log" >&2; exit 1; }
  touch "$work/.configured"
fi

log "building (this takes a while)"
jobs=${ATT_QT_JOBS:-$(nproc)}
cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 || { log "build failed; see $work/build.log"; tail -40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { log "install failed; see $work/install.log"; exit 1; }

# The install prefix is baked into nothing the CMake packages need (they locate
# themselves), so the finished folder can be renamed into place.
[ -f "$staging/lib/cmake/Qt6/qt.toolchain.cmake" ] || { log "the install has no qt.toolchain.cmake"; exit 1; }
rm -rf "$prefix"
mv "$staging" "$prefix"
rm -rf "$work"
log "installed in $prefix"
echo "$prefix"

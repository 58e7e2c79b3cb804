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
  mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/src"

  # A deb-src line for every deb entry of the machine's own apt sources, in a private
  # apt state, so the source comes from the archive this machine already uses.
  sources=$work/apt/sources.list
  : >"$sources"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$sources"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush() {
        if (types ~ /(^|[[:space:]])deb([[:space:]]|$)/ && uris != "" && suites != "") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) {
            line = "deb-src "
            if (signed != "") line = line "[signed-by=" signed "] "
            print line u[i] " " s[j] " " components
          }
        }
        types = uris = suites = components = signed = ""
      }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      { key = $1; sub(/:$/, "", key); $1 = ""; sub(/^[[:space:]]+/, "")
        if (key == "Types") types = $0
        else if (key == "URIs") uris = $0
        else if (key == "Suites") suites = $0
        else if (key == "Components") components = $0
        else if (key == "Signed-By") signed = $0
        else if (key == "Enabled" && $0 == "no") types = "" }
      END { flush() }
    ' "$f" >>"$sources"
  done
  if [ ! -s "$sources" ]; then
    log "no deb entries in the machine's apt sources"
    exit 1
  fi

  apt_options=(
    -o Dir::Etc::SourceList="$sources" -o Dir::Etc::SourceParts=/nonexistent
    -o Dir::State="$work/apt" -o Dir::State::Lists="$work/apt/lists"
    -o Dir::Cache="$work/apt" -o Dir::Cache::Archives="$work/apt/archives"
    -o APT::Sandbox::User=root
  )
  log "fetching the qt6-base $version source"
  # A third-party archive without source indexes fails its part of the update;
  # Debian's own is the one that matters, and the source fetch below says if it failed.
  apt-get "${apt_options[@]}" update -qq || log "some sources gave no source index"
  (cd "$work/src" && apt-get "${apt_options[@]}" source --only-source -qq "qt6-base=$version" >/dev/null)
  src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
  [ -n "$src" ] || { log "apt-get source gave no source folder"; exit 1; }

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

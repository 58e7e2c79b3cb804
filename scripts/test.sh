#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything with
# AddressSanitizer, UndefinedBehaviorSanitizer and warnings as errors (the "test"
# preset) and runs every test; builds the benchmarks (preset "bench", warnings as
# errors); then cross-builds giflib, libimagequant and libwebp for Windows (once
# per machine), builds the core for Windows and runs its tests under Wine; then
# the editor for Windows: Qt for Windows (built once per machine, then found in its
# cache), the whole tree against it with its tests under Wine, the real window's
# smoke run and the zip for users. Extra arguments go to every ctest run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

bash scripts/check-format.sh

cmake --preset test
cmake --build --preset test -j "$(nproc)"
ctest --preset test -j "$(nproc)" "$@"

# Every benchmark program (and the rest of the Release build they sit in) is
# built, not run, with warnings as errors, so that one that stops compiling fails
# here.
cmake --preset bench
cmake --build --preset bench -j "$(nproc)"

# giflib, libimagequant and libwebp for Windows: cross-built from Debian's sources
# on a machine's first run, found in their cache (beside Qt for Windows)
# afterwards. The Windows builds below link them, so that att-tool.exe writes GIF
# and WebP files like the Linux one.
mkdir -p build
anim_log=build/anim-libs-windows.log
echo "giflib, libimagequant and libwebp for Windows (output in $anim_log)"
if ! bash scripts/build-anim-libs-windows.sh >"$anim_log" 2>&1; then
  tail -n 40 "$anim_log" >&2
  exit 1
fi
tail -n 1 "$anim_log"

# The core for 64-bit Windows, its tests run by CTest under Wine (a private prefix
# in build/windows-core/wine).
cmake --preset windows-core
cmake --build --preset windows-core
ctest --preset windows-core "$@"

# Qt for Windows: built from Debian's source on a machine's first run, found in
# its cache (~/.cache/att-editor) afterwards. Its long output goes to a file; a
# failure shows the end of it.
mkdir -p build
qt_log=build/qt-windows.log
echo "Qt for Windows (output in $qt_log)"
if ! bash scripts/build-qt-windows.sh >"$qt_log" 2>&1; then
  tail -n 40 "$qt_log" >&2
  exit 1
fi
tail -n 1 "$qt_log"

# The editor for Windows: everything cross-built against that Qt, its tests under
# Wine (build/windows-editor/wine), the real window on a virtual X server, and the
# zip for users with its check of imported DLLs.
cmake --preset windows-editor
cmake --build --preset windows-editor
ctest --preset windows-editor "$@"
bash scripts/windows-smoke.sh
bash scripts/package-windows.sh

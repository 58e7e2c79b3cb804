#!/usr/bin/env bash
# Builds the editor and the demo part set in Release and takes the pictures of the
# four pages and of the maximised window in docs/ from a real window on a
# virtual X server; then the Windows build's "Attachment Adjuster" page, from its
# window under Wine (Qt for Windows is built first when this machine has none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build="$PWD/build/release"
cmake --preset release >/dev/null
cmake --build "$build" -j 2 --target att-editor-screenshots demo-set
mkdir -p docs
xvfb-run -a -s "-screen 0 1500x800x24" \
  "$build/editor/att-editor-screenshots" docs "$build/demo-set/att/" "$build/demo-set/s16/"

bash scripts/build-qt-windows.sh >/dev/null
cmake --preset windows-editor >/dev/null
cmake --build --preset windows-editor --target att-editor demo-set
bash scripts/windows-smoke.sh docs/windows-attachment-adjuster.png

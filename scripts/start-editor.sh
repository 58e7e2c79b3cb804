#!/usr/bin/env bash
# Installs what is missing, builds the editor, att-tool and the demo part set in
# Release with every core, and starts the editor on the demo set, so that the
# att-tool examples work after this one command. Extra arguments go to the editor.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build="$PWD/build/release"
cmake --preset release >/dev/null
targets=$(cmake --build "$build" --target help)
if ! grep -qw demo-set <<<"$targets"; then
  echo "start-editor: this tree has no 'demo-set' build target, so there is no demo part set to open." >&2
  exit 1
fi
cmake --build "$build" -j "$(nproc)" --target att-editor att-tool demo-set

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MSG
start-editor: the editor is built, but there is no display to show it on
(neither DISPLAY nor WAYLAND_DISPLAY is set).
To try it headless, run it under a virtual X server:
  xvfb-run -a bash scripts/start-editor.sh
MSG
  exit 1
fi

# The folders end with '/': file names are joined to them by plain concatenation.
exec "$build/editor/att-editor" --att-folder "$build/demo-set/att/" --s16-folder "$build/demo-set/s16/" "$@"

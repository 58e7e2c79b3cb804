#!/usr/bin/env bash
# The Windows editor in a real window: att-editor.exe under Wine, with the windows
# platform plugin, on a virtual X server, started as a user of the zip starts it:
# by "Start with demo set.cmd" in a folder named "Zoë Tools" (a space and a letter
# outside ASCII), beside the editor and the demo set. Real clicks and keys
# (xdotool) go to it: each of the four pages is shown and must differ from the
# others (so the demo set loaded); on "Attachment Adjuster" a click on the pad's
# up button must change the picture, Ctrl+Z must bring it back, and "Close
# Editor" must end the program.
#
#   bash scripts/windows-smoke.sh [SCREENSHOT.png]
# The build is build/windows-editor (att-editor and demo-set built). The pictures
# of the pages go to build/windows-editor/smoke/; SCREENSHOT, when given, gets the
# "Attachment Adjuster" page with its window frame.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/windows-editor
shots=$build/smoke
screenshot=${1:+$(realpath -m "$1")}
qt=$(bash "$root/scripts/build-qt-windows.sh" --prefix)
title="Glimmora2 Attachment File Editor"

fail() {
  echo "windows-smoke: $*" >&2
  exit 1
}
[ -f "$build/editor/att-editor.exe" ] || fail "no $build/editor/att-editor.exe: build the windows-editor preset first"
[ -d "$build/demo-set/att" ] || fail "no demo set in $build/demo-set"
rm -rf "$shots"
mkdir -p "$shots"

pids=()
cleanup() {
  # The editor the start file handed over to, found by this run's own folder.
  if declare -F editor_pids >/dev/null; then
    for pid in $(editor_pids); do kill "$pid" 2>/dev/null || true; done
  fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to the pipe.
exec 8< <(
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>"$shots/xvfb.log" &
  echo "pid $!"
  wait
)
read -r _ xvfb_pid <&8
pids+=("$xvfb_pid")
read -r -t 30 display <&8 || fail "Xvfb did not start: $(cat "$shots/xvfb.log")"
export DISPLAY=:$display
unset XAUTHORITY
if command -v openbox >/dev/null; then
  openbox >"$shots/openbox.log" 2>&1 &
  pids+=("$!")
fi

# The tests run just before in the same Wine prefix, offscreen; a Wine session
# still alive from them (its server lingers a few seconds after the last program)
# would take the editor in and keep its windows off this X server.
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver64
WINEPREFIX="$build/wine" "$wineserver" -k 2>/dev/null || true
WINEPREFIX="$build/wine" "$wineserver" -w

winpath() { printf 'Z:%s\\' "$(tr / '\\' <<<"$1")"; }
# The folder as the zip unpacks it, the Qt DLLs found through WINEPATH.
user="$shots/Zoë Tools"
mkdir -p "$user"
cp "$build/editor/att-editor.exe" "$user/"
cp -r "$build/demo-set" "$user/demo-set"
cp "$root/scripts/windows-start-demo.cmd" "$user/Start with demo set.cmd"
QT_QPA_PLATFORM=windows "$root/cmake/wine-qt-run.sh" "$build/wine" "$qt" cmd /c \
  "$(winpath "$user")Start with demo set.cmd" >"$shots/editor.log" 2>&1 || fail "the start file failed: $(cat "$shots/editor.log")"
# The start file hands over to the editor and ends; the editor is found by its
# own folder's path, which only this run uses.
user_exe="$(winpath "$user")att-editor.exe"
editor_pids() { ps -eo pid=,args= | grep -F -e "$user_exe" -e "$user/att-editor.exe" | grep -v -e grep | awk '{print $1}'; }
editor_running() { [ -n "$(editor_pids)" ]; }

window=""
for _ in $(seq 120); do
  window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  editor_running || fail "the editor ended before its window showed: $(cat "$shots/editor.log")"
  sleep 1
done
[ -n "$window" ] || fail "no window named \"$title\" within two minutes"
# The start-up timer loads the part set a second after the window shows.
sleep 4

# Spots in the window's own coordinates, from the form's layout: the page tabs'
# row, the page's origin inside the tab control, the pad's up button and "Close
# Editor". Every picture is of the window alone, cropped to the page below the
# tabs, where the pages differ.
tab_y=18
tab_x=(50 134 213 305)
page_x=10 page_y=28
up_x=$((page_x + 168 + 21 + 10)) up_y=$((page_y + 237 + 1 + 10))
close_x=$((390 + 37)) close_y=$((360 + 10))
crop="460x320+$page_x+$page_y"

click() {
  xdotool mousemove --sync --window "$window" "$1" "$2" click 1
  # Away from the controls, so that no hover highlight shows in a picture.
  xdotool mousemove --sync 1000 740
  sleep 1
}
shoot() { import -window "$window" -crop "$crop" +repage "$shots/$1.png"; }
differing() { compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true; }

for page in 0 1 2 3; do
  click "${tab_x[page]}" "$tab_y"
  shoot "page$((page + 1))"
done
for a in 1 2 3 4; do
  for b in 1 2 3 4; do
    [ "$a" -lt "$b" ] || continue
    [ "$(differing "page$a" "page$b")" != 0 ] || fail "pages $a and $b look the same (see $shots)"
  done
done
if [ -n "$screenshot" ]; then
  mkdir -p "$(dirname "$screenshot")"
  import -frame -window "$window" "$screenshot"
fi

# A click on the part picture away from its points moves nothing but gives it the
# focus, whose frame the pad's click would bring anyway (it hands the arrow keys
# back to the picture): the picture to come back to after Ctrl+Z.
click "$((page_x + 255))" "$((page_y + 25))"
shoot focused
click "$up_x" "$up_y"
shoot moved
[ "$(differing focused moved)" != 0 ] || fail "the click on the pad's up button changed nothing (see $shots)"
xdotool key ctrl+z
sleep 1
shoot undone
[ "$(differing focused undone)" = 0 ] || fail "Ctrl+Z did not bring the picture back (see $shots)"

click "$close_x" "$close_y"
for _ in $(seq 30); do
  editor_running || break
  sleep 1
done
editor_running && fail "\"Close Editor\" did not end the program (see $shots)"
echo "windows-smoke: started by the start file in \"Zoë Tools\"; four pages shown; up, Ctrl+Z and \"Close Editor\" worked (pictures in $shots)"

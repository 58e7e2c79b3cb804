#!/usr/bin/env bash
# Makes att-editor-windows-x64.zip from the windows-editor build: the editor and
# att-tool, the Qt DLLs and plugins they load, the MinGW runtime DLLs that Qt's
# DLLs import, the demo part set, "Start with demo set.cmd" and a short README. Then checks the zip: every
# DLL that any program or DLL in it imports is in it or is one of Windows' own,
# and att-tool, run under Wine from the unpacked folder alone, checks the demo set.
#
#   bash scripts/package-windows.sh [OUTPUT.zip]   (default: build/att-editor-windows-x64.zip)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$root/build/windows-editor
out=$(realpath -m "${1:-$root/build/att-editor-windows-x64.zip}")
name=att-editor-windows-x64

qt=$(bash scripts/build-qt-windows.sh)
cmake --preset windows-editor >/dev/null
cmake --build --preset windows-editor --target att-editor att-tool demo-set

stage=$build/package
rm -rf "$stage"
dir=$stage/$name
mkdir -p "$dir/platforms" "$dir/styles" "$dir/demo-set"

strip=x86_64-w64-mingw32-strip
for exe in editor/att-editor.exe tools/att-tool.exe; do
  $strip -o "$dir/$(basename "$exe")" "$build/$exe"
done
for dll in Qt6Core Qt6Gui Qt6Widgets; do
  cp "$qt/bin/$dll.dll" "$dir/"
done
# windows draws the editor; offscreen serves its --help, which needs no screen.
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$dir/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dir/styles/"
gxx=x86_64-w64-mingw32-g++-posix
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  cp "$(realpath "$($gxx -print-file-name=$dll)")" "$dir/"
done
# The DLLs come with their symbol tables (the runtime's with debug information),
# which a user's machine has no use for.
find "$dir" -iname '*.dll' -exec $strip --strip-unneeded {} +
cp -r "$build/demo-set/att" "$build/demo-set/s16" "$build/demo-set/sequences" "$dir/demo-set/"
# A start that needs no typing: it finds the editor, and the editor its demo set,
# from wherever the folder was unpacked.
cp "$root/scripts/windows-start-demo.cmd" "$dir/Start with demo set.cmd"

cat >"$dir/README.txt" <<'EOF'
Glimmora2 Attachment File Editor for 64-bit Windows
===================================================

Unzip this folder anywhere and start att-editor.exe. Nothing needs installing:
the Qt and runtime DLLs the programs need are in the folder beside them.

The editor reads the game's folders from its registry entry. To work on the
demo part set that comes with it instead, double-click

  Start with demo set.cmd

or, from a command prompt in this folder:

  att-editor.exe --demo

Other folders can be typed on the "Species Choice" page, or given at the
start. End each folder with a backslash: file names are joined to it as it
stands. Inside quotes, a backslash just before the closing quote is read as a
quote, so double it there (or leave out the quotes where there is no space):

  att-editor.exe --att-folder "D:\My Sets\att\\" --s16-folder "D:\My Sets\s16\\"

"att-editor.exe --help" lists the options.

att-tool.exe is the command-line companion (render, sheet, animate, check,
resolve, resample); "att-tool.exe --help" lists its commands, for example:

  att-tool.exe check --att-folder demo-set\att --s16-folder demo-set\s16

demo-set\sequences holds ready pose sequences (a walk each way, turning round,
an arm wave), which animate plays into a GIF, a WebP or a PNG strip:

  att-tool.exe animate --att-folder demo-set\att\ --s16-folder demo-set\s16\
      --species 0 --sex female --stage 3 --variant j
      --poses demo-set\sequences\walk-right.poses --zoom 200 -o walk.gif
EOF
sed -i 's/$/\r/' "$dir/README.txt"

# Every DLL imported by a program or DLL in the folder must be in the folder or
# be part of Windows.
declare -A system_dll
for dll in kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 comdlg32 comctl32 shlwapi uxtheme dwmapi \
  imm32 winmm version ws2_32 netapi32 userenv wtsapi32 mpr msvcrt dwrite d3d9 d3d11 dxgi setupapi shcore \
  authz crypt32 secur32 bcrypt ntdll; do
  system_dll[$dll.dll]=1
done
missing=()
while IFS= read -r -d '' binary; do
  while read -r dll; do
    lower=${dll,,}
    [[ $lower == api-ms-win-* ]] && continue
    [ -n "${system_dll[$lower]:-}" ] && continue
    [ -n "$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
    missing+=("${binary#"$dir"/} imports $dll")
  done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$dir" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
if [ ${#missing[@]} -ne 0 ]; then
  echo "package-windows: DLLs that are neither in the zip nor part of Windows:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

rm -f "$out"
(cd "$stage" && zip -q -r -9 "$out" "$name")

# The unpacked zip on its own: no WINEPATH, a fresh Wine prefix, att-tool reading
# the demo set through Windows paths relative to its folder.
check=$build/package-check
rm -rf "$check"
mkdir -p "$check"
unzip -q "$out" -d "$check"
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
report=$(
  cd "$check/$name" &&
    env -u WINEPATH WINEPREFIX="$check/wine" WINEDEBUG=-all \
      bash "$root/cmake/wine-run.sh" "$check/wine" ./att-tool.exe check \
      --att-folder 'demo-set\att\' --s16-folder 'demo-set\s16\'
) || {
  echo "package-windows: att-tool.exe from the unpacked zip failed: $report" >&2
  exit 1
}
case $report in
  *": 0 errors, 0 warnings"*) ;;
  *) echo "package-windows: unexpected report from att-tool.exe: $report" >&2; exit 1 ;;
esac
# Every command the Linux att-tool has: the ready walk as GIF and as WebP.
for format in gif webp; do
  (
    cd "$check/$name" &&
      env -u WINEPATH WINEPREFIX="$check/wine" WINEDEBUG=-all \
        bash "$root/cmake/wine-run.sh" "$check/wine" ./att-tool.exe animate \
        --att-folder 'demo-set\att\' --s16-folder 'demo-set\s16\' --species 0 --sex female --stage 3 \
        --variant j --poses 'demo-set\sequences\walk-right.poses' -o "walk.$format"
  ) && [ -s "$check/$name/walk.$format" ] || {
    echo "package-windows: att-tool.exe from the unpacked zip wrote no walk.$format" >&2
    exit 1
  }
done
rm -rf "$check"
echo "package-windows: $out ($(du -h "$out" | cut -f1), $(unzip -Z1 "$out" | grep -vc '/$') files)"

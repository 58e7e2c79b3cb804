#!/bin/sh
# Runs a Windows program built against Qt under Wine in the given prefix:
#   wine-qt-run.sh PREFIX QT PROGRAM ARGS...
# QT is the Qt for Windows folder. Its DLLs and the MinGW runtime's are found
# through WINEPATH; Qt finds its plugins beside its DLLs. The stand-in fonts that
# scripts/install-deps.sh installs are copied into the prefix's Fonts folder once,
# where the windows platform plugin finds them; the offscreen one, the default
# here as in the test programs, reads the same folder.
set -eu
WINEPREFIX=$1
qt=$2
shift 2
export WINEPREFIX WINEDEBUG=-all
here=$(cd "$(dirname "$0")" && pwd)

winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
WINEPATH="$(winpath "$qt/bin");$(winpath "$runtime");$(winpath "$(cd "$pthread" && pwd)")"
export WINEPATH

wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
mkdir -p "$(dirname "$WINEPREFIX")"
fonts=$WINEPREFIX/drive_c/windows/Fonts
if [ ! -f "$fonts/.stand-in-fonts" ]; then
  flock "$WINEPREFIX.lock" sh -c '
    [ -f "$WINEPREFIX/system.reg" ] || "$1" wineboot --init >/dev/null 2>&1
    mkdir -p "$2"
    for f in /usr/share/fonts/truetype/liberation/LiberationSans*.ttf \
             /usr/share/fonts/opentype/comic-neue/ComicNeue-*.otf \
             /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf; do
      [ -f "$f" ] && cp "$f" "$2/"
    done
    touch "$2/.stand-in-fonts"
  ' sh "$wine" "$fonts"
fi
# Wine keeps QT_* variables from Windows programs and hands on WINEQT_* ones as
# QT_*.
export WINEQT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export WINEQT_QPA_FONTDIR='C:\windows\Fonts'
exec "$here/wine-run.sh" "$WINEPREFIX" "$@"

#!/usr/bin/env bash
# Installs the Debian packages the build needs, and any named as arguments, when
# any is missing.
set -euo pipefail

# The MinGW compiler, Wine and GoogleTest's sources build and run the tests for
# Windows. Qt for Windows is built from Debian's source package (dpkg-dev unpacks
# it, ninja builds it); xdotool, openbox and ImageMagick drive and photograph the
# Windows editor's window; zip packs it for users.
# giflib, libimagequant and libwebp write att-tool animate's GIF and WebP files.
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-base-dev-tools libgl-dev xvfb xauth clang-format
          fonts-liberation fonts-comic-neue fonts-dejavu-core
          g++-mingw-w64-x86-64-posix wine64 googletest
          libgif-dev libimagequant-dev libwebp-dev
          dpkg-dev patch ninja-build xdotool openbox imagemagick zip unzip "$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

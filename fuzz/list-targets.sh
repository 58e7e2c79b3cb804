#!/bin/sh
# Prints the fuzz targets built in the given folder (build/fuzz/fuzz), one a line:
# the names of its fuzz_* programs without the prefix. The folders beside them
# (CMake's fuzz_*_autogen) and anything that is not a program are no targets.
set -eu
find "$1" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sed 's|.*/fuzz_||' | sort

#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything with
# AddressSanitizer, UndefinedBehaviorSanitizer and warnings as errors (the "test"
# preset) and runs every test; builds the benchmarks (preset "bench", warnings as
# errors); then builds the core for Windows and runs its tests under Wine. Extra
# arguments go to both ctest runs.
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

# The core for 64-bit Windows, its tests run by CTest under Wine (a private prefix
# in build/windows-core/wine); CTest's summary of that run closes the output.
cmake --preset windows-core
cmake --build --preset windows-core
ctest --preset windows-core "$@"

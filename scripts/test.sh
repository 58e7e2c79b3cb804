#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer,
# UndefinedBehaviorSanitizer and warnings as errors (the "test" preset), and runs
# every test. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset test
cmake --build --preset test -j "$(nproc)"
ctest --preset test -j "$(nproc)" "$@"

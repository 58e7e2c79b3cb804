#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix: wine-run.sh PREFIX PROGRAM ARGS...
# The prefix is made once, under a lock, so that parallel tests do not race to make it.
#
# When Wine itself breaks down (its client loses the connection to the wine
# server, or it cannot start the program), the program is run once more and the
# output says so: that is a fault of the machinery, not of the program. So is a
# failure that wrote nothing at all, not even a test program's first line: Wine
# ended before the program ran. A program that fails in any other way is not
# run again. ATT_WINE names another
# wine to run, for the test of this script.
set -euo pipefail
WINEPREFIX=$1
shift
export WINEPREFIX WINEDEBUG=-all
wine=${ATT_WINE:-$(command -v wine64 || true)}
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
mkdir -p "$(dirname "$WINEPREFIX")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || "$1" wineboot --init >/dev/null 2>&1' sh "$wine"
fi

# What Wine prints when its own machinery fails, never a program's own words.
machinery='^(wine client error:|wine: (could not|cannot|failed to|chdir to)|wineserver: )'

errors=$(mktemp)
output=$(mktemp)
trap 'rm -f "$errors" "$output"' EXIT
for attempt in 1 2; do
  # The output goes on as it comes; a copy tells whether the program wrote any.
  set +e
  "$wine" "$@" 2>"$errors" | tee "$output"
  status=${PIPESTATUS[0]}
  set -e
  cat "$errors" >&2
  if [ "$status" -eq 0 ] || [ "$attempt" -eq 2 ]; then
    exit "$status"
  fi
  if [ ! -s "$output" ] && [ ! -s "$errors" ]; then
    echo "wine-run: the program ended with exit status $status having written nothing, so Wine never ran it; running it once more" >&2
    continue
  fi
  failure=$(grep -m 1 -E "$machinery" "$errors" || true)
  if [ -z "$failure" ]; then
    exit "$status"
  fi
  echo "wine-run: Wine itself failed (\"$failure\", exit status $status); running the program once more" >&2
done

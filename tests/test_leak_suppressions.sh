#!/bin/sh
# With the LeakSanitizer options the test command gives (LSAN_OPTIONS), a block the
# D-Bus library keeps is no failure, while a leak of our own still is.
# Usage: test_leak_suppressions.sh PATH/TO/LeakProbe
set -u
status=0
"$1" dbus 2>"${TMPDIR:-/tmp}/leak-probe-dbus.$$"
dbus=$?
if [ "$dbus" -eq 77 ]; then
  echo "no D-Bus library on this machine"
  rm -f "${TMPDIR:-/tmp}/leak-probe-dbus.$$"
  exit 77
fi
if [ "$dbus" -ne 0 ]; then
  echo "the D-Bus library's block was reported (LSAN_OPTIONS=${LSAN_OPTIONS:-unset}):" >&2
  cat "${TMPDIR:-/tmp}/leak-probe-dbus.$$" >&2
  status=1
fi
rm -f "${TMPDIR:-/tmp}/leak-probe-dbus.$$"
if "$1" own 2>/dev/null; then
  echo "a leak of our own went unreported" >&2
  status=1
fi
exit $status

#!/bin/sh
# cmake/wine-run.sh runs a program a second time only when Wine itself failed,
# and says so; a program that fails on its own is not run again. A stand-in for
# wine plays each case. Usage: test_wine_run.sh PATH/TO/wine-run.sh
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/prefix"
: >"$dir/prefix/system.reg"

# The stand-in fails its first run in the way its first argument says, and
# passes every later one.
cat >"$dir/wine" <<'STANDIN'
#!/bin/sh
runs=$(cat "$RUNS" 2>/dev/null || echo 0)
runs=$((runs + 1))
echo "$runs" >"$RUNS"
if [ "$runs" -eq 1 ]; then
  case $1 in
    machinery) echo "wine client error:0: recvmsg: Connection reset by peer" >&2; exit 1 ;;
    assertion) echo "[  FAILED  ] Some.Test"; echo "expected 1, got 2" >&2; exit 1 ;;
  esac
fi
echo "run $runs of $1"
STANDIN
chmod +x "$dir/wine"

fail() { echo "wine-run: $*" >&2; exit 1; }

check() { # CASE EXPECTED-STATUS EXPECTED-RUNS
  rm -f "$dir/runs"
  status=0
  RUNS=$dir/runs ATT_WINE=$dir/wine "$wine_run" "$dir/prefix" "$1" >"$dir/out" 2>"$dir/err" || status=$?
  [ "$status" -eq "$2" ] || fail "$1: exit status $status, expected $2"
  [ "$(cat "$dir/runs")" -eq "$3" ] || fail "$1: ran $(cat "$dir/runs") times, expected $3"
}

wine_run=$1

check machinery 0 2
grep -q 'Wine itself failed' "$dir/err" || fail "the second run of a Wine failure is not announced"
grep -q 'run 2 of machinery' "$dir/out" || fail "the second run's output is missing"

check assertion 1 1
grep -q 'expected 1, got 2' "$dir/err" || fail "a failing program's own output is lost"
if grep -q 'Wine itself failed' "$dir/err"; then fail "a failing program is taken for a Wine failure"; fi

check passes 0 1

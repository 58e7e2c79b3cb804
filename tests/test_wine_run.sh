#!/bin/sh
# cmake/wine-run.sh runs a program a second time only when Wine itself failed
# (its own message, or a failure with nothing written at all), and says so; a
# program that fails on its own is not run again. A stand-in for
# wine plays each case. Usage: test_wine_run.sh PATH/TO/wine-run.sh
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/prefix"
: >"$dir/prefix/system.reg"

# The stand-in fails its first run in the way its first argument says, and
# passes every later one; "silent-always" ends silently every time.
cat >"$dir/wine" <<'STANDIN'
#!/bin/sh
runs=$(cat "$RUNS" 2>/dev/null || echo 0)
runs=$((runs + 1))
echo "$runs" >"$RUNS"
if [ "$runs" -eq 1 ]; then
  case $1 in
    machinery) echo "wine client error:0: recvmsg: Connection reset by peer" >&2; exit 1 ;;
    assertion) echo "[  FAILED  ] Some.Test"; echo "expected 1, got 2" >&2; exit 1 ;;
    stdout-only) echo "[  FAILED  ] Some.Test"; exit 1 ;;
    silent) exit 53 ;;
  esac
fi
[ "$1" != silent-always ] || exit 53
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

# Nothing written at all: Wine never ran the program.
check silent 0 2
grep -q 'exit status 53 having written nothing' "$dir/err" || fail "a silent end's second run is not announced with Wine's status"
grep -q 'run 2 of silent' "$dir/out" || fail "the second run's output is missing"

check silent-always 53 2

# Its only words on standard output: the program ran.
check stdout-only 1 1
if grep -q 'once more' "$dir/err"; then fail "a program that wrote its failure is run again"; fi

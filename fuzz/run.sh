#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build/fuzz, writes their seed corpus with the
# project's own fixture writers, and runs one target (or all, one after the other)
# for the given number of seconds each, at the lowest priority.
#
#   fuzz/run.sh TARGET SECONDS [libFuzzer options...]
#   fuzz/run.sh all SECONDS
#   fuzz/run.sh list
#
# The corpus grows in build/fuzz/corpus/TARGET and is reused by the next run.
# Inputs that crash, leak or hang land in build/fuzz/findings/TARGET/; the run then
# ends with status 1. Each run prints the number of executions.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '6,9p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
[ $# -ge 1 ] || usage
target=$1; shift

# clang and its libFuzzer runtime, from Debian's packages when missing.
bash scripts/install-deps.sh clang-14 libclang-rt-14-dev

build=build/fuzz
mkdir -p build
buildlog=build/fuzz-build.log
if ! { nice -n 19 cmake --preset fuzz &&
       nice -n 19 cmake --build --preset fuzz -j 2; } >"$buildlog" 2>&1; then
  tail -30 "$buildlog"
  echo "fuzz build failed (log: $buildlog)"
  exit 1
fi

targets=$(sh fuzz/list-targets.sh "$build/fuzz")
if [ "$target" = list ]; then echo "$targets"; exit 0; fi
[ $# -ge 1 ] || usage
seconds=$1; shift

rm -rf "$build/seeds"
"$build/fuzz/att_fuzz_seeds" "$build/seeds"

# The readers take paths: each input is written to a scratch file, in memory if we can.
if [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan-suppressions.txt

run_one() {
  local name=$1; shift
  local corpus="$build/corpus/$name" findings="$build/findings/$name" log="$build/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$build/logs"
  [ -x "$build/fuzz/fuzz_$name" ] || { echo "no target $name; try: $0 list"; return 2; }
  echo "== $name for $seconds s (log: $log)"
  local status=0
  nice -n 19 "$build/fuzz/fuzz_$name" "$corpus" "$build/seeds/$name" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$@" >"$log" 2>&1 || status=$?
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "   executions: ${execs:-?}  corpus: $(ls "$corpus" | wc -l) files  exit: $status"
  if [ "$status" -ne 0 ]; then
    grep -m3 -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | sed 's/^/   /'
    return 1
  fi
}

result=0
if [ "$target" = all ]; then
  for t in $targets; do run_one "$t" "$@" || result=1; done
else
  run_one "$target" "$@" || result=$?
fi
exit $result

#!/bin/sh
# fuzz/list-targets.sh names the fuzz programs of a build folder and nothing else:
# not the files in CMake's fuzz_*_autogen folders, not a fuzz_* file that is no
# program. Usage: test_fuzz_list_targets.sh PATH/TO/list-targets.sh
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for name in fuzz_S16Reader fuzz_Compose; do
  printf '' >"$dir/$name" && chmod +x "$dir/$name"
done
mkdir "$dir/fuzz_Compose_autogen" "$dir/fuzz_S16Reader_autogen"
printf '' >"$dir/fuzz_Compose_autogen/mocs_compilation.cpp"
printf '' >"$dir/fuzz_S16Reader_autogen/deps"
printf '' >"$dir/fuzz_notes.txt"
expected=$(printf 'Compose\nS16Reader')
actual=$(sh "$1" "$dir")
if [ "$actual" != "$expected" ]; then
  printf 'expected:\n%s\nlisted:\n%s\n' "$expected" "$actual" >&2
  exit 1
fi

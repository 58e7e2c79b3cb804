#!/bin/sh
# Makes a large part-set folder for timing att-tool check: the demo set's files
# copied under every variant letter a-z (2,340 ATT and 2,340 S16 files, 182
# combinations). A file of a later combination of the same species and stage
# replaces an earlier one's, as copying them by hand would.
# Usage: bench/make-check-folder.sh MAKE-DEMO-SET OUT-FOLDER
set -eu
maker=$1
out=$2
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
"$maker" "$demo" >/dev/null
mkdir -p "$out/att" "$out/s16"
for kind in att s16; do
    for file in "$demo/$kind"/*."$kind"; do
        name=$(basename "$file")
        stem=$(printf '%s' "$name" | cut -c1-3)
        for variant in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
            cp "$file" "$out/$kind/$stem$variant.$kind"
        done
    done
done

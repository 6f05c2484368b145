#!/bin/sh
# qel-export replaces only a plain file at OUT: a link (and the file behind it), a folder and
# a pipe stay as they were, each refusal names OUT; "-" writes to standard output.
# Usage: output_targets_test.sh QEL_EXPORT FIXTURE GOLDEN_CSV
set -u
tool=$1 fixture=$2 golden=$3
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
printf 'keep\n' > target.txt
ln -s target.txt link.txt
ln -s missing.txt dangling.txt
mkdir folder.txt
mkfifo fifo.txt
fail=0
for out in link.txt dangling.txt folder.txt fifo.txt; do
    if "$tool" --csv "$fixture" "$out" 2> why; then
        echo "exit 0 onto $out"; fail=1
    fi
    grep -q "^qel-export: $out: .*nothing was written" why || { echo "no refusal naming $out:"; cat why; fail=1; }
done
[ -L link.txt ] && [ "$(readlink link.txt)" = target.txt ] || { echo "link.txt replaced"; fail=1; }
[ -L dangling.txt ] && [ ! -e missing.txt ] || { echo "dangling.txt replaced or followed"; fail=1; }
[ "$(cat target.txt)" = keep ] || { echo "target.txt changed"; fail=1; }
[ -d folder.txt ] && [ -p fifo.txt ] || { echo "folder or pipe replaced"; fail=1; }
ls | grep -q '\.part' && { echo "a .part file was left"; fail=1; }
# Standard output: the same text, its File line naming the data file.
"$tool" --csv "$fixture" - > piped.csv || { echo "exit non-zero for -"; fail=1; }
grep -q "^File: CV-1000.BIN" piped.csv || { echo "File line does not name the data file"; fail=1; }
sed 3d piped.csv > a.csv; sed 3d "$golden" > b.csv
cmp a.csv b.csv || fail=1
"$tool" --screen "$fixture" - | grep -q "^File: " || { echo "--screen to - wrote nothing"; fail=1; }
exit $fail

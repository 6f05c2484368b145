#!/bin/sh
# qel-export replaces only a plain file the user may write at OUT: a link (and the file behind
# it), a folder, a pipe, a read-only file and (run as another user) a file of root's stay as
# they were, each refusal names OUT and why; a file it may write keeps its mode when replaced;
# "-" writes to standard output.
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
# A read-only file is refused, even for root, and says so.
printf 'keep\n' > readonly.txt
chmod 0444 readonly.txt
if "$tool" --csv "$fixture" readonly.txt 2> why; then echo "exit 0 onto readonly.txt"; fail=1; fi
grep -q "^qel-export: readonly.txt: the file there is read-only; .*nothing was written" why ||
    { echo "no refusal naming readonly.txt:"; cat why; fail=1; }
[ "$(cat readonly.txt)" = keep ] && [ "$(stat -c %a readonly.txt)" = 444 ] || { echo "readonly.txt changed"; fail=1; }
# A file the user may write is replaced, and keeps who may read it.
printf 'old\n' > private.txt
chmod 0600 private.txt
"$tool" --csv "$fixture" private.txt || { echo "private.txt not written"; fail=1; }
[ "$(stat -c %a private.txt)" = 600 ] || { echo "private.txt now $(stat -c %a private.txt)"; fail=1; }
grep -q "^Potential/V, Current/A" private.txt || { echo "private.txt holds no listing"; fail=1; }
# Run as another user in a folder open to all: root's files, writable by root alone or by no
# one, are refused and stay root's.
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
    chmod 0755 "$dir"
    mkdir shared && chmod 0777 shared
    printf 'root\n' > shared/mine.txt && chmod 0644 shared/mine.txt
    printf 'root\n' > shared/frozen.txt && chmod 0444 shared/frozen.txt
    cp "$fixture" shared/in.bin && chmod 0644 shared/in.bin
    for f in mine frozen; do
        if (cd shared && HOME=/nonexistent setpriv --reuid=nobody --regid=nogroup --clear-groups \
                "$tool" --csv in.bin $f.txt 2> ../why); then
            echo "nobody replaced root's $f.txt"; fail=1
        fi
        grep -q "^qel-export: $f.txt: .*nothing was written" why || { echo "no refusal naming $f.txt:"; cat why; fail=1; }
        [ "$(stat -c %U:%a shared/$f.txt)" = "root:$(if [ $f = mine ]; then echo 644; else echo 444; fi)" ] &&
            [ "$(cat shared/$f.txt)" = root ] || { echo "$f.txt changed: $(stat -c %U:%a shared/$f.txt)"; fail=1; }
    done
fi
# Standard output: the same text, its File line naming the data file.
"$tool" --csv "$fixture" - > piped.csv || { echo "exit non-zero for -"; fail=1; }
grep -q "^File: CV-1000.BIN" piped.csv || { echo "File line does not name the data file"; fail=1; }
sed 3d piped.csv > a.csv; sed 3d "$golden" > b.csv
cmp a.csv b.csv || fail=1
"$tool" --screen "$fixture" - | grep -q "^File: " || { echo "--screen to - wrote nothing"; fail=1; }
exit $fail

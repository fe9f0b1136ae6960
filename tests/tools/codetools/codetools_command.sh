#!/usr/bin/env bash
# The code tools' command lines, in a scratch folder of their own: the keep file that leaves out only
# itself (also through links), a keep file's path that is no regular file, and missing input files.
set -euo pipefail
stripper=$1
parser=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Writes a context naming the keep file $2 into $1; its one entry is used when "Zebra" is.
context() {
    printf '{"TypeName":"Keep","AbsolutePath":"%s","Codes":[{"Line":"Keep<Zebra> zebra;","SearchKey":"Zebra","SortKey":"a"}]}' \
        "$2" >"$1"
}
# Whether the keep file $1 lists its entry as used: before the guard of the entries not in use.
used() { awk '/Keep<Zebra>/ { found = 1 } /#if NO_STRIP/ { exit !found } END { exit !found }' "$1"; }
# Runs the stripper (at most 10 s: a tool that waits for ever fails) and keeps status, output, errors.
strip() {
    status=0
    timeout 10 "$stripper" "$@" >"$scratch/out.txt" 2>"$scratch/err.txt" || status=$?
}

mkdir -p "$scratch/src" "$scratch/out"
printf 'int x;\n' >"$scratch/src/Player.cpp"

# A keep file at src/out: src/outside.cpp is another file, and its use counts.
printf 'Zebra z;\n' >"$scratch/src/outside.cpp"
context "$scratch/prefix.json" "$scratch/src/out"
strip "$scratch/src" "$scratch/prefix.json"
[ "$status" -eq 0 ] || fail "a keep file at src/out exited $status: $(cat "$scratch/err.txt")"
used "$scratch/src/out" || fail "src/outside.cpp was left out as if it were the keep file src/out"
rm "$scratch/src/outside.cpp" "$scratch/src/out"

# The keep file inside the sources, reached through a link to it or through a link to the folder:
# its own old text never counts, so the second run changes nothing.
ln -s "$scratch/src/Keep.h" "$scratch/out/KeepLink.h"
ln -s "$scratch/src" "$scratch/srclink"
for way in "keep file through a link:$scratch/src:$scratch/out/KeepLink.h" \
           "sources through a link:$scratch/srclink:$scratch/src/Keep.h"; do
    IFS=: read -r name folder keep <<<"$way"
    rm -f "$scratch/src/Keep.h"
    context "$scratch/link.json" "$keep"
    strip "$folder" "$scratch/link.json"
    [ "$status" -eq 0 ] && [ "$(cat "$scratch/out.txt")" = written ] || fail "$name: the first run did not write"
    [ -f "$scratch/src/Keep.h" ] && [ ! -L "$scratch/src/Keep.h" ] || fail "$name: the keep file is not in src"
    used "$scratch/src/Keep.h" && fail "$name: the entry is used by nothing but the keep file"
    strip "$folder" "$scratch/link.json"
    [ "$status" -eq 0 ] || fail "$name: the second run exited $status: $(cat "$scratch/err.txt")"
    [ "$(cat "$scratch/out.txt")" = unchanged ] || fail "$name: the second run printed $(cat "$scratch/out.txt")"
done

# A named pipe as the keep file's path is refused with the reason, at once.
mkfifo "$scratch/out/Pipe.h"
context "$scratch/pipe.json" "$scratch/out/Pipe.h"
strip "$scratch/src" "$scratch/pipe.json"
[ "$status" -eq 1 ] || fail "a pipe as the keep file exited $status (124: it hung)"
grep -q "not a regular file" "$scratch/err.txt" || fail "no reason for the pipe: $(cat "$scratch/err.txt")"

# A keep file that cannot be written whole (the disk fills, or the run is stopped, mid-file) stays as
# it was: the file-size limit makes the write fail (its signal ignored) or stops the process (its signal
# kept) partway through the new text. A failed write exits 1 with the reason and leaves no temporary file.
python3 - "$scratch/big.json" "$scratch/out/Big.h" <<'PY'
import json, sys
codes = [{"Line": f"Keep<Entry{i:06d}> entry{i:06d};", "SearchKey": f"Entry{i:06d}", "SortKey": f"{i:06d}"}
         for i in range(20000)]
json.dump({"TypeName": "Keep", "AbsolutePath": sys.argv[2], "Codes": codes}, open(sys.argv[1], "w"))
PY
printf 'int Entry000001;\n' >"$scratch/src/Few.cpp"
strip "$scratch/src" "$scratch/big.json"
[ "$status" -eq 0 ] || fail "the large keep file was not written: $(cat "$scratch/err.txt")"
cp "$scratch/out/Big.h" "$scratch/good.h"
printf 'int Entry000002;\n' >>"$scratch/src/Few.cpp"
for signal in ignored kept; do
    status=0
    (
        [ "$signal" = ignored ] && trap '' XFSZ
        ulimit -f 64
        exec "$stripper" "$scratch/src" "$scratch/big.json"
    ) >"$scratch/out.txt" 2>"$scratch/err.txt" || status=$?
    [ "$status" -ne 0 ] || fail "signal $signal: a keep file past the size limit was written"
    cmp -s "$scratch/good.h" "$scratch/out/Big.h" || fail "signal $signal: the keep file is not the one before"
    if [ "$signal" = ignored ]; then
        [ "$status" -eq 1 ] || fail "a write that failed exited $status, not 1"
        grep -q "Cannot write $scratch/out/Big.h: .*File too large" "$scratch/err.txt" ||
            fail "no reason for the failed write: $(cat "$scratch/err.txt")"
        [ -z "$(find "$scratch/out" -name '.Big.h.*')" ] || fail "a failed write left its temporary file"
    fi
done
strip "$scratch/src" "$scratch/big.json"
[ "$status" -eq 0 ] && [ "$(cat "$scratch/out.txt")" = written ] || fail "the keep file was not rewritten"
grep -q "^    Keep<Entry000002> entry000002;" "$scratch/out/Big.h" || fail "the rewritten keep file lacks the new use"
strip "$scratch/src" "$scratch/big.json"
[ "$(cat "$scratch/out.txt")" = unchanged ] || fail "an unchanged keep file printed $(cat "$scratch/out.txt")"
rm "$scratch/src/Few.cpp"

# Missing input files say that they do not exist.
strip "$scratch/src" "$scratch/none.json"
[ "$status" -eq 1 ] || fail "a missing context exited $status"
grep -qx "unused_code_stripper: $scratch/none.json: it does not exist" "$scratch/err.txt" ||
    fail "a missing context: $(cat "$scratch/err.txt")"
status=0
"$parser" "$scratch/none.txt" 2>"$scratch/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "a missing indented file exited $status"
grep -q "$scratch/none.txt: it does not exist" "$scratch/err.txt" ||
    fail "a missing indented file: $(cat "$scratch/err.txt")"
echo "code tools commands: ok"

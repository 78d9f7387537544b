#!/usr/bin/env bash
# kelvara list: plain and JSON output, errors and exit codes, on libraries from our writer.
# Usage: list.sh KELVARA MKSAMPLE SCRATCH
set -u
kelvara=$1
scratch=$3
make_library="$(dirname "$kelvara")/kelvara-listlib"
mkdir -p "$scratch"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

library() {  # library CASE -> path
    "$make_library" "$1" "$scratch/$1.kqlib" || fail "cannot make $1"
    echo "$scratch/$1.kqlib"
}

# expect STATUS STDOUT STDERR -- ARGS...
expect() {
    local status=$1 out=$2 err=$3
    shift 4
    local got_out got_err got_status
    got_out=$("$kelvara" "$@" 2>"$scratch/stderr")
    got_status=$?
    got_err=$(cat "$scratch/stderr")
    [[ $got_status == "$status" ]] || fail "kelvara $*: status $got_status, wanted $status"
    [[ $out == '*' || "$got_out" == "$out" ]] || fail "kelvara $*: stdout
$got_out
wanted
$out"
    [[ $err == '*' || "$got_err" == "$err" ]] || fail "kelvara $*: stderr
$got_err
wanted
$err"
}

three=$(library three)
expect 0 "$(printf 'library: Three\nkind: square\ngraphics: 3\n0\tfirst\t284\n1\tsecond\t384\n2\tthird\t384')" "" -- list "$three"
expect 0 '{"name": "Three", "kind": "square", "count": 3, "graphics": [{"index": 0, "name": "first", "offset": 284}, {"index": 1, "name": "second", "offset": 384}, {"index": 2, "name": "third", "offset": 384}]}' "" -- list "$three" --json
expect 0 '{"name": "Three", "kind": "tall", "count": 3, "graphics": [{"index": 0, "name": "first", "offset": 284}, {"index": 1, "name": "second", "offset": 384}, {"index": 2, "name": "third", "offset": 384}]}' "" -- list --json "$(library tall)"
expect 0 '{"name": "Three", "kind": "wide", "count": 3, "graphics": [{"index": 0, "name": "first", "offset": 284}, {"index": 1, "name": "second", "offset": 384}, {"index": 2, "name": "third", "offset": 384}]}' "" -- list --json "$(library wide)"
expect 0 '{"name": "Empty", "kind": "square", "count": 0, "graphics": []}' "" -- list --json "$(library empty)"
expect 0 '{"name": "Three", "kind": "square", "count": 0, "graphics": []}' "" -- list --json "$(library minus-one)"
expect 0 '{"name": "LIBRARYNAMEOFTHIRTYTWOCHARACTERS", "kind": "square", "count": 1, "graphics": [{"index": 0, "name": "GRAPHICNAMEOFTHIRTYTWOCHARACTERS", "offset": 180}]}' "" -- list --json "$(library full-names)"

odd=$(library odd-names)
expect 0 '{"name": "Quote \" and \\ backslash", "kind": "square", "count": 2, "graphics": [{"index": 0, "name": "tab\tnew\nline\u0001\u007f", "offset": 232}, {"index": 1, "name": "café ÿ€", "offset": 232}]}' "" -- list --json "$odd"
if command -v python3 >/dev/null; then
    "$kelvara" list --json "$odd" | python3 -c 'import json, sys; d = json.load(sys.stdin); assert d["graphics"][1]["name"] == "caf\u00e9 \u00ff\u20ac"' ||
        fail "JSON of windows-1252 names does not parse back"
fi
expect 0 "$(printf 'library: Quote " and \\ backslash\nkind: square\ngraphics: 2\n0\ttab␉new␊line␁␡\t232\n1\tcafé ÿ€\t232')" "" -- list "$odd"

for case in truncated unknown-kind; do
    path=$(library $case)
    expect 1 "" "kelvara: $path: Bad file data (5309)" -- list --json "$path"
done
path=$(library wrong-magic)
expect 1 "" "kelvara: $path: Not my file (5301)" -- list "$path"
expect 1 "" "kelvara: $scratch/missing.kqlib: cannot open file (5311)" -- list "$scratch/missing.kqlib"

expect 0 '*' "" -- list --help
[[ $("$kelvara" list --help) == usage:* ]] || fail "list --help prints no usage"
for args in "list" "list a b" "list --bogus $three" "frobnicate"; do
    # shellcheck disable=SC2086
    expect 2 "" '*' -- $args
    # shellcheck disable=SC2086
    "$kelvara" $args 2>&1 >/dev/null | grep -q usage || fail "kelvara $args: no usage line"
done
expect 0 '*' "" -- --help
# Each mistake named before the usage line.
while IFS='|' read -r message args; do
    [[ -n $args ]] || continue
    # shellcheck disable=SC2086
    [[ $("$kelvara" $args 2>&1 >/dev/null | head -n 1) == "$message" ]] ||
        fail "kelvara $args: said '$("$kelvara" $args 2>&1 >/dev/null | head -n 1)', wanted '$message'"
done <<<"
kelvara: unknown verb 'frobnicate'|frobnicate $three
kelvara: unknown option '--frob'|--frob
kelvara list: unknown option '--bogus'|list --bogus $three
kelvara list: LIBRARY is missing|list --json
kelvara list: unexpected argument 'b'|list a b
kelvara list: --json takes no value|list --json=yes $three
"

exit $((failures > 0))

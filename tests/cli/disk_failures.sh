#!/usr/bin/env bash
# When the disk lets kelvara down: a full disk (/dev/full, a file-size limit), a folder that
# cannot be written, and the output folder removed while convert runs. Each time a message
# with the reason and exit 1; no partial or temporary file; convert's manifest, when it can
# still be written, says which graphics were.
set -euo pipefail
kelvara=$1 scratch=$3
testlib=$(dirname "$kelvara")/kelvara-testlib
source "$(dirname "$0")/reachable_scratch.bash"
reachable_scratch
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch"
trap '' XFSZ  # past the file-size limit a write fails with EFBIG instead of ending the process

fail() { echo "FAIL: $*" >&2; exit 1; }
# expect_failure PATTERN command...: exit 1 and a stderr line matching PATTERN.
expect_failure() {
    local pattern=$1 got=0
    shift
    "$@" 2>err.txt || got=$?
    [[ $got == 1 ]] || { cat err.txt >&2; fail "$* exited $got, expected 1"; }
    grep -qE "$pattern" err.txt || fail "$*: wanted '$pattern', got: $(cat err.txt)"
}
no_temporary_files() {  # no_temporary_files DIR...
    local left
    left=$(find "$@" -name '.kelvara-*' 2>/dev/null)
    [[ -z $left ]] || fail "temporary files left: $left"
}
# Runs a command as a user the folder's permissions apply to; the tests may run as root.
without_rights() {
    if [[ $EUID == 0 ]]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
    else
        "$@"
    fi
}

"$testlib" sweep small.kqlib  # three graphics of about 500 bytes each as SVG
"$testlib" many busy.kqlib 2  # two of about 20 KB

# ---- a full disk ----
for args in "list small.kqlib" "list small.kqlib --json" "import small.kqlib -o -" "import small.kqlib --format wmf -o -" \
            "--help" "convert --help"; do
    # shellcheck disable=SC2086
    expect_failure '^kelvara: standard output: No space left on device$' "$kelvara" $args >/dev/full
done
expect_failure '^kelvara: /dev/full: No space left on device$' "$kelvara" import small.kqlib --format svg -o /dev/full
[[ -c /dev/full ]] || fail "/dev/full is no longer the device"
# Under a file-size limit of 4 KiB the small graphics fit, the busy ones and a long listing do not.
expect_failure '^kelvara: out.svg: File too large$' bash -c "ulimit -f 4; exec '$kelvara' import busy.kqlib -o out.svg"
[[ ! -e out.svg ]] || fail "a partial out.svg was left"
# (stderr goes to a file under the same limit: what fails must be more than a message)
"$testlib" many long.kqlib 300
expect_failure '^kelvara: standard output: File too large$' bash -c "ulimit -f 4; exec '$kelvara' list long.kqlib >listing.txt"
"$testlib" sizes sizes.kqlib
expect_failure '^kelvara: sizes.kqlib: graphic 1 "Large": cannot write Large.svg: File too large$' \
    bash -c "ulimit -f 4; exec '$kelvara' convert sizes.kqlib -o limited --quiet"
# The manifest says what was written: the small graphics whole, nothing of the large one.
python3 - limited <<'PY'
import json, os, sys
folder = sys.argv[1]
manifest = json.load(open(os.path.join(folder, "manifest.json")))
assert manifest["failed"] == 1, manifest
small, large, tiny = manifest["graphics"]
assert large["files"] == {} and large["error"]["message"] == "cannot write Large.svg: File too large", large
for g in (small, tiny):
    assert sorted(g["files"]) == ["svg", "wmf"], g
    assert all(os.path.getsize(os.path.join(folder, name)) > 0 for name in g["files"].values()), g
assert sorted(os.listdir(folder)) == sorted(["index.html", "manifest.json", "Small.svg", "Small.wmf", "Tiny.svg", "Tiny.wmf"])
PY
no_temporary_files .

# ---- a folder that cannot be written ----
echo file >plain.txt
expect_failure '^kelvara: plain.txt/out: Not a directory$' "$kelvara" convert small.kqlib -o plain.txt/out
expect_failure '^kelvara: plain.txt/out.svg: Not a directory$' "$kelvara" import small.kqlib -o plain.txt/out.svg
mkdir -p locked && chmod 555 locked
expect_failure '^kelvara: locked/out.svg: Permission denied$' without_rights "$kelvara" import small.kqlib -o locked/out.svg
expect_failure '^kelvara: locked: cannot write manifest.json: Permission denied$' \
    without_rights "$kelvara" convert small.kqlib -o locked --quiet
[[ -z $(ls -A locked) ]] || fail "files in the locked folder: $(ls -A locked)"
expect_failure '^kelvara: locked/new: Permission denied$' without_rights "$kelvara" convert small.kqlib -o locked/new
chmod 755 locked

# ---- the output folder removed while convert runs ----
"$testlib" many many.kqlib 3000
"$kelvara" convert many.kqlib -o going --jobs 2 --quiet >/dev/null 2>err.txt &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT  # a failed test leaves no stopped process behind
until [[ -e 'going/Graphic 10.wmf' ]] || ! kill -0 $pid 2>/dev/null; do sleep 0.001; done
kill -STOP $pid 2>/dev/null || fail "convert ended before its folder could be removed"
# A signal stops a process's threads one by one: the folder goes once all of them stand still.
while awk '{print $3}' /proc/$pid/task/*/stat | grep -qv T; do sleep 0.001; done
rm -rf going
kill -CONT $pid
status=0
wait $pid || status=$?
trap - EXIT
[[ $status == 1 ]] || fail "convert into a removed folder exited $status"
grep -qx 'kelvara: going: cannot write manifest.json: No such file or directory' err.txt ||
    fail "removed folder: $(cat err.txt)"
[[ ! -e going ]] || fail "the removed folder came back: $(ls -A going | head)"
drop_reachable_scratch
echo "disk failures: all passed"

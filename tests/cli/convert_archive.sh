#!/usr/bin/env bash
# kelvara convert over an archive: libraries found by content in nested folders, each in a
# folder of its own, the files that are not libraries or cannot be read skipped with their
# reason, links that leave the tree or loop not followed, one progress bar, and --update.
set -euo pipefail
kelvara=$1 scratch=$3
testlib=$(dirname "$kelvara")/kelvara-testlib
source "$(dirname "$0")/reachable_scratch.bash"
reachable_scratch
rm -rf "$scratch" && mkdir -p "$scratch" && chmod 1777 "$scratch" && cd "$scratch"

fail() { echo "FAIL: $*" >&2; exit 1; }
# Root reads every file whatever its mode: the conversion runs as nobody, for whom a file of
# mode 000 really cannot be read.
as_user() {
    if [[ $(id -u) == 0 ]]; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
    else
        "$@"
    fi
}
expect_status() {  # expect_status N command...: runs it as the user, stderr to err.txt
    local want=$1 got=0
    shift
    as_user "$@" 2>err.txt || got=$?
    [[ $got == "$want" ]] || { cat err.txt >&2; fail "$* exited $got, expected $want"; }
}

# ---- the tree ----
mkdir -p tree/cd1/sub/deeper tree/cd1/dir.kqlib tree/cd2/other
"$testlib" kind tree/cd1/Shapes.kqlib KQA "Clip art" 3
"$testlib" kind tree/cd1/sub/deeper/noext KQB "Tall ones" 2      # a library without the extension
"$testlib" kind tree/cd1/same.kqlib KQC "Clip art" 1             # a name taken before
"$testlib" kind tree/cd2/other/more.kqlib KQA "Clip art" 2       # and again, elsewhere
"$testlib" kind tree/cd1/dir.kqlib/inner KQA "Inner" 1           # inside a folder named like a library
"$testlib" kind tree/cd1/odd.kqlib KQZ "Odd kind" 1              # a library that cannot be listed
"$testlib" kind tree/cd1/locked.kqlib KQA "Locked" 1 && chmod 000 tree/cd1/locked.kqlib
echo "not a library at all" >tree/cd1/readme.kqlib
mkfifo tree/cd1/pipe.kqlib
ln -s .. tree/cd1/sub/up                 # back to an ancestor: a loop
ln -s loop2 tree/cd1/loop1 && ln -s loop1 tree/cd1/loop2
ln -s /etc tree/cd1/etc                  # out of the tree
ln -s ../../../outside.kqlib tree/cd1/sub/escape.kqlib
"$testlib" kind outside.kqlib KQA "Outside" 1
ln -s Shapes.kqlib tree/cd1/alias.kqlib  # inside: the same library twice

# ---- the run: /proc/self/mem is a file whose read fails, for root too ----
expect_status 1 "$kelvara" convert tree /proc/self/mem -o out --jobs 4
grep -q 'converted 9 of 9 graphics of 6 libraries into out; 1 library failed; skipped 10 files' err.txt ||
    fail "summary: $(cat err.txt)"
python3 - out <<'PY'
import json, os, sys
out = sys.argv[1]
m = json.load(open(os.path.join(out, "manifest.json"), encoding="utf-8"))
libs = {l["path"]: l for l in m["libraries"]}
assert list(libs) == ["tree/cd1/Shapes.kqlib", "tree/cd1/dir.kqlib/inner", "tree/cd1/odd.kqlib", "tree/cd1/same.kqlib",
                      "tree/cd1/sub/deeper/noext", "tree/cd2/other/more.kqlib"], list(libs)
folders = {p: l.get("folder") for p, l in libs.items()}
assert folders["tree/cd1/Shapes.kqlib"] == "Clip art" and folders["tree/cd1/same.kqlib"] == "Clip art-2", folders
assert folders["tree/cd2/other/more.kqlib"] == "Clip art-3" and folders["tree/cd1/sub/deeper/noext"] == "Tall ones", folders
assert libs["tree/cd1/odd.kqlib"]["error"] == {"message": "Bad file data", "code": 5309} and folders["tree/cd1/odd.kqlib"] is None
for path, want in {"tree/cd1/Shapes.kqlib": ("square", 3), "tree/cd1/same.kqlib": ("wide", 1),
                   "tree/cd1/sub/deeper/noext": ("tall", 2), "tree/cd2/other/more.kqlib": ("square", 2)}.items():
    l = libs[path]
    assert (l["kind"], l["count"], l["failed"]) == want + (0,), l
    sub = json.load(open(os.path.join(out, l["folder"], "manifest.json"), encoding="utf-8"))
    assert sub["count"] == want[1] and sub["library"] == l["library"], sub
    for g in sub["graphics"]:
        for name in g["files"].values():
            assert os.path.getsize(os.path.join(out, l["folder"], name)) > 0, name
skipped = {s["path"]: s["reason"] for s in m["skipped"]}
want = {
    "tree/cd1/readme.kqlib": "not a library",
    "tree/cd1/pipe.kqlib": "not a regular file",
    "tree/cd1/locked.kqlib": "Permission denied",
    "tree/cd1/alias.kqlib": "the same file as one found before",
    "tree/cd1/etc": "link leaves the folder",
    "tree/cd1/sub/escape.kqlib": "link leaves the folder",
    "tree/cd1/loop1": "link loops",
    "tree/cd1/loop2": "link loops",
    "tree/cd1/sub/up": "link to a folder searched already",
    "/proc/self/mem": "Input/output error",
}
for path, reason in want.items():
    assert skipped.get(path) == reason, (path, skipped.get(path), reason)
assert len(skipped) == len(want), skipped
PY
# The outside library was never read: no folder of its name.
[[ ! -e out/Outside ]] || fail "a link out of the tree was followed"
# The archive's page links each library's contact sheet with its name, kind and count.
for folder in "Clip art" "Clip art-2" "Clip art-3" "Tall ones" Inner; do
    [[ -s out/$folder/index.html ]] || fail "no contact sheet in $folder"
    grep -q "<a href=\"${folder// /%20}/index.html\">" out/index.html || fail "index.html does not link $folder"
done
grep -q 'Tall ones</a>.*<td>tall</td><td class="count">2' out/index.html || fail "index.html row: $(grep Tall out/index.html)"
grep -q 'Bad file data (5309)' out/index.html || fail "index.html does not show the failed library"
grep -q 'pipe.kqlib</a>: not a regular file' out/index.html || fail "index.html does not list the skipped files"

# ---- the same files whatever the jobs ----
expect_status 1 "$kelvara" convert tree /proc/self/mem -o one --jobs 1 --quiet
grep -q '1 library failed' err.txt || fail "--quiet hides a failure: $(cat err.txt)"
diff -r out one >/dev/null || fail "--jobs 1 and --jobs 4 wrote different files"

# ---- one progress bar over the whole run ----
as_user script -qefc "'$kelvara' convert tree -o tty --jobs 2" /dev/null >tty.txt || true
grep -q '/9 graphics' tty.txt || fail "no progress bar over all 9 graphics: $(cat -v tty.txt)"
[[ -z $(grep -o '[0-9]*/[0-9]* graphics' tty.txt | grep -v '/9 graphics') ]] || fail "more than one bar: $(cat -v tty.txt)"

# ---- --update rewrites what is missing or older than its library, nothing else ----
find tree -type f -name '*' ! -name locked.kqlib -exec touch -d '2001-01-01' {} +
find out -type f -exec touch -d '2010-01-01' {} +
touch tree/cd1/same.kqlib              # changed since
rm "out/Tall ones/Graphic 1.svg"       # lost
expect_status 1 "$kelvara" convert tree /proc/self/mem -o out --update --quiet
[[ -s "out/Tall ones/Graphic 1.svg" ]] || fail "--update did not write the missing file"
newer=$(find out -type f -newermt '2010-01-02' | sort | tr '\n' '|')
want="out/Clip art-2/Graphic 0.svg|out/Clip art-2/Graphic 0.wmf|out/Tall ones/Graphic 1.svg|"
[[ $newer == "$want" ]] || fail "--update rewrote: $newer, expected: $want"
diff -r out one >/dev/null || fail "--update changed what the files hold"
# A manifest cut short and a sheet with more after it are not what the run makes: both rewritten.
head -c 100 "out/Tall ones/manifest.json" >cut && mv cut "out/Tall ones/manifest.json"
echo more >>"out/Tall ones/index.html"
expect_status 1 "$kelvara" convert tree /proc/self/mem -o out --update --quiet
diff -r out one >/dev/null || fail "--update kept a manifest or sheet that differs from the run's"

# ---- each library's own PDF in its folder, and kept by --update ----
expect_status 1 "$kelvara" convert tree -o pdfs --format svg,pdf --quiet
for pdf in "Clip art/Clip art.pdf" "Clip art-2/Clip art.pdf" "Tall ones/Tall ones.pdf" Inner/Inner.pdf; do
    [[ $(head -c 5 "pdfs/$pdf") == %PDF- ]] || fail "no library PDF $pdf"
done
touch -d '2010-01-01' "pdfs/Tall ones/Tall ones.pdf"  # newer than its library still
rm pdfs/Inner/Inner.pdf
expect_status 1 "$kelvara" convert tree -o pdfs --format svg,pdf --update --quiet
[[ -s pdfs/Inner/Inner.pdf ]] || fail "--update did not write the missing library PDF"
[[ -z $(find "pdfs/Tall ones/Tall ones.pdf" -newermt '2010-01-02') ]] || fail "--update rewrote a library PDF not older than its library"

# ---- a file that is not a library leaves the exit status alone; one that cannot be read does not ----
expect_status 0 "$kelvara" convert tree/cd1/Shapes.kqlib tree/cd1/readme.kqlib -o skipping --quiet
expect_status 1 "$kelvara" convert tree/cd1/Shapes.kqlib /proc/self/mem -o unread --quiet
grep -q 'skipped 1 file' err.txt || fail "unreadable file: $(cat err.txt)"

# ---- one library as the only path keeps the layout of a single conversion ----
expect_status 0 "$kelvara" convert tree/cd1/Shapes.kqlib -o single --quiet
[[ -s "single/Graphic 0.svg" && -s single/manifest.json && ! -e "single/Clip art" ]] || fail "a single library's layout changed"
# An output folder inside the tree is passed over.
mkdir -p tree/cd2/out && chown nobody tree/cd2/out 2>/dev/null || true
expect_status 1 "$kelvara" convert tree -o tree/cd2/out --quiet
expect_status 1 "$kelvara" convert tree -o tree/cd2/out --quiet
! grep -q 'cd2/out' tree/cd2/out/manifest.json || fail "the output folder was searched"
drop_reachable_scratch
echo "convert_archive: all passed"

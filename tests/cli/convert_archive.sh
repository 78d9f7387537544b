#!/usr/bin/env bash
# kelvara convert over an archive: libraries found by content in nested folders, each in the
# folder its path names, the files that are not libraries or cannot be read skipped with their
# reason, links that leave the tree or loop not followed, one progress bar, each failure named,
# and --update, which takes away what it wrote before and no graphic claims now.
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
# Several PATHs: each library under its PATH's name, then its path there, without .kqlib.
assert folders == {"tree/cd1/Shapes.kqlib": "tree/cd1/Shapes", "tree/cd1/dir.kqlib/inner": "tree/cd1/dir.kqlib/inner",
                   "tree/cd1/odd.kqlib": None, "tree/cd1/same.kqlib": "tree/cd1/same",
                   "tree/cd1/sub/deeper/noext": "tree/cd1/sub/deeper/noext",
                   "tree/cd2/other/more.kqlib": "tree/cd2/other/more"}, folders
assert libs["tree/cd1/odd.kqlib"]["error"] == {"message": "Bad file data", "code": 5309} and folders["tree/cd1/odd.kqlib"] is None
for path, want in {"tree/cd1/Shapes.kqlib": ("square", 3), "tree/cd1/same.kqlib": ("wide", 1),
                   "tree/cd1/sub/deeper/noext": ("tall", 2), "tree/cd2/other/more.kqlib": ("square", 2)}.items():
    l = libs[path]
    assert (l["kind"], l["count"], l["failed"]) == want + (0,), l
    sub = json.load(open(os.path.join(out, l["folder"], "manifest.json"), encoding="utf-8"))
    assert sub["count"] == want[1] and sub["library"] == l["library"] and sub["path"] == path, sub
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
[[ ! -e out/tree/cd1/sub/escape ]] || fail "a link out of the tree was followed"
# The archive's page links each library's contact sheet with its name, kind and count, and each
# sheet links back to it.
for folder in tree/cd1/Shapes tree/cd1/same tree/cd2/other/more tree/cd1/sub/deeper/noext tree/cd1/dir.kqlib/inner; do
    [[ -s out/$folder/index.html ]] || fail "no contact sheet in $folder"
    grep -q "<a href=\"$folder/index.html\">" out/index.html || fail "index.html does not link $folder"
    up=$(grep -o '<a class="archive" href="[^"]*"' "out/$folder/index.html" | sed 's/.*href="//; s/"$//')
    [[ $(realpath -m "out/$folder/$up") == $(realpath out/index.html) ]] || fail "$folder/index.html links $up for the archive"
done
grep -q 'Tall ones</a>.*<td>tall</td><td class="count">2' out/index.html || fail "index.html row: $(grep Tall out/index.html)"
grep -q 'Bad file data (5309)' out/index.html || fail "index.html does not show the failed library"
grep -q 'pipe.kqlib</span>: not a regular file' out/index.html || fail "index.html does not list the skipped files"

# ---- the same files whatever the jobs ----
expect_status 1 "$kelvara" convert tree /proc/self/mem -o one --jobs 1 --quiet
grep -q '1 library failed' err.txt || fail "--quiet hides a failure: $(cat err.txt)"
diff -r out one >/dev/null || fail "--jobs 1 and --jobs 4 wrote different files"

# ---- more libraries than are open at once: each one's files are its own conversion's ----
mkdir -p shelf
kinds=("sizes" "pens" "penwidths" "many 4" "kind KQB Tall 3" "kind KQC Wide 2")
for n in $(seq -w 1 40); do
    read -ra made <<<"${kinds[$((10#$n % ${#kinds[@]}))]}"
    "$testlib" "${made[0]}" "shelf/$n.kqlib" "${made[@]:1}"
done
expect_status 0 "$kelvara" convert shelf -o shelved --jobs 3 --quiet
for n in $(seq -w 1 40); do
    expect_status 0 "$kelvara" convert "shelf/$n.kqlib" -o "alone-$n" --jobs 1 --quiet
    for file in "alone-$n"/*.svg "alone-$n"/*.wmf; do
        cmp -s "$file" "shelved/$n/${file#alone-$n/}" || fail "library $n: ${file#alone-$n/} differs from its own conversion's"
    done
done

# ---- one progress bar over the whole run ----
as_user script -qefc "'$kelvara' convert tree -o tty --jobs 2" /dev/null >tty.txt || true
grep -q '/9 graphics' tty.txt || fail "no progress bar over all 9 graphics: $(cat -v tty.txt)"
[[ -z $(grep -o '[0-9]*/[0-9]* graphics' tty.txt | grep -v '/9 graphics') ]] || fail "more than one bar: $(cat -v tty.txt)"

# ---- --update rewrites what is missing or older than its library, nothing else ----
find tree -type f -name '*' ! -name locked.kqlib -exec touch -d '2001-01-01' {} +
find out -type f -exec touch -d '2010-01-01' {} +
touch tree/cd1/same.kqlib              # changed since
rm 'out/tree/cd1/sub/deeper/noext/Graphic 1.svg'  # lost
expect_status 1 "$kelvara" convert tree /proc/self/mem -o out --update --quiet
[[ -s 'out/tree/cd1/sub/deeper/noext/Graphic 1.svg' ]] || fail "--update did not write the missing file"
newer=$(find out -type f -newermt '2010-01-02' | sort | tr '\n' '|')
want="out/tree/cd1/same/Graphic 0.svg|out/tree/cd1/same/Graphic 0.wmf|out/tree/cd1/sub/deeper/noext/Graphic 1.svg|"
[[ $newer == "$want" ]] || fail "--update rewrote: $newer, expected: $want"
diff -r out one >/dev/null || fail "--update changed what the files hold"
# A manifest cut short and a sheet with more after it are not what the run makes: both rewritten.
head -c 100 out/tree/cd1/sub/deeper/noext/manifest.json >cut && mv cut out/tree/cd1/sub/deeper/noext/manifest.json
echo more >>out/tree/cd1/sub/deeper/noext/index.html
expect_status 1 "$kelvara" convert tree /proc/self/mem -o out --update --quiet
diff -r out one >/dev/null || fail "--update kept a manifest or sheet that differs from the run's"

# ---- each library's own PDF in its folder, and kept by --update ----
# One folder as the only PATH: the folders are its libraries' paths inside it.
expect_status 1 "$kelvara" convert tree -o pdfs --format svg,pdf --quiet
for pdf in "cd1/Shapes/Clip art.pdf" "cd1/same/Clip art.pdf" "cd1/sub/deeper/noext/Tall ones.pdf" cd1/dir.kqlib/inner/Inner.pdf; do
    [[ $(head -c 5 "pdfs/$pdf") == %PDF- ]] || fail "no library PDF $pdf"
    name=$(basename "$pdf")
    grep -q "<a class=\"pdf\" href=\"${name// /%20}\">" "pdfs/$(dirname "$pdf")/index.html" ||
        fail "$(dirname "$pdf")/index.html does not link its PDF"
done
touch -d '2010-01-01' 'pdfs/cd1/sub/deeper/noext/Tall ones.pdf'  # newer than its library still
rm pdfs/cd1/dir.kqlib/inner/Inner.pdf
expect_status 1 "$kelvara" convert tree -o pdfs --format svg,pdf --update --quiet
[[ -s pdfs/cd1/dir.kqlib/inner/Inner.pdf ]] || fail "--update did not write the missing library PDF"
[[ -z $(find 'pdfs/cd1/sub/deeper/noext/Tall ones.pdf' -newermt '2010-01-02') ]] ||
    fail "--update rewrote a library PDF not older than its library"

# ---- folders that follow the tree, and stay when it changes; --update takes away only what it wrote ----
mkdir -p cd/clipart cd/photos
"$testlib" kind cd/clipart/Animals.KQLIB KQA "Clip art" 1
"$testlib" kind cd/clipart/animals.kqlib KQA "Clip art" 2  # the same folder, letter case aside
"$testlib" kind cd/photos/boats.kqlib KQB "Clip art" 2
"$testlib" kind cd/old.kqlib KQC "Old" 1
expect_status 0 "$kelvara" convert cd -o trace --quiet
folders() { python3 -c 'import json, sys; print(" ".join(l["path"] + "=" + l["folder"] for l in json.load(open(sys.argv[1]))["libraries"]))' "$1"; }
[[ $(folders trace/manifest.json) == "cd/clipart/Animals.KQLIB=clipart/Animals cd/clipart/animals.kqlib=clipart/animals-2 cd/old.kqlib=old cd/photos/boats.kqlib=photos/boats" ]] ||
    fail "folders: $(folders trace/manifest.json)"
echo mine >trace/clipart/animals-2/notes.txt  # the user's own, in folders of the run's
echo mine >trace/photos/boats/mine.svg
# The tree changes: a library before the others, one gone, one with a graphic fewer, one whole gone.
"$testlib" kind cd/clipart/aardvark.kqlib KQA "Clip art" 1
"$testlib" kind cd/clipart/animals.kqlib KQA "Clip art" 1
rm cd/photos/boats.kqlib cd/old.kqlib
expect_status 0 "$kelvara" convert cd -o trace --update --quiet
[[ $(folders trace/manifest.json) == "cd/clipart/Animals.KQLIB=clipart/Animals cd/clipart/aardvark.kqlib=clipart/aardvark cd/clipart/animals.kqlib=clipart/animals-2" ]] ||
    fail "folders after the change: $(folders trace/manifest.json)"
left=$(cd trace && find . -type f -o -type d -empty | sort | tr '\n' '|')
want="./clipart/Animals/Graphic 0.svg|./clipart/Animals/Graphic 0.wmf|./clipart/Animals/index.html|./clipart/Animals/manifest.json|\
./clipart/aardvark/Graphic 0.svg|./clipart/aardvark/Graphic 0.wmf|./clipart/aardvark/index.html|./clipart/aardvark/manifest.json|\
./clipart/animals-2/Graphic 0.svg|./clipart/animals-2/Graphic 0.wmf|./clipart/animals-2/index.html|./clipart/animals-2/manifest.json|\
./clipart/animals-2/notes.txt|./index.html|./manifest.json|./photos/boats/mine.svg|"
[[ $left == "$want" ]] || fail "--update after the tree changed left: $left"
# A file of a manifest that is not a plain name in the folder is never touched.
python3 - trace/clipart/Animals/manifest.json <<'PY'
import json, sys
m = json.load(open(sys.argv[1]))
m["graphics"][0]["files"]["svg"] = "../../index.html"
json.dump(m, open(sys.argv[1], "w"))
PY
touch cd/clipart/Animals.KQLIB
expect_status 0 "$kelvara" convert cd -o trace --update --quiet
[[ -s trace/index.html && -s 'trace/clipart/Animals/Graphic 0.svg' ]] || fail "--update followed a name out of its folder"

# ---- each graphic that failed, and each library, named on a line of its own before the summary ----
mkdir -p fails
"$testlib" failing fails/a.kqlib && "$testlib" failing fails/b.kqlib
"$testlib" kind fails/odd.kqlib KQZ "Odd kind" 1
expect_status 1 "$kelvara" convert fails -o failed-archive --quiet
[[ $(cat err.txt) == 'kelvara: fails/a.kqlib: graphic 2 "Broken": Bad file data (5309)
kelvara: fails/b.kqlib: graphic 2 "Broken": Bad file data (5309)
kelvara: fails/odd.kqlib: Bad file data (5309)
kelvara: converted 8 of 10 graphics of 3 libraries into failed-archive; 1 library failed (see failed-archive/manifest.json)' ]] ||
    fail "failures on the terminal: $(cat err.txt)"

# ---- the contact sheet shows the pictures written, SVG or else PNG, and links the library's PDF ----
expect_status 0 "$kelvara" convert cd/clipart/aardvark.kqlib -o pngs --format png,pdf --quiet
grep -q '<img src="Graphic%200.png"' pngs/index.html || fail "the contact sheet does not show the PNG"
grep -q '<a class="pdf" href="Clip%20art.pdf">' pngs/index.html || fail "the contact sheet does not link the PDF"
! grep -q 'class="archive"' pngs/index.html || fail "a single library's sheet links an archive"
grep -q 'no SVG or PNG written' <(cd pngs && "$kelvara" convert ../cd/clipart/aardvark.kqlib -o ../wmfs --format wmf --quiet && cat ../wmfs/index.html) ||
    fail "a sheet without pictures does not say so"

# ---- a file that is not a library leaves the exit status alone; one that cannot be read does not ----
expect_status 0 "$kelvara" convert tree/cd1/Shapes.kqlib tree/cd1/readme.kqlib -o skipping --quiet
# A library given among several PATHs is its own name's folder.
[[ -s skipping/Shapes/index.html && $(ls skipping) == $'Shapes\nindex.html\nmanifest.json' ]] ||
    fail "a library given among several PATHs: $(ls -R skipping)"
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

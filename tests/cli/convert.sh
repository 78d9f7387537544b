#!/usr/bin/env bash
# kelvara convert: safe and unique file names that never leave the folder, identical output
# whatever the number of jobs, failures that stop nothing, the manifest and the contact sheet.
set -euo pipefail
kelvara=$1 mksample=$2 scratch=$3
testlib=$(dirname "$kelvara")/kelvara-testlib
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch"

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_status() {  # expect_status N command...: runs it, stderr to err.txt
    local want=$1 got=0
    shift
    "$@" 2>err.txt || got=$?
    [[ $got == "$want" ]] || { cat err.txt >&2; fail "$* exited $got, expected $want"; }
}

# ---- the same bytes with one job and with eight ----
"$testlib" many many.kqlib 300
expect_status 0 "$kelvara" convert many.kqlib -o one --jobs 1 --quiet
[[ ! -s err.txt ]] || fail "--quiet printed: $(cat err.txt)"
expect_status 0 "$kelvara" convert many.kqlib -o eight --jobs 8
diff -r one eight >/dev/null || fail "--jobs 1 and --jobs 8 wrote different files"
[[ $(ls one | wc -l) == 602 ]] || fail "expected 300 SVGs, 300 WMFs, index.html and manifest.json in one/"
grep -q "converted 300 of 300 graphics" err.txt || fail "summary: $(cat err.txt)"
[[ $(wc -l <err.txt) == 1 ]] || fail "a non-terminal stderr gets only the summary: $(cat err.txt)"
# A second run into the same folder replaces the files with the same bytes.
expect_status 0 "$kelvara" convert many.kqlib -o one --jobs 3 --quiet
diff -r one eight >/dev/null || fail "a second run into the same folder changed its files"

# ---- names that try to leave the folder or clash, and a link planted in it ----
"$testlib" names names.kqlib
mkdir -p jail/out
echo precious >outside.txt
ln -s ../../outside.txt jail/out/link.svg
touch stamp
expect_status 0 "$kelvara" convert names.kqlib -o jail/out --jobs 4 --quiet
[[ $(cat outside.txt) == precious ]] || fail "a planted link was followed"
[[ ! -L jail/out/link.svg && -f jail/out/link.svg ]] || fail "link.svg should be a file of ours now"
outside=$(find . -newer stamp ! -path . ! -path ./jail/out ! -path './jail/out/*' ! -name err.txt)
[[ -z $outside && ! -e /tmp/kelvara-escaped ]] || fail "written outside the folder: $outside"
expected_stems=(
    _x _.._.._.._tmp_kelvara-escaped _etc_passwd a_b a_b-2 unnamed unnamed-2 unnamed-3 unnamed-4
    CON_ con_.txt aux_ NUL_.svg LPT1_ Star Star-2 STAR-3 star-4 tab_here 'bell__[31mred'
    'Café €_ÿ' '_img src=x onerror=alert(1)_&amp' index manifest link LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL
)
{
    for stem in "${expected_stems[@]}"; do echo "$stem.svg"; echo "$stem.wmf"; done
    echo index.html
    echo manifest.json
} | LC_ALL=C sort >expected.txt
(cd jail/out && ls -A | LC_ALL=C sort) >written.txt
diff expected.txt written.txt || fail "unexpected file names in the folder"
# Unique without letter case, as Windows and macOS compare names.
[[ -z $(ls jail/out | tr A-Z a-z | sort | uniq -d) ]] || fail "names that differ only in case"

python3 - jail/out <<'PY'
import json, os, sys
folder = sys.argv[1]
with open(os.path.join(folder, "manifest.json"), encoding="utf-8") as f:
    manifest = json.load(f)  # strict UTF-8 and JSON
graphics = manifest["graphics"]
assert manifest["count"] == len(graphics) == 26 and manifest["failed"] == 0, manifest
assert [g["index"] for g in graphics] == list(range(26))
names = [g["name"] for g in graphics]
# Names arrive as their windows-1252 text, as `kelvara list --json` gives them.
assert names[0] == "../x" and names[7] == "" and names[9] == "CON", names
assert names[18] == "tab\there" and names[19] == "bell\x07\x1b[31mred", names
assert names[20] == "Caf\u00e9 \u20ac\u0081\u00ff", ascii(names[20])
assert names[25] == "L" * 32
for g in graphics:
    for fmt, name in g["files"].items():
        assert os.path.isfile(os.path.join(folder, name)) and "/" not in name, g
    assert g["size"]["width"] > 0 and g["size"]["height"] > 0, g
assert manifest["library"] == 'Hostile <names> & "co"'
PY

sheet=jail/out/index.html
! grep -qi '<script' "$sheet" || fail "the contact sheet has a script"
! grep -q '<img src=x' "$sheet" || fail "a name's markup reached the contact sheet"
grep -q '&lt;img src=x onerror=alert(1)&gt;&amp;amp' "$sheet" || fail "names are not escaped in the contact sheet"
grep -q '<title>Hostile &lt;names&gt; &amp; &quot;co&quot;</title>' "$sheet" || fail "library name not escaped"
[[ $(grep -o '<img src="[^"]*"' "$sheet" | wc -l) == 26 ]] || fail "expected 26 pictures in the contact sheet"
grep -q 'src="_img%20src%3Dx%20onerror%3Dalert%281%29_%26amp.svg"' "$sheet" || fail "file URLs are not percent-encoded"
! LC_ALL=C grep -q $'[\x01-\x08\x0b\x0c\x0e-\x1f\x7f]' "$sheet" || fail "control characters in the contact sheet"
grep -q 'bell␇␛\[31mred' "$sheet" || fail "control characters are not shown as control pictures"
grep -q 'Café €�ÿ' "$sheet" || fail "8-bit names are not shown as windows-1252 text"

# ---- one graphic fails: the rest are written, the error is reported ----
"$testlib" failing failing.kqlib
expect_status 1 "$kelvara" convert failing.kqlib -o failed --quiet
grep -q 'converted 4 of 5 graphics' err.txt || fail "summary: $(cat err.txt)"
[[ $(cat err.txt) == 'kelvara: failing.kqlib: graphic 2 "Broken": Bad file data (5309)
kelvara: failing.kqlib: converted 4 of 5 graphics into failed' ]] || fail "the failure is not named before the summary: $(cat err.txt)"
for stem in First Second Fourth Fifth; do
    [[ -s failed/$stem.svg && -s failed/$stem.wmf ]] || fail "$stem was not converted"
done
[[ ! -e failed/Broken.svg && ! -e failed/Broken.wmf ]] || fail "files left for the failed graphic"
python3 - failed/manifest.json <<'PY'
import json, sys
manifest = json.load(open(sys.argv[1], encoding="utf-8"))
broken = manifest["graphics"][2]
assert manifest["failed"] == 1 and broken["name"] == "Broken", manifest
assert broken["error"] == {"message": "Bad file data", "code": 5309} and broken["files"] == {}, broken
assert "error" not in manifest["graphics"][3] and manifest["graphics"][3]["files"]["svg"] == "Fourth.svg"
PY
grep -q 'Bad file data (5309)' failed/index.html || fail "the contact sheet shows the error"

# A file that cannot be written fails its graphic only.
mkdir -p blocked/Second.wmf
expect_status 1 "$kelvara" convert failing.kqlib -o blocked --jobs 2
grep -q '1 "Second": cannot write Second.wmf' err.txt || fail "write failure: $(cat err.txt)"
[[ -s blocked/First.wmf && -s blocked/Fifth.svg ]] || fail "the other graphics were not written"

# ---- formats, and the files are those `kelvara import` writes ----
"$mksample" demo.kqlib
expect_status 0 "$kelvara" convert demo.kqlib -o svgonly --format svg --quiet
[[ -z $(ls svgonly | grep -v '\.svg$' | grep -v '^index.html$\|^manifest.json$') ]] || fail "--format svg wrote others"
expect_status 0 "$kelvara" convert demo.kqlib -o wmfonly --format wmf --quiet
[[ -z $(ls wmfonly | grep '\.svg$') ]] || fail "--format wmf wrote SVGs"
# The manifest's sizes are those of the pictures: units, and inches as the SVGs give them.
python3 - svgonly <<'PY'
import json, os, re, sys
folder = sys.argv[1]
manifest = json.load(open(os.path.join(folder, "manifest.json")))
assert manifest["unitsPerInch"] == 2160 and manifest["count"] == len(manifest["graphics"]) > 0
for g in manifest["graphics"]:
    svg = open(os.path.join(folder, g["files"]["svg"])).read()
    size = g["size"]
    want = f'width="{size["widthInches"]:g}in" height="{size["heightInches"]:g}in" viewBox="0 0 {size["width"]} {size["height"]}"'
    assert want in svg, (g, svg[:200])
    assert abs(size["widthInches"] * 2160 - size["width"]) < 1 and abs(size["heightInches"] * 2160 - size["height"]) < 1, g
PY
first=$(python3 -c 'import json,sys; g=json.load(open(sys.argv[1]))["graphics"][0]; print(g["files"]["svg"][:-4])' svgonly/manifest.json)
expect_status 0 "$kelvara" import demo.kqlib --index 0 -o imported.svg
expect_status 0 "$kelvara" import demo.kqlib --index 0 -o imported.wmf
cmp -s imported.svg "svgonly/$first.svg" || fail "convert and import write different SVGs"
cmp -s imported.wmf "wmfonly/$first.wmf" || fail "convert and import write different WMFs"

# ---- --update takes away what the earlier run wrote and no graphic claims now, and only that ----
expect_status 0 "$kelvara" convert demo.kqlib -o again --quiet
wmfs=(again/*.wmf)
echo mine >again/mine.wmf
ln -s ../outside.txt again/planted.svg
python3 - again/manifest.json <<'PY'
import json, sys
manifest = json.load(open(sys.argv[1], encoding="utf-8"))
manifest["graphics"].append({"files": {"svg": "../outside.txt", "wmf": "planted.svg", "png": "/etc/hostname"}})
json.dump(manifest, open(sys.argv[1], "w"))
PY
expect_status 0 "$kelvara" convert demo.kqlib -o again --format svg --update --quiet
for wmf in "${wmfs[@]}"; do [[ ! -e $wmf ]] || fail "--update left $wmf, which no graphic claims now"; done
[[ -f again/mine.wmf && ! -L again/planted.svg && $(cat outside.txt) == precious ]] ||
    fail "--update removed what it did not write, or followed a name out of the folder"
diff -r -x mine.wmf again svgonly >/dev/null || fail "--update --format svg differs from a fresh --format svg (beside mine.wmf)"

# ---- a progress bar on a terminal, and none with --quiet ----
# (kelvara.exe under Wine, KELVARA_NO_TERMINAL, writes into its runner's files, never a terminal.)
if [[ -z ${KELVARA_NO_TERMINAL-} ]]; then
    script -qefc "'$kelvara' convert many.kqlib -o tty --jobs 2" /dev/null >tty.txt
    grep -q '/300 graphics' tty.txt || fail "no progress bar on a terminal"
fi
script -qefc "'$kelvara' convert many.kqlib -o tty --jobs 2 --quiet" /dev/null >tty.txt
[[ ! -s tty.txt ]] || fail "--quiet still printed on a terminal"

# ---- a library that cannot be read, and usage errors: nothing is written ----
expect_status 1 "$kelvara" convert missing.kqlib -o nothing
grep -qx 'kelvara: missing.kqlib: cannot open file (5311)' err.txt || fail "missing file: $(cat err.txt)"
printf 'NOTALIBRARY%0117d' 0 >wrong.kqlib
expect_status 1 "$kelvara" convert wrong.kqlib -o nothing
grep -qx 'kelvara: wrong.kqlib: Not my file (5301)' err.txt || fail "wrong magic: $(cat err.txt)"
for args in "demo.kqlib" "-o x" "demo.kqlib -o x --jobs 0" "demo.kqlib -o x --jobs two" \
            "demo.kqlib -o x --format gif" "demo.kqlib -o x --bogus"; do
    # shellcheck disable=SC2086
    expect_status 2 "$kelvara" convert $args
    grep -q '^usage: kelvara convert' err.txt || fail "no usage line for: $args"
done
[[ ! -e nothing && ! -e x ]] || fail "a failed start made its folder"
echo "convert: all passed"

#!/usr/bin/env bash
# kelvara import: every graphic of the sample libraries to WMF and SVG, read back by programs
# that are not ours (wmf2svg, rsvg-convert), pixels where we know what we drew, and the ways an
# import fails without leaving an output behind.
# Usage: import.sh KELVARA MKSAMPLE SCRATCH
set -u
kelvara="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
mksample=$2
scratch=$3
root="$(cd "$(dirname "$0")/../.." && pwd)"
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The committed samples are what our writer makes today.
"$mksample" "$scratch/demo.kqlib" || fail "kelvara-mksample failed"
for name in demo demo-tall demo-wide; do
    cmp -s "$scratch/$name.kqlib" "$root/samples/$name.kqlib" ||
        fail "samples/$name.kqlib differs from what kelvara-mksample writes (run make sample)"
done

# Pixels of the SVGs rendered at 4 pixels per source unit, on white: graphic, source point
# (x, y with y growing upward), the colour drawn there.
#   library index width height x y r,g,b
probes="
demo 0 144 144 5 10 110,180,80
demo 0 144 144 5 140 170,215,245
demo 0 144 144 72 40 130,80,45
demo 0 144 144 40 80 250,235,200
demo 0 144 144 72 110 190,50,40
demo 1 288 288 144 144 255,220,50
demo 1 288 288 5 5 255,255,255
demo 2 288 288 144 190 255,200,40
demo 2 288 288 5 280 255,255,255
demo 3 72 72 2 2 20,30,80
demo 3 72 72 36 34 255,215,0
demo 4 144 144 72 70 220,30,60
demo 4 144 144 72 125 255,255,255
demo 5 200 150 5 145 245,245,240
demo 5 200 150 40 30 230,90,70
demo-tall 0 96 144 5 140 255,255,255
demo-tall 0 96 144 48 25 120,75,40
demo-tall 1 100 160 50 5 40,90,170
demo-tall 1 100 160 5 60 210,235,250
demo-tall 1 100 160 50 63 210,40,40
demo-tall 2 80 160 5 100 20,20,50
demo-tall 2 80 160 40 100 90,170,240
demo-wide 0 200 100 100 5 90,90,95
demo-wide 0 200 100 100 95 255,255,255
demo-wide 0 200 100 100 40 210,40,40
demo-wide 1 200 120 100 5 70,140,220
demo-wide 1 200 120 168 92 255,210,60
demo-wide 1 200 120 5 115 255,255,255
demo-wide 2 240 96 10 48 25,40,90
demo-wide 2 240 96 130 48 25,40,90
demo-wide 2 240 96 130 72 255,255,255
demo-wide 2 240 96 2 2 255,255,255
"

pixel() {  # pixel PNG X Y -> r,g,b
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null | sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

graphics=0
for name in demo demo-tall demo-wide; do
    library="$root/samples/$name.kqlib"
    count=$("$kelvara" list "$library" | sed -n 's/^graphics: //p')
    [[ $count -gt 0 ]] || fail "$name: no graphics listed"
    for ((i = 0; i < count; i++)); do
        graphics=$((graphics + 1))
        base="$scratch/$name-$i"
        "$kelvara" import "$library" --index $i -o "$base.wmf" || fail "$name $i: import to WMF failed"
        "$kelvara" import "$library" --index $i -o "$base.svg" || fail "$name $i: import to SVG failed"
        [[ $(od -An -tx1 -N4 "$base.wmf" | tr -d ' ') == d7cdc69a ]] || fail "$name $i: no placeable header"
        if ! wmf2svg -o "$base.wmf.svg" "$base.wmf" 2>"$base.wmf2svg.err" || grep -q ERROR "$base.wmf2svg.err" ||
            ! grep -q '<polygon\|<polyline\|<path' "$base.wmf.svg"; then
            fail "$name $i: wmf2svg refuses the WMF: $(cat "$base.wmf2svg.err")"
        fi
        rsvg-convert -b white -z 1 "$base.svg" -o "$base.png" || fail "$name $i: rsvg-convert refuses the SVG"
    done
done
[[ $graphics -ge 12 ]] || fail "only $graphics graphics in the samples"

while read -r name index width height x y colour; do
    [[ -n $name ]] || continue
    png="$scratch/$name-$index.probe.png"
    rsvg-convert -b white -w $((4 * width)) -h $((4 * height)) "$scratch/$name-$index.svg" -o "$png" ||
        fail "$name $index: rsvg-convert at 4 pixels per unit"
    got=$(pixel "$png" $((4 * x + 2)) $((4 * (height - y) - 2)))
    [[ $got == "$colour" ]] || fail "$name $index: at ($x, $y) the colour is $got, wanted $colour"
done <<<"$probes"

# The picture's size: the bounds in the placeable header and the SVG's inches at 2160 a unit.
# Car: 200 x 100 source units, divisor 3: 16000 x 8000 units.
[[ $(od -An -tu2 -j6 -N8 "$scratch/demo-wide-0.wmf" | tr -s ' ') == " 0 0 16000 8000" ]] ||
    fail "car: bounds $(od -An -tu2 -j6 -N8 "$scratch/demo-wide-0.wmf")"
grep -q 'width="7.4074in" height="3.7037in"' "$scratch/demo-wide-0.svg" || fail "car: SVG size in inches"

# Standard output, SVG unless told otherwise.
"$kelvara" import "$root/samples/demo.kqlib" -o - >"$scratch/stdout.svg" || fail "-o - failed"
cmp -s "$scratch/stdout.svg" "$scratch/demo-0.svg" || fail "-o - does not write the SVG"
"$kelvara" import "$root/samples/demo.kqlib" --format wmf -o - >"$scratch/stdout.wmf" || fail "--format wmf -o - failed"
cmp -s "$scratch/stdout.wmf" "$scratch/demo-0.wmf" || fail "--format wmf -o - does not write the WMF"
# The links to standard output, which here is a regular file: written into, the links left.
# (/dev/stdout is the same kind of link; it is left out here so that a fault could not replace
# the machine's own.)
# KELVARA_STDOUT_LINKS and KELVARA_NULL_DEVICE name the system's own (Windows has no such links,
# and NUL).
for link in ${KELVARA_STDOUT_LINKS-/dev/fd/1 /proc/self/fd/1}; do
    "$kelvara" import "$root/samples/demo.kqlib" --format wmf -o "$link" >"$scratch/link.wmf" || fail "-o $link failed"
    cmp -s "$scratch/link.wmf" "$scratch/demo-0.wmf" || fail "-o $link does not write the WMF"
done
null_device=${KELVARA_NULL_DEVICE:-/dev/null}
"$kelvara" import "$root/samples/demo.kqlib" --format wmf -o "$null_device" || fail "-o $null_device failed"
[[ -c /dev/null ]] || fail "/dev/null is no longer a device"

# Failures: one line on stderr, exit 1, and no output: neither a new file nor a temporary one,
# and an existing file keeps its content.
cp "$root/samples/demo.kqlib" "$scratch/wrong-magic.kqlib"
printf 'X' | dd of="$scratch/wrong-magic.kqlib" bs=1 seek=0 conv=notrunc status=none
head -c 600 "$root/samples/demo.kqlib" >"$scratch/truncated.kqlib"  # inside the first record
demo="$root/samples/demo.kqlib"
failing="
missing.kqlib|0|cannot open file (5311)
$demo|6|Bad file data (5309)
$demo|-1|Bad file data (5309)
$demo|2147483647|Bad file data (5309)
$scratch/wrong-magic.kqlib|0|Not my file (5301)
$scratch/truncated.kqlib|0|Bad file data (5309)
"
mkdir -p "$scratch/failed"
while IFS='|' read -r library index message; do
    [[ -n $library ]] || continue
    [[ $library == /* ]] || library="$scratch/$library"
    for format in wmf svg; do
        out="$scratch/failed/out.$format"
        rm -f "$out"
        "$kelvara" import "$library" --index "$index" -o "$out" 2>"$scratch/stderr"
        status=$?
        [[ $status == 1 ]] || fail "$library $index: status $status, wanted 1"
        [[ $(cat "$scratch/stderr") == "kelvara: $library: $message" ]] ||
            fail "$library $index: stderr $(cat "$scratch/stderr"), wanted kelvara: $library: $message"
        [[ ! -e $out ]] || fail "$library $index: $out left behind"
        echo kept >"$out"
        "$kelvara" import "$library" --index "$index" -o "$out" 2>/dev/null
        [[ $(cat "$out") == kept ]] || fail "$library $index: an existing $out was touched"
        rm -f "$out"
    done
done <<<"$failing"
[[ -z $(ls -A "$scratch/failed") ]] || fail "files left behind: $(ls -A "$scratch/failed")"

# Usage errors: exit 2 and a usage line.
for args in "import" "import $demo" "import -o x.svg" "import $demo --index -o x.svg" "import $demo --index two -o x.svg" \
    "import $demo -o x.gif" "import $demo --bogus -o x.svg" "import $demo $demo -o x.svg" "import $demo --format gif -o x.svg"; do
    # shellcheck disable=SC2086
    (cd "$scratch/failed" && "$kelvara" $args >/dev/null 2>"$scratch/stderr")
    status=$?
    [[ $status == 2 ]] || fail "kelvara $args: status $status, wanted 2"
    grep -q . "$scratch/stderr" || fail "kelvara $args: nothing on stderr"
done
[[ -z $(ls -A "$scratch/failed") ]] || fail "usage errors left files: $(ls -A "$scratch/failed")"
# What is wrong, on the line before the usage line.
while IFS='|' read -r message args; do
    [[ -n $args ]] || continue
    # shellcheck disable=SC2086
    (cd "$scratch/failed" && "$kelvara" import ${args//LIB/$demo} >/dev/null 2>"$scratch/stderr")
    [[ $(head -n 1 "$scratch/stderr") == "kelvara import: $message" ]] ||
        fail "import $args: said '$(head -n 1 "$scratch/stderr")', wanted 'kelvara import: $message'"
    [[ $(sed -n 2p "$scratch/stderr") == "usage: kelvara import "* ]] || fail "import $args: no usage line"
done <<<"
unknown option '--bogus'|LIB --bogus -o x.svg
unknown option '--bogus'|LIB --bogus=1 -o x.svg
unknown option '-x'|LIB -x -o x.svg
--index 'two' is not a number|LIB --index two -o x.svg
--index '-o' is not a number|LIB --index -o x.svg
--index must be -2147483648 to 2147483647|LIB --index 2147483648 -o x.svg
--index needs a value|LIB -o x.svg --index
--output needs a value|LIB -o
--quiet takes no value|LIB --quiet=yes -o x.svg
LIBRARY is missing|-o x.svg
unexpected argument 'extra'|LIB extra -o x.svg
-o OUT is missing|LIB --index 1
"
[[ -z $(ls -A "$scratch/failed") ]] || fail "usage errors left files: $(ls -A "$scratch/failed")"
# Options spelled as GNU programs take them: the same file.
cp "$demo" "$scratch/-dash.kqlib"
for args in "--index=2 --output=$scratch/spelled.svg $demo" "$demo --ind 2 -qo$scratch/spelled.svg" \
    "-o $scratch/spelled.svg --index 2 -- $scratch/-dash.kqlib"; do
    rm -f "$scratch/spelled.svg"
    # shellcheck disable=SC2086
    "$kelvara" import $args || fail "import $args: status $?"
    cmp -s "$scratch/spelled.svg" "$scratch/demo-2.svg" || fail "import $args: not graphic 2"
done
rm -f "$scratch/-dash.kqlib"
"$kelvara" import --help | grep -q '^usage: kelvara import' || fail "import --help prints no usage"
[[ $("$kelvara" import --bogus -h | head -n 1) == "usage: kelvara import "* ]] || fail "-h beside an error prints no help"
[[ $("$kelvara" import --version) == "$("$kelvara" --version)" ]] || fail "import --version"

echo "import: $graphics graphics checked, $failures failed"
exit $((failures > 0))

#!/usr/bin/env bash
# PNG and PDF through cairo, and the verbs built on them: kelvara import -o X.png|X.pdf with
# --dpi, --size and --name; convert's format list and the library's PDF with its outline; sheet
# and thumbnail; --version and every verb's --help. The PDFs are read by poppler: page sizes
# (pdfinfo), no fonts (pdffonts), and each page rasterised (pdftoppm) against our PNG.
set -euo pipefail
kelvara=$1 mksample=$2 scratch=$3
bin=$(dirname "$kelvara")
samples=$(cd "$(dirname "$0")/../../samples" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch"

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_status() {  # expect_status N command...: runs it, stderr to err.txt
    local want=$1 got=0
    shift
    "$@" 2>err.txt >out.txt || got=$?
    [[ $got == "$want" ]] || { cat err.txt >&2; fail "$* exited $got, expected $want"; }
}
# PNG facts: WIDTH HEIGHT BITDEPTH COLOURTYPE PIXELS_PER_METRE (0 without pHYs)
png_facts() {
    python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
assert d[:8] == b'\x89PNG\r\n\x1a\n'
w, h, depth, colour = struct.unpack('>IIBB', d[16:26])
at, ppm = 8, 0
while at < len(d):
    n, kind = struct.unpack('>I4s', d[at:at + 8])
    if kind == b'pHYs':
        x, y, unit = struct.unpack('>IIB', d[at + 8:at + 17])
        ppm = x if x == y and unit == 1 else -1
    at += 12 + n
print(w, h, depth, colour, ppm)
PY
}
# The placeable header's right and bottom.
wmf_bounds() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(22); print(*struct.unpack("<hh", d[10:14]))' "$1"; }
# The outline's titles in order, one a line.
pdf_outline() {
    python3 - "$1" <<'PY'
import re, sys
d = open(sys.argv[1], 'rb').read().decode('latin-1')
objects = {m.group(1): m.group(2) for m in re.finditer(r'(\d+) 0 obj\s*(.*?)endobj', d, re.S)}
root = re.search(r'/Outlines (\d+) 0 R', d).group(1)
item = re.search(r'/First (\d+) 0 R', objects[root])
while item:
    body = objects[item.group(1)]
    print(re.search(r'/Title \((.*?)\)', body).group(1))
    item = re.search(r'/Next (\d+) 0 R', body)
PY
}
page_size() { pdfinfo "$@" | sed -n 's/^Page *[0-9]* *size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1 \2/p'; }

# ---- kelvara --version, and --help of every verb ----
expect_status 0 "$kelvara" --version
grep -qx 'kelvara [0-9][0-9.]*' out.txt || fail "--version: $(cat out.txt)"
for verb in list import convert sheet thumbnail; do
    expect_status 0 "$kelvara" "$verb" --help
    grep -q "^usage: kelvara $verb " out.txt || fail "$verb --help: $(head -n 1 out.txt)"
done

# ---- import: PNG at a resolution or a size, PDF at the picture's size ----
lib=$samples/demo.kqlib
"$kelvara" import "$lib" --index 5 -o chart.wmf
read -r right bottom < <(wmf_bounds chart.wmf)
expect_status 0 "$kelvara" import "$lib" --index 5 -o chart.png
read -r w h depth colour ppm < <(png_facts chart.png)
[[ "$w $h $depth $colour" == "$(((right * 96 + 1080) / 2160)) $(((bottom * 96 + 1080) / 2160)) 8 6" ]] ||
    fail "chart.png at 96 dpi: $w x $h, depth $depth, colour type $colour"
((ppm == 3780)) || fail "chart.png: pHYs $ppm pixels per metre, not 96 dpi"
expect_status 0 "$kelvara" import "$lib" --index 5 --dpi 300 -o chart300.png
read -r w h _ _ ppm < <(png_facts chart300.png)
((w == (right * 300 + 1080) / 2160 && ppm == 11811)) || fail "--dpi 300: $w pixels wide, $ppm per metre"
expect_status 0 "$kelvara" import "$lib" --index 5 --size 100 --format png -o - >/dev/null
"$kelvara" import "$lib" --index 5 --size 100 --format png -o - >size.png
read -r w h _ _ _ < <(png_facts size.png)
((w == 100 && h == (bottom * 100 + right / 2) / right)) || fail "--size 100 to stdout: $w x $h"
# The corners of the sun are transparent: nothing is painted there.
expect_status 0 "$kelvara" import "$lib" --index 1 -o sun.png
python3 - sun.png <<'PY' || fail "sun.png is not transparent in its corner"
import sys, zlib, struct
d = open(sys.argv[1], 'rb').read()
at, idat = 8, b''
while at < len(d):
    n, kind = struct.unpack('>I4s', d[at:at + 8])
    if kind == b'IDAT':
        idat += d[at + 8:at + 8 + n]
    at += 12 + n
raw = zlib.decompress(idat)
assert raw[0] in (0, 1, 2, 3, 4) and raw[1:5] == b'\0\0\0\0', raw[:5]
PY

expect_status 0 "$kelvara" import "$lib" --index 5 -o chart.pdf
read -r pw ph < <(page_size chart.pdf)
python3 -c 'import sys; r,b,w,h=map(float,sys.argv[1:]); sys.exit(0 if abs(w-r/30)<0.01 and abs(h-b/30)<0.01 else 1)' \
    "$right" "$bottom" "$pw" "$ph" || fail "chart.pdf: page $pw x $ph pt for bounds $right x $bottom"
pdffonts chart.pdf | tail -n +3 | grep -q . && fail "chart.pdf has fonts: $(pdffonts chart.pdf)"
# No time of making: the same graphic gives the same bytes on every run.
sleep 1
expect_status 0 "$kelvara" import "$lib" --index 5 -o chart-again.pdf
cmp -s chart.pdf chart-again.pdf || fail "two runs give two different PDFs: $(cmp chart.pdf chart-again.pdf)"

# OUT's ending or --format; unknown endings are a usage error.
expect_status 2 "$kelvara" import "$lib" -o chart.gif
grep -q ".wmf, .svg, .png or .pdf" err.txt || fail "unknown ending: $(cat err.txt)"
expect_status 2 "$kelvara" import "$lib" --dpi 0 -o x.png
[[ ! -e x.png ]] || fail "a usage error wrote x.png"

# ---- --name: the first graphic with exactly that name ----
"$bin/kelvara-testlib" names names.kqlib
index=$("$kelvara" list names.kqlib | awk -F'\t' '$2 == "Star" {print $1; exit}')
expect_status 0 "$kelvara" import names.kqlib --name Star -o by-name.svg
"$kelvara" import names.kqlib --index "$index" -o by-index.svg
cmp -s by-name.svg by-index.svg || fail "--name Star is not graphic $index"
expect_status 1 "$kelvara" import names.kqlib --name "Sta" -o none.svg
grep -qx 'kelvara: names.kqlib: no graphic is named "Sta"' err.txt || fail "--name Sta: $(cat err.txt)"
[[ ! -e none.svg ]] || fail "a name that none has wrote none.svg"
python3 -c "print('not a library ' * 20)" >foreign.kqlib
expect_status 1 "$kelvara" import foreign.kqlib --name Star -o none.svg
grep -q "(5301)" err.txt || fail "--name in a foreign file: $(cat err.txt)"

# ---- each PDF page rasterised by poppler against our PNG at the same resolution ----
worst=0
"$bin/kelvara-testlib" pens pens.kqlib
for library in pens.kqlib "$samples"/*.kqlib; do
    while IFS=$'\t' read -r index name _; do
        "$kelvara" import "$library" --index "$index" -o p.png
        "$kelvara" import "$library" --index "$index" -o p.pdf
        # poppler rounds the page's pixels up where we round to nearest: ask for ours.
        read -r w h _ < <(png_facts p.png)
        pdftoppm -scale-to-x "$w" -scale-to-y "$h" -png -singlefile p.pdf poppler
        read -r percent _ < <("$bin/kelvara-pixeldiff" p.png poppler.png) || fail "$name: sizes differ"
        printf '%6s%% of pixels differ from poppler: %s %s\n' "$percent" "$(basename "$library")" "$name"
        worst=$(python3 -c 'import sys; print(max(map(float, sys.argv[1:])))' "$worst" "$percent")
    done < <("$kelvara" list "$library" | grep -P '^\d+\t')
done
# Pens thinner than a pixel are a pixel wide in both; poppler moves such a line onto whole
# pixels where cairo leaves it across two halves, which the outlines of "Packed" show most.
python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) <= 4 else 1)' "$worst" || fail "a PDF page differs in $worst% of its pixels"

# ---- convert: a list of formats; pdf brings the library's PDF with its outline ----
"$bin/kelvara-testlib" failing failing.kqlib
expect_status 1 "$kelvara" convert failing.kqlib -o conv --format png,pdf,png --quiet
ls conv | sort >listing.txt
diff -u - listing.txt <<'LIST' || fail "convert --format png,pdf wrote the wrong files"
Fifth.pdf
Fifth.png
First.pdf
First.png
Fourth.pdf
Fourth.png
One bad graphic.pdf
Second.pdf
Second.png
index.html
manifest.json
LIST
[[ $(pdf_outline "conv/One bad graphic.pdf" | tr '\n' ,) == First,Second,Fourth,Fifth, ]] ||
    fail "the library PDF's outline: $(pdf_outline "conv/One bad graphic.pdf" | tr '\n' ,)"
pdfinfo "conv/One bad graphic.pdf" | grep -q '^Title: *One bad graphic$' || fail "the library PDF's title"
pdfinfo "conv/One bad graphic.pdf" | grep -q '^Pages: *4$' || fail "the library PDF has not 4 pages"
cmp -s <(page_size -f 1 -l 4 "conv/One bad graphic.pdf") <(for g in First Second Fourth Fifth; do page_size "conv/$g.pdf"; done) ||
    fail "the library PDF's pages are not the pictures' sizes"
expect_status 0 "$kelvara" convert "$lib" -o both --quiet
[[ $(ls both | grep -c '\.svg$') == 6 && $(ls both | grep -c '\.wmf$') == 6 && $(ls both | wc -l) == 14 ]] ||
    fail "the default is still svg and wmf: $(ls both | tr '\n' ' ')"
for bad in gif svg,, "" png,both,jpg; do
    expect_status 2 "$kelvara" convert "$lib" -o bad --format "$bad"
done

# ---- sheet: SVG layers, PDF outline entries, a PNG; a failing graphic leaves its name ----
expect_status 0 "$kelvara" sheet "$lib" -o sheet.svg
python3 - sheet.svg <<'PY' || fail "sheet.svg: not a layer per graphic named after it"
import sys, xml.etree.ElementTree as ET
ns = {'svg': 'http://www.w3.org/2000/svg', 'ink': 'http://www.inkscape.org/namespaces/inkscape'}
root = ET.parse(sys.argv[1]).getroot()
layers = root.findall('svg:g', ns)
labels = [g.get('{%s}label' % ns['ink']) for g in layers]
assert labels == ['House', 'Sun', 'Flower', 'Star', 'Heart', 'Chart'], labels
assert all(g.get('{%s}groupmode' % ns['ink']) == 'layer' for g in layers)
assert [g.find('svg:text', ns).text for g in layers] == labels
PY
rsvg-convert sheet.svg -o sheet-rsvg.png || fail "rsvg-convert cannot read sheet.svg"
expect_status 0 "$kelvara" sheet "$lib" -o sheet.pdf
[[ $(pdf_outline sheet.pdf | tr '\n' ,) == House,Sun,Flower,Star,Heart,Chart, ]] || fail "sheet.pdf's outline"
pdfinfo sheet.pdf | grep -q '^Pages: *1$' || fail "sheet.pdf is not one page"
expect_status 0 "$kelvara" sheet "$lib" -o sheet.png --dpi 24
read -r w h depth colour ppm < <(png_facts sheet.png)
read -r pw ph < <(page_size sheet.pdf)
python3 -c 'import sys; w,h,pw,ph=map(float,sys.argv[1:]); sys.exit(0 if abs(w-pw/3)<=1 and abs(h-ph/3)<=1 else 1)' \
    "$w" "$h" "$pw" "$ph" || fail "sheet.png at 24 dpi is $w x $h for a page of $pw x $ph pt"
((colour == 6 && ppm == 945)) || fail "sheet.png: colour type $colour, $ppm pixels per metre"
expect_status 1 "$kelvara" sheet failing.kqlib -o failing.svg
grep -q "Broken: Bad file data (5309)" err.txt || fail "sheet of a failing graphic: $(cat err.txt)"
grep -q '<text[^>]*>Broken</text>' failing.svg || fail "the failing graphic's name is not on the sheet"
expect_status 2 "$kelvara" sheet "$lib" -o sheet.wmf

# ---- thumbnail: one graphic fitted, or a mosaic of four; nothing on failure ----
"$kelvara" import "$samples/demo-wide.kqlib" --index 0 -o car.wmf
expect_status 0 "$kelvara" thumbnail "$lib" thumb.png
[[ $(png_facts thumb.png) == "256 256 8 6 "* ]] || fail "thumb.png: $(png_facts thumb.png)"
expect_status 0 "$kelvara" thumbnail failing.kqlib --size 64 thumb64.png
[[ $(png_facts thumb64.png) == "64 64 8 6 "* ]] || fail "thumb64.png: $(png_facts thumb64.png)"
"$bin/kelvara-testlib" many one.kqlib 1
expect_status 0 "$kelvara" thumbnail one.kqlib one.png --size 100
read -r w h _ < <(png_facts one.png)
((w == 100 && h == 100)) || fail "one graphic: $w x $h"
expect_status 1 "$kelvara" thumbnail foreign.kqlib nothing.png
[[ ! -e nothing.png ]] || fail "a failed thumbnail left nothing.png"
expect_status 2 "$kelvara" thumbnail "$lib" x.png --size 0
echo "pictures: all passed; PDF pages against poppler differ in at most $worst% of their pixels"

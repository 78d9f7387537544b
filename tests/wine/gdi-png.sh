#!/usr/bin/env bash
# gdi-png.sh RUNNER SESSION PREFIX KELVARA_EXE NATIVE_DIR WORK_DIR
#
# What kelvara.exe's PNG (drawn by GDI, encoded by WIC) holds besides the drawing that
# compare-pictures.sh measures: the size, the resolution (pHYs) and the title (iTXt) of the Linux
# kelvara's PNG, chunk for chunk, at several scales and for a name in another code page; and,
# decoded by ImageMagick, pixels that are transparent where nothing is drawn, the fill's own
# colour inside and along the smoothed edge (not darkened, as premultiplied colour would be),
# with the coverage levels of 4 x 4 samples a pixel; and the sheet's PNG.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runner=$1 session=$2 prefix=$3 exe=$4 native=$5 work=$6
kelvara=$native/kelvara
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$native/kelvara-testlib" pens "$work/pens.kqlib"
# "Дом" in windows-1251.
"$native/kelvara-testlib" named "$work/named.kqlib" Named "$(printf '\xc4\xee\xec')"

# Every chunk but the pixels' own, as TYPE:HEX lines.
chunks() { python3 "$here/png_chunks.py" "$1"; }

# Each case: the library, then the import's arguments.
cases=(
    "pens --index 1 --dpi 24"
    "pens --index 1"
    "pens --index 1 --dpi 300"
    "pens --index 1 --size 50"
    "named --codepage 1251 --dpi 72"
)
for c in "${cases[@]}"; do
    read -r library args <<<"$c"
    read -r -a args <<<"$args"
    "$kelvara" import "$work/$library.kqlib" "${args[@]}" -o "$work/linux.png"
    if ! bash "$runner" run "$session" "$prefix" "$exe" import "$work/$library.kqlib" "${args[@]}" -o "$work/windows.png"; then
        fail "$c: kelvara.exe failed"
        continue
    fi
    if [[ $(chunks "$work/linux.png" | sort) != $(chunks "$work/windows.png" | sort) ]]; then
        fail "$c: the chunks differ:"$'\n'"$(diff <(chunks "$work/linux.png" | sort) <(chunks "$work/windows.png" | sort))"
    else
        echo "ok   $c: $(chunks "$work/windows.png" | cut -d' ' -f1 | tr '\n' ' ')as Linux's"
    fi
done

# "Fill only": a triangle of (40, 90, 200) filled with no outline on nothing, 768 pixels square.
bash "$runner" run "$session" "$prefix" "$exe" import "$work/pens.kqlib" --index 1 -o "$work/fill.png"
convert "$work/fill.png" -depth 8 rgba:"$work/fill.rgba"
if problem=$(python3 - "$work/fill.rgba" 2>&1 <<'PY'
import sys
pixels = open(sys.argv[1], "rb").read()
side = 768
assert len(pixels) == side * side * 4, len(pixels)
at = lambda x, y: tuple(pixels[(y * side + x) * 4:(y * side + x) * 4 + 4])
levels = {(n * 255 + 8) // 16 for n in range(17)}
partial = 0
for i in range(0, len(pixels), 4):
    r, g, b, a = pixels[i:i + 4]
    if a not in levels:
        sys.exit(f"alpha {a} is no coverage of 16 samples")
    if a == 0 and (r, g, b) != (0, 0, 0):
        sys.exit(f"a transparent pixel of colour {(r, g, b)}")
    if a > 0 and max(abs(r - 40), abs(g - 90), abs(b - 200)) > (2 if a >= 64 else 8):
        sys.exit(f"colour {(r, g, b)} at alpha {a}, not the fill's")
    partial += 0 < a < 255
if at(0, 0) != (0, 0, 0, 0) or at(767, 767) != (0, 0, 0, 0):
    sys.exit(f"corners {at(0, 0)} {at(767, 767)}, not transparent")
if at(362, 291) != (40, 90, 200, 255):
    sys.exit(f"inside {at(362, 291)}, not the fill")
if partial < 500:
    sys.exit(f"only {partial} pixels partly covered: edges are not smoothed")
PY
); then
    echo "ok   decoded pixels: transparent around, the fill's colour inside and along smooth edges"
else
    fail "decoded pixels: $problem"
fi

# The sheet's PNG: the Linux one's chunks, within 5 % of its pixels, and its name, Cyrillic, drawn
# as wide as Linux draws it (read in the wrong encoding it would be twice as wide).
"$kelvara" sheet "$work/named.kqlib" --codepage 1251 --dpi 48 -o "$work/sheet.linux.png"
if ! bash "$runner" run "$session" "$prefix" "$exe" sheet "$work/named.kqlib" --codepage 1251 --dpi 48 -o "$work/sheet.png"; then
    fail "sheet: kelvara.exe failed"
elif [[ $(chunks "$work/sheet.linux.png" | sort) != $(chunks "$work/sheet.png" | sort) ]]; then
    fail "sheet: the chunks differ from Linux's"
else
    read -r percent _ < <("$native/kelvara-pixeldiff" "$work/sheet.png" "$work/sheet.linux.png")
    # The ink of the label, below the graphic's cell: its width in pixels.
    ink() { convert "$1" -background white -flatten -gravity south -crop 100%x12%+0+0 +repage -threshold 50% -negate -trim -format %w info:; }
    windows_ink=$(ink "$work/sheet.png") linux_ink=$(ink "$work/sheet.linux.png")
    if python3 -c 'import sys; p, w, l = map(float, sys.argv[1:]); sys.exit(p > 5 or not 0.7 <= w / l <= 1.4)' "$percent" "$windows_ink" "$linux_ink"; then
        echo "ok   sheet: chunks as Linux's, $percent % of pixels differ, its name $windows_ink px wide (Linux $linux_ink)"
    else
        fail "sheet: $percent % of pixels differ, its name $windows_ink px wide against Linux's $linux_ink"
    fi
fi

((failures == 0)) && echo "gdi-png: kelvara.exe's PNGs hold what the Linux kelvara's hold"
((failures == 0))

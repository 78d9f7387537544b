#!/usr/bin/env bash
# pen-widths.sh RUNNER SESSION PREFIX PLAY_EXE NATIVE_DIR WORK_DIR KELVARA_EXE
#
# The width a line is drawn with, the Linux `kelvara import --size N -o X.png` (and kelvara.exe's,
# KELVARA_EXE, - for none) against GDI playing the same WMF into a bitmap of the same size
# (kelvara_wine_play), for a hairline and
# three pens (kelvara-testlib penwidths) at 24, 72 and 216 pixels: pens from a sixteenth of a
# pixel to 36 pixels. GDI draws a pen thinner than a pixel one pixel wide, and a wider one its
# width, rounded (a wide pen's outline is filled by whole pixels); ours, antialiased at its true
# width, may differ from GDI's by half a pixel and 2 % of the width.
set -euo pipefail

runner=$1 session=$2 prefix=$3 play=$4 native=$5 work=$6 exe=$7
here=$(cd "$(dirname "$0")" && pwd)
kelvara=$native/kelvara

rm -rf "$work"
mkdir -p "$work"
"$native/kelvara-testlib" penwidths "$work/pens.kqlib"

: >"$work/list.tsv"
: >"$work/cases.tsv"
while IFS=$'\t' read -r index name _; do
    for size in 24 72 216; do
        base=$work/$index.$size
        "$kelvara" import "$work/pens.kqlib" --index "$index" -o "$base.wmf"
        "$kelvara" import "$work/pens.kqlib" --index "$index" --size "$size" -o "$base.png"
        [[ $exe == - ]] ||
            bash "$runner" run "$session" "$prefix" "$exe" import "$work/pens.kqlib" --index "$index" --size "$size" -o "$base.exe.png"
        printf '%s\t%s\t%s\t%s\n' "$base.wmf" "$size" "$size" "$base.gdi.png" >>"$work/list.tsv"
        printf '%s\t%s\t%s\n' "$base" "$name" "$size" >>"$work/cases.tsv"
    done
done < <("$kelvara" list "$work/pens.kqlib" | grep -P '^\d+\t')
bash "$runner" run "$session" "$prefix" "$play" "$work/list.tsv"

failed=0
while IFS=$'\t' read -r base name size; do
    gdi=$(python3 "$here/line_coverage.py" "$base.gdi.png")
    line=$(printf '%-8s at %3s px: GDI %6s px wide' "$name" "$size" "$gdi")
    for side in cairo exe; do
        png=$base.png
        [[ $side == cairo ]] || png=$base.exe.png
        [[ $side == cairo || $exe != - ]] || continue
        ours=$(python3 "$here/line_coverage.py" "$png")
        verdict=ok
        if ! python3 -c 'import sys; o, g = map(float, sys.argv[1:]); sys.exit(abs(o - g) > 0.5 + 0.02 * g)' "$ours" "$gdi"; then
            verdict=FAIL
            failed=$((failed + 1))
        fi
        line+=$(printf ', %s %6s %s' "$side" "$ours" "$verdict")
    done
    echo "$line"
done <"$work/cases.tsv"
echo "pen-widths: $(wc -l <"$work/cases.tsv") lines, $failed drawn wider or narrower than GDI's"
((failed == 0))

#!/usr/bin/env bash
# compare-pictures.sh RUNNER SESSION PREFIX PLAY_EXE NATIVE_DIR WORK_DIR [LIBRARY...]
#
# Every graphic of the pens-and-brushes table (kelvara-testlib pens) and of the given libraries,
# drawn twice at 96 dpi: the Linux `kelvara import -o X.png` through cairo, and Windows' GDI
# playing the same graphic's WMF into a bitmap of the same pixel size (kelvara_wine_play), both
# on white. Prints the share of pixels that differ for each graphic (kelvara-pixeldiff); they
# differ along antialiased edges only, so every share must stay under MAX_PERCENT.
set -euo pipefail

runner=$1 session=$2 prefix=$3 play=$4 native=$5 work=$6
shift 6
MAX_PERCENT=${MAX_PERCENT:-5}
kelvara=$native/kelvara

rm -rf "$work"
mkdir -p "$work"
"$native/kelvara-testlib" pens "$work/pens.kqlib"

png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]), sep="\t")' "$1"; }

: >"$work/list.tsv"
: >"$work/names.tsv"
for library in "$work/pens.kqlib" "$@"; do
    stem=$(basename "$library" .kqlib)
    while IFS=$'\t' read -r index name _; do
        base=$work/$stem.$index
        "$kelvara" import "$library" --index "$index" -o "$base.wmf"
        "$kelvara" import "$library" --index "$index" -o "$base.png"
        printf '%s\t%s\t%s\n' "$base.wmf" "$(png_size "$base.png")" "$base.gdi.png" >>"$work/list.tsv"
        printf '%s\t%s\n' "$base" "$stem: $name" >>"$work/names.tsv"
    done < <("$kelvara" list "$library" | grep -P '^\d+\t')
done
bash "$runner" run "$session" "$prefix" "$play" "$work/list.tsv"

worst=0 over=0
while IFS=$'\t' read -r base label; do
    read -r percent width height < <("$native/kelvara-pixeldiff" "$base.png" "$base.gdi.png")
    printf '%6s%% of %4dx%-4d differ  %s\n' "$percent" "$width" "$height" "$label"
    if python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)' "$percent" "$MAX_PERCENT"; then
        over=$((over + 1))
    fi
    worst=$(python3 -c 'import sys; print(max(float(sys.argv[1]), float(sys.argv[2])))' "$worst" "$percent")
done <"$work/names.tsv"
echo "compare-pictures: $(wc -l <"$work/names.tsv") graphics, at most $worst% of pixels differ; $over over $MAX_PERCENT%"
((over == 0))

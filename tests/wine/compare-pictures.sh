#!/usr/bin/env bash
# compare-pictures.sh RUNNER SESSION PREFIX PLAY_EXE NATIVE_DIR WORK_DIR KELVARA_EXE [LIBRARY...]
#
# Every graphic of the pens-and-brushes table (kelvara-testlib pens) and of the given libraries,
# drawn at 96 dpi: the Linux `kelvara import -o X.png` through cairo, kelvara.exe's (KELVARA_EXE,
# - for none) through GDI and WIC, and Windows' GDI playing the same graphic's WMF into a bitmap
# of the same pixel size (kelvara_wine_play), on white. Prints the share of pixels that differ
# from GDI's for each graphic, and between the two PNGs (kelvara-pixeldiff); they differ along
# antialiased edges only, so every share against GDI's must stay under MAX_PERCENT.
set -euo pipefail

runner=$1 session=$2 prefix=$3 play=$4 native=$5 work=$6 exe=$7
shift 7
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
        [[ $exe == - ]] || bash "$runner" run "$session" "$prefix" "$exe" import "$library" --index "$index" -o "$base.exe.png"
        printf '%s\t%s\t%s\n' "$base.wmf" "$(png_size "$base.png")" "$base.gdi.png" >>"$work/list.tsv"
        printf '%s\t%s\n' "$base" "$stem: $name" >>"$work/names.tsv"
    done < <("$kelvara" list "$library" | grep -P '^\d+\t')
done
bash "$runner" run "$session" "$prefix" "$play" "$work/list.tsv"

over() { python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)' "$1" "$MAX_PERCENT"; }
worst=0 over=0
# Shares of pixels that differ: the cairo PNG's and the exe's from GDI's, and the two PNGs'.
[[ $exe == - ]] || printf '%-30s %-9s  %7s %7s %7s\n' "" size cairo exe between
while IFS=$'\t' read -r base label; do
    read -r percent width height < <("$native/kelvara-pixeldiff" "$base.png" "$base.gdi.png")
    percents=("$percent")
    if [[ $exe == - ]]; then
        printf '%6s%% of %4dx%-4d differ  %s\n' "$percent" "$width" "$height" "$label"
    else
        read -r exe_percent _ < <("$native/kelvara-pixeldiff" "$base.exe.png" "$base.gdi.png")
        read -r between _ < <("$native/kelvara-pixeldiff" "$base.exe.png" "$base.png")
        percents+=("$exe_percent")
        printf '%-30s %4dx%-4d  %6s%% %6s%% %6s%%\n' "$label" "$width" "$height" "$percent" "$exe_percent" "$between"
    fi
    for p in "${percents[@]}"; do
        over "$p" && over=$((over + 1))
        worst=$(python3 -c 'import sys; print(max(float(sys.argv[1]), float(sys.argv[2])))' "$worst" "$p")
    done
done <"$work/names.tsv"
echo "compare-pictures: $(wc -l <"$work/names.tsv") graphics, at most $worst% of pixels differ from GDI's; $over over $MAX_PERCENT%"
((over == 0))

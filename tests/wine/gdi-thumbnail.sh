#!/usr/bin/env bash
# gdi-thumbnail.sh RUNNER SESSION PREFIX THUMBNAIL_EXE NATIVE_DIR WORK_DIR LIBRARY
#
# The thumbnail the Windows tools draw through GDI (kelvara_wine_thumbnail, from the WMFs of the
# library's first graphics) against the Linux `kelvara thumbnail`: a mosaic of four and a single
# graphic, at 256 and 48 pixels. The two differ along antialiased edges only, where 16 samples
# a pixel and cairo's exact coverage round apart: on white, a channel differs by 2 % of its
# range at most on the mean, and by more than a quarter of it in under 1 % of the pixels (a
# graphic out of place would differ wholly). Their chunks but the pixels' are the same, and the
# raw pixels handed to the Explorer provider are premultiplied and are, unpremultiplied, exactly
# the PNG's as ImageMagick decodes it.
set -euo pipefail

runner=$1 session=$2 prefix=$3 thumbnail=$4 native=$5 work=$6 library=$7
here=$(cd "$(dirname "$0")" && pwd)
kelvara=$native/kelvara
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cp "$library" "$work/mosaic.kqlib"
"$native/kelvara-testlib" named "$work/single.kqlib" "Einzeln" "Bild"

for stem in mosaic single; do
    lib=$work/$stem.kqlib
    title=$("$kelvara" list "$lib" | sed -n 's/^library: //p')
    wmfs=()
    while IFS=$'\t' read -r index _; do
        ((index < 4)) || break
        "$kelvara" import "$lib" --index "$index" -o "$work/$stem.$index.wmf"
        wmfs+=("$work/$stem.$index.wmf")
    done < <("$kelvara" list "$lib" | grep -P '^\d+\t')
    for size in 256 48; do
        base=$work/$stem.$size
        "$kelvara" thumbnail "$lib" "$base.linux.png" --size "$size"
        if ! bash "$runner" run "$session" "$prefix" "$thumbnail" "$base" "$size" "$title" "${wmfs[@]}"; then
            fail "$stem at $size: kelvara_wine_thumbnail failed"
            continue
        fi
        for side in "" .linux; do
            convert "$base$side.png" -background white -flatten -depth 8 rgb:"$base$side.rgb"
        done
        read -r mean far < <(python3 - "$base.rgb" "$base.linux.rgb" <<'PY'
import sys
a, b = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
differences = [abs(x - y) for x, y in zip(a, b)]
far = sum(max(differences[i:i + 3]) > 64 for i in range(0, len(differences), 3))
print(f"{100 * sum(differences) / 255 / len(differences):.2f} {100 * far * 3 / len(differences):.2f}")
PY
)
        python3 -c 'import sys; sys.exit(float(sys.argv[1]) > 2 or float(sys.argv[2]) >= 1)' "$mean" "$far" ||
            fail "$stem at $size: $mean % apart on the mean, $far % of the pixels by more than a quarter"
        convert "$base.png" -depth 8 rgba:"$base.rgba"
        problem=$(PYTHONPATH="$here" python3 - "$base.bgra" "$base.rgba" "$base.png" "$base.linux.png" 2>&1 <<'PY'
import sys
from png_chunks import chunks
bgra, rgba = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
if sorted(chunks(sys.argv[3])) != sorted(chunks(sys.argv[4])):
    sys.exit(f"chunks {chunks(sys.argv[3])} against Linux's {chunks(sys.argv[4])}")
if len(bgra) != len(rgba):
    sys.exit(f"{len(bgra)} bytes of pixels, the PNG {len(rgba)}")
for i in range(0, len(bgra), 4):
    b, g, r, a = bgra[i:i + 4]
    if max(b, g, r) > a:
        sys.exit(f"pixel {i // 4}: {(b, g, r, a)} is not premultiplied")
    straight = tuple(0 if a == 0 else (c * 255 + a // 2) // a for c in (r, g, b)) + (a,)
    if straight != tuple(rgba[i:i + 4]):
        sys.exit(f"pixel {i // 4}: {(b, g, r, a)} unpremultiplied is not the PNG's {tuple(rgba[i:i + 4])}")
PY
) || fail "$stem at $size: $problem"
        echo "$stem at $size px: $mean % from the Linux thumbnail on the mean, $far % of the pixels by more than a quarter${problem:+; $problem}"
    done
done
((failures == 0)) && echo "gdi-thumbnail: GDI's thumbnails are Linux's, their pixels the PNG's"
((failures == 0))

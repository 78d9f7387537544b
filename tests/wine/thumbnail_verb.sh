#!/usr/bin/env bash
# thumbnail_verb.sh RUNNER SESSION PREFIX KELVARA_EXE NATIVE_DIR WORK_DIR LIBRARY
#
# kelvara.exe thumbnail as a file manager runs it: the library's thumbnail (drawn by GDI) against
# the Linux kelvara's (drawn by cairo), on white a channel 2 % of its range apart at most on the
# mean and by more than a quarter in under 1 % of the pixels, its PNG's chunks but the pixels'
# the same; and every library of the hostile table ends in a PNG, or in exit 1 with a message
# and nothing written, within its own limits (the clock's 2 s, Wine's start aside).
set -euo pipefail
runner=$(realpath "$1") session=$2 prefix=$3 exe=$(realpath "$4") native=$(realpath "$5") work=$6 library=$7
rm -rf "$work"
mkdir -p "$work/hostile" "$work/Миниатюры 縮小"
work=$(realpath "$work")
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
run() { (cd "$work" && bash "$runner" run "$session" "$prefix" "$exe" "$@") 2>"$work/err.raw"; }

cp "$library" "$work/Миниатюры 縮小/Дом.kqlib"
"$native/kelvara" thumbnail "$library" "$work/linux.png"
if ! run thumbnail "Миниатюры 縮小/Дом.kqlib" "Миниатюры 縮小/Дом.png"; then
    fail "thumbnail of the library: $(cat "$work/err.raw")"
else
    for side in "Миниатюры 縮小/Дом" linux; do
        convert "$work/$side.png" -background white -flatten -depth 8 rgb:"$work/$side.rgb"
    done
    problem=$(PYTHONPATH="$(cd "$(dirname "$0")" && pwd)" python3 - "$work/Миниатюры 縮小/Дом" "$work/linux" <<'PY'
import sys
from png_chunks import chunks
windows, linux = sys.argv[1], sys.argv[2]
if sorted(chunks(windows + ".png")) != sorted(chunks(linux + ".png")):
    sys.exit(f"chunks {chunks(windows + '.png')} against Linux's {chunks(linux + '.png')}")
a, b = open(windows + ".rgb", "rb").read(), open(linux + ".rgb", "rb").read()
if len(a) != len(b):
    sys.exit(f"{len(a)} bytes of pixels against Linux's {len(b)}")
differences = [abs(x - y) for x, y in zip(a, b)]
mean = 100 * sum(differences) / 255 / len(differences)
far = 100 * sum(max(differences[i:i + 3]) > 64 for i in range(0, len(differences), 3)) * 3 / len(differences)
if mean > 2 or far >= 1:
    sys.exit(f"{mean:.2f} % apart on the mean, {far:.2f} % of the pixels by more than a quarter")
print(f"{mean:.2f} % apart on the mean")
PY
) && echo "ok   thumbnail against Linux's: $problem" || fail "thumbnail against Linux's: $problem"
fi

"$native/kelvara-testlib" hostile "$work/hostile" >/dev/null
"$native/kelvara-testlib" bomb "$work/hostile/bomb.kqlib"
made=0 refused=0
for lib in "$work"/hostile/*.kqlib; do
    name=$(basename "$lib" .kqlib) status=0
    start=$(date +%s.%N)
    run thumbnail "hostile/$name.kqlib" "hostile/$name.png" || status=$?
    took=$(python3 -c "import sys; print(round($(date +%s.%N) - $start, 2))")
    case $status in
    0) [[ -s $work/hostile/$name.png ]] && made=$((made + 1)) || fail "$name: exit 0 without a PNG" ;;
    1) refused=$((refused + 1))
       [[ ! -e $work/hostile/$name.png ]] || fail "$name: exit 1 but a PNG was written"
       grep -q '^kelvara: ' "$work/err.raw" || fail "$name: exit 1 without a message" ;;
    *) fail "$name: exit $status: $(cat "$work/err.raw")" ;;
    esac
    python3 -c 'import sys; sys.exit(float(sys.argv[1]) >= 3)' "$took" || fail "$name took ${took}s"
done
[[ -z $(find "$work/hostile" -name '.kelvara-*') ]] || fail "a temporary file was left"
echo "hostile libraries: $made thumbnails, $refused refused"
((failures == 0))

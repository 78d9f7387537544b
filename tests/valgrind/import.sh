#!/usr/bin/env bash
# valgrind memcheck of `kelvara import` over every graphic of every sample library, to WMF and to
# SVG: no error and no definite or indirect leak in any of them.
#   import.sh VALGRIND KELVARA SAMPLES_DIR SCRATCH_DIR
set -euo pipefail
valgrind=$1 kelvara=$2 samples=$3 scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch"

jobs=()
for library in "$samples"/*.kqlib; do
    count=$("$kelvara" list "$library" | sed -n 's/^graphics: //p')
    [[ $count -gt 0 ]] || { echo "no graphics listed in $library" >&2; exit 1; }
    for ((index = 0; index < count; index++)); do
        for format in wmf svg; do
            jobs+=("$library $index $format")
        done
    done
done

run() {
    local library=$1 index=$2 format=$3
    local out=$scratch/$(basename "$library" .kqlib)-$index.$format
    if ! "$valgrind" -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
        --show-leak-kinds=definite,indirect "$kelvara" import "$library" --index "$index" --format "$format" \
        -o "$out" >"$out.log" 2>&1; then
        echo "FAILED: kelvara import $library --index $index --format $format" >&2
        cat "$out.log" >&2
        return 1
    fi
    [[ -s $out ]] || { echo "no picture from $library --index $index --format $format" >&2; return 1; }
}
export -f run
export valgrind kelvara scratch

printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -L 1 bash -c 'run $0 $1 $2'
echo "valgrind: ${#jobs[@]} imports, no errors, no leaks"

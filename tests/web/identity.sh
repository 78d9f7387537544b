#!/usr/bin/env bash
# The web build against the native one: the node command line (the module behind it) lists and
# imports (by index and by --name) every graphic of the samples and of the writer's table of libraries (every operation
# and encoding, packed and plain; hostile libraries) with the same stdout, stderr, exit status
# and bytes as the native kelvara, for every index from -1 to one past the count.
# Usage: identity.sh NATIVE_BUILD PACKAGE_DIR SCRATCH
set -u
native=$1/kelvara
web=(node "$2/bin/kelvara.mjs")
scratch=$3
root="$(cd "$(dirname "$0")/../.." && pwd)"
rm -rf "$scratch" && mkdir -p "$scratch/cases" "$scratch/native" "$scratch/web"
failures=0 compared=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$1/kelvara-webcases" "$scratch/cases" || fail "kelvara-webcases failed"
rm -f "$scratch/cases/bomb.kqlib"  # the module refuses it for memory: api_test.mjs
cp "$root"/samples/*.kqlib "$scratch/cases/"

# same OUTNAME ARGS...: both builds, OUT (if any) written to each side's folder as OUTNAME.
same() {
    local name=$1
    shift
    (cd "$scratch/native" && "$native" "$@" >stdout 2>stderr; echo $? >status)
    (cd "$scratch/web" && "${web[@]}" "$@" >stdout 2>stderr; echo $? >status)
    compared=$((compared + 1))
    for f in status stdout stderr $name; do
        [[ $f == - ]] && continue
        [[ -e $scratch/native/$f || -e $scratch/web/$f ]] || continue
        cmp -s "$scratch/native/$f" "$scratch/web/$f" || fail "kelvara $*: $f differs: $(head -c 200 "$scratch/web/$f")"
    done
    rm -f "$scratch"/{native,web}/"$name"
}

for library in "$scratch"/cases/*.kqlib; do
    same - list "$library"
    same - list --json "$library"
    count=$("$native" list "$library" 2>/dev/null | sed -n 's/^graphics: //p')
    for ((i = -1; i <= ${count:-1}; i++)); do
        same out.wmf import "$library" --index $i -o out.wmf
        same out.svg import "$library" --index $i -o out.svg
    done
done
same - import "$scratch/cases/demo.kqlib" --index 2 --format wmf -o -
same - import "$scratch/cases/missing.kqlib" -o out.svg
# --name: the first graphic of that name, and a name that no graphic has.
for args in "--name Sun -o out.wmf" "--name=Star --format svg -o out.svg" "--name Su -o out.svg"; do
    # shellcheck disable=SC2086
    same out.${args##*.} import "$scratch/cases/demo.kqlib" $args
done
# Names in code pages, and a code page that is none.
for codepage in 1252 1251 cp932 windows-1250; do
    same - list --codepage "$codepage" "$scratch/cases/names.kqlib"
    same - list --json --codepage="$codepage" "$scratch/cases/names.kqlib"
done
same out.svg import "$scratch/cases/names.kqlib" --codepage 1251 --name "Дом" -o out.svg
same out.svg import "$scratch/cases/names.kqlib" --codepage 932 --index 3 -o out.svg
same - --version
# convert, names as text and with --ascii-names: the same folder, file for file.
for names in --codepage=1252 --ascii-names; do
    same - convert "$scratch/cases/names.kqlib" -o folder "$names"
    diff -r "$scratch/native/folder" "$scratch/web/folder" >/dev/null || fail "kelvara convert $names: the folders differ"
    rm -rf "$scratch"/{native,web}/folder
done

echo "identity: $compared runs compared, $failures differ"
exit $((failures > 0))

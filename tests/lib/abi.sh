#!/usr/bin/env bash
# The ABI guard: the built libkelvara.so against the description of the released library kept
# in lib/abi/ (abidw's). It fails when abidiff finds a change callers built against the release
# would break on (a function or variable removed or changed, a type of the interface changed)
# while the soname is still the release's; additions pass. The guard is checked to catch both
# kinds of break, on stand-ins of the library that make them.
# Usage: abi.sh LIBRARY SOURCE_DIR SCRATCH
#        abi.sh --store LIBRARY SOURCE_DIR   (writes the description anew: `make abi`)
set -u
store=0
if [ "${1:-}" = --store ]; then store=1; shift; fi
library=$1
source=$(cd "$2" && pwd)
stored="$source/lib/abi/libkelvara.so.1.abi"

# abidw's description of the interface only, without the paths of the tree it was built in.
describe() { # LIBRARY HEADERS OUT
    abidw --headers-dir "$2" --drop-private-types --exported-interfaces-only --no-corpus-path --no-comp-dir-path \
        --no-show-locs --type-id-style hash --out-file "$3.tmp" "$1" || return 1
    sed -e "s|path='[^']*/\([^/']*\)'|path='\1'|" "$3.tmp" >"$3" && rm -f "$3.tmp"
}

if [ "$store" = 1 ]; then
    describe "$library" "$source/include" "$stored" && echo "stored $stored"
    exit
fi
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

soname() { sed -n "s/.*<abi-corpus [^>]*soname='\([^']*\)'.*/\1/p" "$1" | head -1; }

# 0 when the library described in $1 may replace the stored one; the report goes to $2.
judge() { # DESCRIPTION REPORT
    abidiff "$stored" "$1" >"$2" 2>&1
    local status=$?
    if [ $((status & 1)) -ne 0 ]; then
        echo "abidiff could not compare (status $status)" >>"$2"
        return 1
    fi
    [ "$(soname "$1")" != "$(soname "$stored")" ] && return 0  # a new soname: anything may change
    [ $((status & 8)) -ne 0 ] && return 1
    # Any change abidiff reports but additions breaks a caller of the same soname.
    ! grep -Eq '(Functions|Variables) changes summary: ([1-9][0-9]* Removed|[0-9]+ Removed, [1-9][0-9]* Changed)' "$2" &&
        ! grep -Eq 'Function symbols changes summary: [1-9][0-9]* Removed' "$2"
}

describe "$library" "$source/include" "$scratch/built.abi" || { echo "FAIL: abidw" >&2; exit 1; }
echo "abidiff lib/abi/$(basename "$stored") $(basename "$library"):"
if judge "$scratch/built.abi" "$scratch/built.report"; then
    cat "$scratch/built.report"
    echo "compatible with the release $(soname "$stored")"
else
    cat "$scratch/built.report" >&2
    fail "an incompatible change to $(soname "$stored"): raise KELVARA_SOVERSION (lib/CMakeLists.txt), then make abi"
fi

# The guard itself: a library that drops a function, and one whose struct changed, must fail it.
functions=$(sed -n 's/.*<elf-symbol name=.\(kelvara_[a-z_]*\).*/\1/p' "$stored")
stub() { # NAME HEADER_DIR DROPPED
    {
        echo '#include <kelvara.h>'
        for f in $functions; do
            [ "$f" = "$3" ] && continue
            # Each function's declaration from the header, with an empty body.
            tr '\n' ' ' <"$2/kelvara.h" | grep -o "KELVARA_API [^;]*\b$f([^;]*)" | sed 's/^KELVARA_API //' |
                sed 's/$/ { for (;;) {} }/'
        done
    } >"$scratch/$1.c"
    cc -g -shared -fPIC -I"$2" -Wl,-soname,libkelvara.so.1 -Wl,--version-script="$source/lib/kelvara.map" -o "$scratch/$1.so" "$scratch/$1.c" &&
        describe "$scratch/$1.so" "$2" "$scratch/$1.abi"
}
mkdir -p "$scratch/changed"
sed 's/int32_t width, height;/int64_t width, height;/' "$source/include/kelvara.h" >"$scratch/changed/kelvara.h"
for case in "dropped:$source/include:kelvara_render_file" "changed:$scratch/changed:"; do
    IFS=: read -r name headers dropped <<<"$case"
    if ! stub "$name" "$headers" "$dropped"; then
        fail "the guard's $name stand-in could not be built"
    elif judge "$scratch/$name.abi" "$scratch/$name.report"; then
        cat "$scratch/$name.report" >&2
        fail "the guard let a library with a $name interface pass"
    fi
done
exit $((failures != 0))

#!/usr/bin/env bash
# The ABI guard: the built libkelvara.so against the description of the released library kept
# in lib/abi/ (abidw's). It fails when abidiff finds a change callers built against the release
# would break on (a function or variable removed, changed or moved to another symbol version, a
# type of the interface changed, a function added to a version the release has) while the
# soname is still the release's; additions in a version of their own pass. The guard is checked
# on stand-ins of the library that make each kind of change.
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
    grep -Eq '(Functions|Variables) changes summary: ([1-9][0-9]* Removed|[0-9]+ Removed, [1-9][0-9]* Changed)' "$2" &&
        return 1
    grep -Eq 'Function symbols changes summary: [1-9][0-9]* Removed' "$2" && return 1
    # An addition comes in a version of its own: one added to a released version would let a
    # program that calls it start with the release, and fail only on the call.
    local released added
    released=$(sed -n "s/.*<elf-symbol name='kelvara_[^']*' version='\([^']*\)'.*/\1/p" "$stored" | sort -u)
    added=$(sed -n 's/^  \[A\] .*{kelvara_[a-z_]*@@\([^}]*\)}$/\1/p' "$2" | sort -u)
    for version in $added; do
        if grep -qx "$version" <<<"$released"; then
            echo "added to the released version $version" >>"$2"
            return 1
        fi
    done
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

# The guard itself, on stand-ins of the library (every function of their header with an empty
# body, exported by their version script): one that adds a function in a version node of its
# own must pass it; one that adds a function to a released version, drops a function, moves
# one to another version, changes a type of the interface or a function's parameter must fail it.
stub() { # NAME DIR DROPPED: DIR holds the stand-in's kelvara.h and kelvara.map
    local header="$2/kelvara.h" functions
    functions=$(tr '\n' ' ' <"$header" | grep -o 'KELVARA_API [^;(]*\bkelvara_[a-z_]*(' | grep -o 'kelvara_[a-z_]*($' | tr -d '(')
    {
        echo '#include <kelvara.h>'
        for f in $functions; do
            [ "$f" = "$3" ] && continue
            tr '\n' ' ' <"$header" | grep -o "KELVARA_API [^;]*\b$f([^;]*)" | sed 's/^KELVARA_API //' |
                sed 's/$/ { for (;;) {} }/'
        done
    } >"$scratch/$1.c"
    cc -g -shared -fPIC -I"$2" -Wl,-soname,libkelvara.so.1 -Wl,--version-script="$2/kelvara.map" -o "$scratch/$1.so" "$scratch/$1.c" &&
        describe "$scratch/$1.so" "$2" "$scratch/$1.abi"
}
# stand_in NAME HEADER_SED MAP_SED: the tree's header and version script, changed by each sed.
stand_in() {
    mkdir -p "$scratch/$1"
    sed -e "$2" "$source/include/kelvara.h" >"$scratch/$1/kelvara.h"
    sed -e "$3" "$source/lib/kelvara.map" >"$scratch/$1/kelvara.map"
}
stand_in added 's|^#endif /\* KELVARA_H \*/$|KELVARA_API int kelvara_stand_in_added(void);\n&|' \
    '$a KELVARA_STAND_IN_9 { global: kelvara_stand_in_added; } KELVARA_1.0;'
stand_in late '' '/^ *kelvara_graphic_offset;$/d; s/^ *kelvara_render_file;$/&\n    kelvara_graphic_offset;/'
stand_in dropped '' ''
stand_in moved '' '/^ *kelvara_render_file;$/d; $a KELVARA_STAND_IN_9 { global: kelvara_render_file; } KELVARA_1.0;'
stand_in changed 's/int32_t width, height;/int64_t width, height;/' ''
stand_in retyped 's/\(kelvara_graphic_name(const kelvara_library \*library, \)int index/\1long index/' ''
cmp -s "$source/include/kelvara.h" "$scratch/retyped/kelvara.h" && fail "the retyped stand-in's header is the tree's"
for case in added:pass: late:fail: dropped:fail:kelvara_render_file moved:fail: changed:fail: retyped:fail:; do
    IFS=: read -r name wanted dropped <<<"$case"
    if ! stub "$name" "$scratch/$name" "$dropped"; then
        fail "the guard's $name stand-in could not be built"
    elif judge "$scratch/$name.abi" "$scratch/$name.report"; then
        [ "$wanted" = pass ] || { cat "$scratch/$name.report" >&2; fail "the guard let a library with a $name interface pass"; }
    else
        [ "$wanted" = fail ] || { cat "$scratch/$name.report" >&2; fail "the guard rejected a library with an $name function"; }
    fi
done
exit $((failures != 0))

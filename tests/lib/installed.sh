#!/usr/bin/env bash
# libkelvara as a caller meets it: installed by `cmake --install` into a prefix of its own, a C
# program built with nothing but `pkg-config --cflags --libs kelvara` (and one by CMake's
# find_package(Kelvara), shared and static) lists every sample library and writes each graphic
# as SVG, WMF and PNG, byte for byte the files of `kelvara convert`; every failure has its code
# (api_errors.c). The header compiles alone as C99 and as C++, pedantically.
# Usage: installed.sh BUILD_DIR SOURCE_DIR SCRATCH [SANITIZE]
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
scratch=$3
sanitize=${4:-}
rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
prefix="$scratch/prefix"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for component in library development; do
    cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null || { echo "FAIL: install $component" >&2; exit 1; }
done
pc=$(find "$prefix" -name kelvara.pc)
[ -n "$pc" ] || { echo "FAIL: no kelvara.pc installed" >&2; exit 1; }
libdir=$(dirname "$(dirname "$pc")")
export PKG_CONFIG_PATH="$(dirname "$pc")"
export LD_LIBRARY_PATH="$libdir"
flags=(-Wall -Wextra -Werror)
[ -n "$sanitize" ] && flags+=("-fsanitize=$sanitize")

# Everything a caller needs is in the one header, and nothing of ours: it compiles on its own.
printf '#include <kelvara.h>\nint main(void) { return kelvara_version() == 0; }\n' >"$scratch/alone.c"
cc -std=c99 -pedantic "${flags[@]}" $(pkg-config --cflags kelvara) -c "$scratch/alone.c" -o "$scratch/alone-c.o" || fail "the header as C99"
c++ -std=c++11 -pedantic "${flags[@]}" $(pkg-config --cflags kelvara) -x c++ -c "$scratch/alone.c" -o "$scratch/alone-cxx.o" || fail "the header as C++"
# The library exports the functions of the version script, each with its node's version, and
# nothing else; the header declares every one.
interface=$(awk '/^KELVARA_[0-9.]+ *[{]/ { node = $1 } /^ *kelvara_[a-z_]*;/ { sub(/;/, ""); print $1 "@@" node }' \
    "$source/lib/kelvara.map" | sort)
exported=$(nm -D --defined-only "$libdir/libkelvara.so.1" | awk '$2 == "T" { print $3 }' | sort)
for symbol in $(comm -13 <(echo "$interface") <(echo "$exported")); do fail "exported beyond the interface: $symbol"; done
for symbol in $(comm -23 <(echo "$interface") <(echo "$exported")); do fail "not exported: $symbol"; done
for symbol in $interface; do
    tr '\n' ' ' <"$prefix/include/kelvara.h" | grep -q "KELVARA_API [^;]*\b${symbol%@@*}(" || fail "the header does not declare ${symbol%@@*}"
done
[ "$(readelf -d "$libdir/libkelvara.so.1" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')" = libkelvara.so.1 ] || fail "soname"

for program in example api_errors; do
    cc -std=c99 "${flags[@]}" "$source/tests/lib/$program.c" -o "$scratch/$program" $(pkg-config --cflags --libs kelvara) \
        || fail "building $program with pkg-config"
done

# The caller's files against convert's, graphic by graphic (the manifest says which file is which).
compare_with_convert() { # LIBRARY OURS CONVERTED
    python3 - "$1" "$2" "$3" <<'PY' || fail "$2 differs from kelvara convert's files"
import json, os, sys
library, ours, converted = sys.argv[1:4]
manifest = json.load(open(os.path.join(converted, "manifest.json")))
bad = 0
for g in manifest["graphics"]:
    for fmt in ("svg", "wmf", "png"):
        mine = os.path.join(ours, f"{g['index']}.{fmt}")
        theirs = os.path.join(converted, g["files"][fmt])
        if not os.path.exists(mine) or open(mine, "rb").read() != open(theirs, "rb").read():
            print(f"{library}: graphic {g['index']} as {fmt} differs", file=sys.stderr)
            bad += 1
sys.exit(1 if bad else 0)
PY
}

for library in "$source"/samples/*.kqlib; do
    stem=$(basename "$library" .kqlib)
    mkdir -p "$scratch/$stem"
    "$build/kelvara" convert "$library" -o "$scratch/$stem/convert" --format svg,wmf,png --quiet || fail "convert $stem"
    mkdir -p "$scratch/$stem/example"
    "$scratch/example" "$library" "$scratch/$stem/example" >"$scratch/$stem/listing.txt" || fail "example on $stem"
    compare_with_convert "$library" "$scratch/$stem/example" "$scratch/$stem/convert"
    count=$("$build/kelvara" list "$library" | sed -n 's/^graphics: //p')
    grep -q ", $count graphics\$" "$scratch/$stem/listing.txt" || fail "$stem: the example's count is not list's $count"
done
cat "$scratch/demo/listing.txt"

mkdir -p "$scratch/hostile" "$scratch/errors"
"$build/kelvara-testlib" hostile "$scratch/hostile" || fail "writing the hostile libraries"
"$scratch/api_errors" "$source/samples/demo.kqlib" "$scratch/hostile" "$scratch/errors" || fail "api_errors"

# find_package(Kelvara): the same program, linked to the shared library and to the static one.
mkdir -p "$scratch/cmake-caller"
cat >"$scratch/cmake-caller/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(caller C CXX)
find_package(Kelvara 1 REQUIRED)
add_executable(example-shared "$source/tests/lib/example.c")
target_link_libraries(example-shared PRIVATE Kelvara::kelvara)
add_executable(example-static "$source/tests/lib/example.c")
target_link_libraries(example-static PRIVATE Kelvara::kelvara_static)
set_target_properties(example-static PROPERTIES LINKER_LANGUAGE CXX)
CMAKE
cmake_flags="${flags[*]}"
if cmake -S "$scratch/cmake-caller" -B "$scratch/cmake-caller/build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$cmake_flags" -DCMAKE_CXX_FLAGS="$cmake_flags" >"$scratch/cmake-caller.log" 2>&1 &&
    cmake --build "$scratch/cmake-caller/build" >>"$scratch/cmake-caller.log" 2>&1; then
    for linked in shared static; do
        out="$scratch/demo/$linked"
        mkdir -p "$out"
        "$scratch/cmake-caller/build/example-$linked" "$source/samples/demo.kqlib" "$out" >/dev/null || fail "example-$linked"
        compare_with_convert demo "$out" "$scratch/demo/convert"
    done
    ldd "$scratch/cmake-caller/build/example-static" | grep -q libkelvara && fail "example-static loads libkelvara.so"
else
    cat "$scratch/cmake-caller.log" >&2
    fail "find_package(Kelvara)"
fi

# libkelvara.a defines the interface's functions and nothing else: our insides are local to it,
# so that a C and a C++ program with names of their own that its insides have too (the filter's
# entry points and globals, the host's functions, the standard library's inline functions it
# uses) link against it and work, byte for byte as `kelvara import`.
static_defined=$(nm -g --defined-only "$libdir/libkelvara.a" | awk 'NF == 3 { print $3 }' | sort)
[ "$static_defined" = "$(sed 's/@@.*//' <<<"$interface" | sort)" ] ||
    fail "libkelvara.a defines beyond the interface: $(comm -13 <(sed 's/@@.*//' <<<"$interface" | sort) <(echo "$static_defined") | head -5 | tr '\n' ' ')"
static_libs=$(pkg-config --static --libs kelvara | sed 's/-lkelvara\b/-l:libkelvara.a/')
mkdir -p "$scratch/static"
"$build/kelvara" import "$source/samples/demo.kqlib" --index 3 -o "$scratch/static/import.svg" || fail "kelvara import"
# shellcheck disable=SC2086
cc -std=c99 "${flags[@]}" $(pkg-config --cflags kelvara) "$source/tests/lib/clashing.c" -o "$scratch/static/clashing-c" \
    $static_libs || fail "linking the C program against libkelvara.a"
# shellcheck disable=SC2086
c++ -std=c++17 "${flags[@]}" $(pkg-config --cflags kelvara) "$source/tests/lib/clashing.cpp" \
    -o "$scratch/static/clashing-cxx" $static_libs || fail "linking the C++ program against libkelvara.a"
for program in clashing-c clashing-cxx; do
    out="$scratch/static/$program — Звезда.svg"
    "$scratch/static/$program" "$source/samples/demo.kqlib" "$out" || fail "$program: status $?"
    cmp -s "$out" "$scratch/static/import.svg" || fail "$program's SVG is not kelvara import's"
    ldd "$scratch/static/$program" | grep -q libkelvara && fail "$program loads libkelvara.so"
done

[ "$failures" -eq 0 ] && echo "libkelvara as installed: ok"
exit $((failures != 0))

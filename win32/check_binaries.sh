#!/usr/bin/env bash
# check_binaries.sh OBJDUMP KELVARA_DLL KELVARA_EXE
#
# What a host relies on before it calls anything: kelvara.dll exports exactly GetFilterInfo,
# ImportGR and GetFilterPreferences, undecorated, as ordinals 1, 2 and 3, needs no DLL but
# Windows' own and sets nothing aside when it loads; kelvara.exe does not link kelvara.dll but
# loads it.
set -euo pipefail
objdump=$1 dll=$2 exe=$3
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

dump=$("$objdump" -p "$dll")
base=$(sed -n 's/^Export Address Table -- Ordinal Base \([0-9]*\).*/\1/p' <<<"$dump")
# "[   0] GetFilterInfo" lines: the entry's ordinal less the base, then the name.
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
    sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' |
    while read -r index name; do echo "$((index + base)) $name"; done | sort -n)
expected=$'1 GetFilterInfo\n2 ImportGR\n3 GetFilterPreferences'
[[ $exports == "$expected" ]] || fail "exports are not as a host expects:"$'\n'"$exports"

system_dlls='^(KERNEL32|USER32|GDI32|msvcrt|COMCTL32)\.dll$'
while read -r name; do
    [[ $name =~ $system_dlls ]] || fail "kelvara.dll needs $name"
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")

# The pieces of the static runtime that would leave something behind at each FreeLibrary: the
# exception allocator's pool, and the semaphores and TLS indexes of libgcc's frame registry and
# emulated thread-local storage (see exception_memory.cpp, exception_globals.cpp, unwind_tables.cpp).
if "$objdump" -t "$dll" | grep -q -e emergency_pool -e __emutls_get_address -e __register_frame_info_bases; then
    fail "kelvara.dll links a piece of the runtime that leaks at each reload"
fi
if grep -q -E '\b(CreateSemaphore[AW]|TlsAlloc)\b' <<<"$dump"; then
    fail "kelvara.dll imports CreateSemaphore or TlsAlloc, whose objects nothing would give back"
fi

while read -r name; do
    [[ ${name,,} != kelvara.dll ]] || fail "kelvara.exe links kelvara.dll instead of loading it"
    [[ $name =~ $system_dlls ]] || fail "kelvara.exe needs $name"
done < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')

((failures == 0)) && echo "check_binaries: exports and imports as expected"
((failures == 0))

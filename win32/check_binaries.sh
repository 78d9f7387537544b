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

# The runtime's exception allocator sets aside a pool at load that FreeLibrary never gives back.
if "$objdump" -t "$dll" | grep -q emergency_pool; then
    fail "kelvara.dll holds the runtime's emergency exception pool (exception_memory.cpp not linked?)"
fi

while read -r name; do
    [[ ${name,,} != kelvara.dll ]] || fail "kelvara.exe links kelvara.dll instead of loading it"
    [[ $name =~ $system_dlls ]] || fail "kelvara.exe needs $name"
done < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')

((failures == 0)) && echo "check_binaries: exports and imports as expected"
((failures == 0))

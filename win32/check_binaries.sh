#!/usr/bin/env bash
# check_binaries.sh OBJDUMP KELVARA_DLL KELVARA_EXE [THUMBNAIL_DLL]
#
# What a host relies on before it calls anything: kelvara.dll exports exactly GetFilterInfo,
# ImportGR and GetFilterPreferences, undecorated, as ordinals 1, 2 and 3, needs no DLL but
# Windows' own and sets nothing aside when it loads; kelvara.exe does not link kelvara.dll but
# loads it. Both are stripped, and their debug information, which a debugger can read, is
# beside them in FILE.debug, which their .gnu_debuglink names with its checksum.
# KELVARA_DLL is - for the 64-bit build, which has kelvara.exe and THUMBNAIL_DLL, Explorer's
# thumbnail provider: an in-process COM server that exports DllGetClassObject and DllCanUnloadNow
# alone and needs no DLL but Windows' own either.
set -euo pipefail
objdump=$1 dll=$2 exe=$3 thumbnails=${4:-}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

system_dlls='^(KERNEL32|USER32|GDI32|msvcrt|COMCTL32)\.dll$'
# kelvara.exe also hands pages to the shell (kelvara view) and encodes its PNGs through WIC,
# which COM (ole32) hands out.
exe_dlls='^(KERNEL32|USER32|GDI32|msvcrt|COMCTL32|SHELL32|ole32)\.dll$'
if [[ $dll != - ]]; then
    dump=$("$objdump" -p "$dll")
    base=$(sed -n 's/^Export Address Table -- Ordinal Base \([0-9]*\).*/\1/p' <<<"$dump")
    # "[   0] GetFilterInfo" lines: the entry's ordinal less the base, then the name.
    exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
        sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' |
        while read -r index name; do echo "$((index + base)) $name"; done | sort -n)
    expected=$'1 GetFilterInfo\n2 ImportGR\n3 GetFilterPreferences'
    [[ $exports == "$expected" ]] || fail "exports are not as a host expects:"$'\n'"$exports"

    while read -r name; do
        [[ $name =~ $system_dlls ]] || fail "kelvara.dll needs $name"
    done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")

    # The pieces of the static runtime that would leave something behind at each FreeLibrary: the
    # exception allocator's pool, and the semaphores and TLS indexes of libgcc's frame registry and
    # emulated thread-local storage (see exception_memory.cpp, exception_globals.cpp, unwind_tables.cpp).
    if "$objdump" -t "$dll.debug" | grep -q -e emergency_pool -e __emutls_get_address -e __register_frame_info_bases; then
        fail "kelvara.dll links a piece of the runtime that leaks at each reload"
    fi
    if grep -q -E '\b(CreateSemaphore[AW]|TlsAlloc)\b' <<<"$dump"; then
        fail "kelvara.dll imports CreateSemaphore or TlsAlloc, whose objects nothing would give back"
    fi
fi

if [[ -n $thumbnails ]]; then
    dump=$("$objdump" -p "$thumbnails")
    exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
        sed -n 's/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' | sort | tr '\n' ' ')
    [[ $exports == "DllCanUnloadNow DllGetClassObject " ]] || fail "$(basename "$thumbnails") exports $exports"
    # A COM server: COM itself (ole32) too.
    while read -r name; do
        [[ $name =~ $system_dlls || $name == ole32.dll ]] || fail "$(basename "$thumbnails") needs $name"
    done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
fi

while read -r name; do
    [[ ${name,,} != kelvara.dll ]] || fail "kelvara.exe links kelvara.dll instead of loading it"
    [[ $name =~ $exe_dlls ]] || fail "kelvara.exe needs $name"
done < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')

# own_source: a source file of ours that the debug information must describe.
pairs=("$exe:win32/kelvara_main.cpp")
[[ $dll == - ]] || pairs+=("$dll:src/filter/")
[[ -z $thumbnails ]] || pairs+=("$thumbnails:win32/thumbnail/thumbnail_provider.cpp")
for pair in "${pairs[@]}"; do
    binary=${pair%%:*} own_source=${pair#*:}
    sections=$("$objdump" -h "$binary" | awk '$1 ~ /^[0-9]+$/ {print $2}')
    if grep -q '^\.debug' <<<"$sections"; then
        fail "$(basename "$binary") is not stripped: $(grep '^\.debug' <<<"$sections" | tr '\n' ' ')"
    fi
    if [[ ! -f $binary.debug ]]; then
        fail "$(basename "$binary").debug is missing"
        continue
    fi
    # The link: the file's name, NUL, padding to 4 bytes, then the CRC-32 of the file, little-endian.
    problem=$("$objdump" -s -j .gnu_debuglink "$binary" | python3 -c '
import os, sys, zlib
path = sys.argv[1]
# objdump -s lines: " ADDRESS" then four groups of 8 hex digits in a 35-column field.
rows = [l for l in sys.stdin.read().splitlines() if l.startswith(" ")]
link = bytes.fromhex("".join(l.split(" ", 2)[2][:35].replace(" ", "") for l in rows))
name = link[:link.index(b"\0")].decode()
crc = int.from_bytes(link[-4:], "little")
if name != os.path.basename(path) + ".debug":
    print("its debug link names", name)
elif crc != zlib.crc32(open(path + ".debug", "rb").read()):
    print("its debug link checksum is not that of", name)
' "$binary" 2>&1) || problem="its debug link cannot be read"
    [[ -z $problem ]] || fail "$(basename "$binary"): $problem"
    # (grep -c reads to the end: objdump is not cut off.)
    "$objdump" --dwarf=info "$binary.debug" 2>/dev/null | grep -c "DW_AT_name.*$own_source" >/dev/null ||
        fail "$(basename "$binary").debug does not describe $own_source"
done

((failures == 0)) && echo "check_binaries: exports and imports as expected, stripped, debug information beside"
((failures == 0))

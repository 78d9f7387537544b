#!/usr/bin/env bash
# compare-metafiles.sh RUNNER SESSION PREFIX DUMP_EXE NATIVE_KELVARA WORK_DIR [LIBRARY...]
#
# Imports every graphic of our test libraries and of the given ones twice: through kelvara.dll
# under Wine, where Windows' GDI records the metafile (kelvara_wine_dump), and with the Linux
# `kelvara import`, whose metafile comes from our own recorder. The metafile bits must be the
# same byte for byte; the Linux file carries a 22-byte placeable header in front of them.
# Where they differ, Wine's bytes are the reference, and the differing records are listed.
set -euo pipefail

runner=$1 session=$2 prefix=$3 dump=$4 native=$5 work=$6
shift 6
here=$(dirname "$0")

if [[ ! -x $native ]]; then
    echo "compare-metafiles: no native kelvara at $native (build the native tree first)" >&2
    exit 1
fi
help=$("$native" import --help 2>&1 || true)
if [[ $help == "usage: kelvara VERB"* ]]; then
    echo "compare-metafiles: this kelvara has no import verb" >&2
    exit 1
fi
rm -rf "$work"
mkdir -p "$work"
bash "$runner" run "$session" "$prefix" "$dump" "$work" "$@"

same=0
differ=0
while IFS=$'\t' read -r library index result bits; do
    name="$(basename "$library") #$index"
    native_rc=0
    "$native" import "$library" --index "$index" -o "$work/linux.wmf" >"$work/linux.out" 2>&1 || native_rc=$?
    if [[ $result != 0 ]]; then
        if ((native_rc == 0)); then
            echo "DIFFERENT $name: ImportGR under Wine gave $result, the Linux import succeeded"
            differ=$((differ + 1))
        else
            echo "same      $name: both fail (ImportGR $result, exit $native_rc)"
            same=$((same + 1))
        fi
        continue
    fi
    if ((native_rc != 0)); then
        echo "DIFFERENT $name: the Linux import failed (exit $native_rc): $(head -n 1 "$work/linux.out")"
        differ=$((differ + 1))
        continue
    fi
    tail -c +23 "$work/linux.wmf" >"$work/linux.bin"
    if cmp -s "$bits" "$work/linux.bin"; then
        echo "same      $name: $(stat -c %s "$bits") bytes"
        same=$((same + 1))
        continue
    fi
    differ=$((differ + 1))
    echo "DIFFERENT $name: Wine $(stat -c %s "$bits") bytes, Linux $(stat -c %s "$work/linux.bin") bytes;" \
        "first difference at byte $(cmp "$bits" "$work/linux.bin" 2>/dev/null | awk '{print $5}' | tr -d ,)"
    diff <(python3 "$here/wmf_records.py" "$bits") <(python3 "$here/wmf_records.py" "$work/linux.bin") |
        head -20 | sed 's/^</  wine  /; s/^>/  linux /' || true
done <"$work/manifest.tsv"

echo "compare-metafiles: $same graphics identical, $differ different"
((same > 0 && differ == 0))

#!/usr/bin/env bash
# The bundled sample libraries are exactly what our writer makes of samples/make_sample.cpp, so
# a change to the writer or the sample's source cannot leave stale files behind.
# Usage: samples.sh KELVARA MKSAMPLE SCRATCH
set -euo pipefail
mksample=$2
scratch=$3
samples="$(cd "$(dirname "$0")/../../samples" && pwd)"
rm -rf "$scratch" && mkdir -p "$scratch"
"$mksample" "$scratch/demo.kqlib"
for library in demo demo-tall demo-wide; do
    if ! cmp "$scratch/$library.kqlib" "$samples/$library.kqlib"; then
        echo "samples/$library.kqlib differs from what the writer makes: run make sample" >&2
        exit 1
    fi
done

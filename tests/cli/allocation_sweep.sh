#!/usr/bin/env bash
# The plain kelvara with every allocation of the process failed one at a time, the C library's,
# libpng's and zlib's included (kelvara-failalloc.so preloaded; see failure_sweep.py), on the
# failure sweep's library.
set -euo pipefail
kelvara=$1 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
bin=$(dirname "$kelvara")
rm -rf "$scratch" && mkdir -p "$scratch"
"$bin/kelvara-testlib" sweep "$scratch/sweep.kqlib"
python3 "$here/failure_sweep.py" "$kelvara" "$scratch/sweep.kqlib" "$scratch/runs" "$bin/kelvara-failalloc.so"

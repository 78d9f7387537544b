#!/usr/bin/env bash
# Every failure point of kelvara import, list and convert, failed one at a time (see
# failure_sweep.py), on a library of three small graphics: plain, packed with a chunk table,
# and a path with curves.
set -euo pipefail
kelvara=$1 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
bin=$(dirname "$kelvara")
rm -rf "$scratch" && mkdir -p "$scratch"
"$bin/kelvara-testlib" sweep "$scratch/sweep.kqlib"
# allocation_sweep.sh sets PRELOAD: the plain kelvara with that allocator preloaded instead.
if [[ -n ${PRELOAD:-} ]]; then
    python3 "$here/failure_sweep.py" "$kelvara" "$scratch/sweep.kqlib" "$scratch/runs" "$PRELOAD"
else
    python3 "$here/failure_sweep.py" "$bin/kelvara-failing" "$scratch/sweep.kqlib" "$scratch/runs"
fi

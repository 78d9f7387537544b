#!/usr/bin/env bash
# The viewer in headless Chromium (viewer_test.py), with libraries and the native outputs it is
# held to made by the native build. The screenshot of the samples is left beside the page.
# Usage: viewer.sh NATIVE_BUILD VIEWER_HTML SCRATCH
set -euo pipefail
native=$1 viewer=$2 scratch=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch"
"$native/kelvara-mksample" "$scratch/demo.kqlib"
"$native/kelvara" convert "$scratch/demo.kqlib" -o "$scratch/convert" --quiet
"$native/kelvara-testlib" many "$scratch/many.kqlib" 1000
"$native/kelvara-webcases" "$scratch"
cp "$scratch/hostile-magic.kqlib" "$scratch/hostile.kqlib"
"$native/kelvara" list "$scratch/hostile.kqlib" 2>&1 | sed 's/^kelvara: [^:]*: //' >"$scratch/hostile.txt" || true
python3 "$here/viewer_test.py" "$viewer" "$scratch" "$(dirname "$viewer")/viewer.png"

#!/usr/bin/env bash
# The viewer in headless Chromium (viewer_test.py), with libraries and the native outputs it is
# held to made by the native build: a library and its `kelvara convert`, a folder tree of
# libraries (nested, one without the usual extension, one damaged, one with a graphic that fails,
# a file that is no library) and its `kelvara convert` with and without PNGs, axe-core for the
# accessibility checks. The screenshots of the samples and of the archive are left beside the page.
# Usage: viewer.sh NATIVE_BUILD VIEWER_HTML SCRATCH DEVTOOLS (devtools.sh's folder)
set -euo pipefail
native=$1 viewer=$2 scratch=$3 devtools=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch"
"$native/kelvara-mksample" "$scratch/demo.kqlib"
(cd "$scratch" && "$native/kelvara" convert demo.kqlib -o convert --quiet)
"$native/kelvara-testlib" many "$scratch/many.kqlib" 1000
"$native/kelvara-testlib" kind "$scratch/row.kqlib" KQA "One row" 3
"$native/kelvara-webcases" "$scratch"
cp "$scratch/hostile-magic.kqlib" "$scratch/hostile.kqlib"
"$native/kelvara" list "$scratch/hostile.kqlib" 2>&1 | sed 's/^kelvara: [^:]*: //' >"$scratch/hostile.txt" || true

tree="$scratch/Clip-Art CD"
mkdir -p "$tree/Büro Clip-Art/deep/er"
"$native/kelvara-testlib" kind "$tree/Büro Clip-Art/animals.kqlib" KQB "Animals" 7
"$native/kelvara-testlib" kind "$tree/Büro Clip-Art/deep/er/wide ones.dat" KQC "Wide ones" 3
"$native/kelvara-testlib" kind "$tree/one.kqlib" KQA "Single" 1
"$native/kelvara-testlib" kind "$tree/Single again.kqlib" KQA "Single" 2
"$native/kelvara-testlib" failing "$tree/failing.kqlib"
"$native/kelvara-testlib" names "$tree/names.kqlib"
head -c 200 "$scratch/demo.kqlib" >"$tree/damaged.kqlib"
echo "not a library" >"$tree/notes.txt"
(cd "$scratch" && { "$native/kelvara" convert "Clip-Art CD" -o archive --quiet || true; } &&
    { "$native/kelvara" convert "Clip-Art CD" -o archive-png --format svg,wmf,png --quiet || true; })
[[ -f $scratch/archive/manifest.json && -f $scratch/archive-png/manifest.json ]]
python3 "$here/viewer_test.py" "$viewer" "$scratch" "$(dirname "$viewer")" "$devtools/node_modules/axe-core/axe.min.js"

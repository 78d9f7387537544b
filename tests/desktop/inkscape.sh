#!/usr/bin/env bash
# Debian's Inkscape opens a library through the installed input extension, in a home of the
# test's own whose extension folder is the install's (as a user enables one): the PNG export
# shows every graphic, the document has a layer per graphic named after it; a graphic that
# cannot be drawn leaves the others, and a hostile library gives Inkscape's error, no export
# and no hang.
set -euo pipefail
testlib=$1 scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/environment.sh" "$scratch"
work=$scratch/inkscape && rm -rf "$work" && mkdir -p "$work" && cd "$work"
mkdir -p "$XDG_CONFIG_HOME/inkscape"
ln -sfn "$prefix/share/inkscape/extensions" "$XDG_CONFIG_HOME/inkscape/extensions"

"$testlib" kind six.kqlib KQA "Six shapes" 6
"$testlib" broken broken-first.kqlib 3
"$testlib" kind short-directory.kqlib KQA "Claims 500" 0 500
head -c 100 six.kqlib >truncated.kqlib
echo "not a library" >text.kqlib

# Inkscape may sit on a dialog or a child forever; a hang fails the test instead.
inkscape_run() { without_package timeout 120 inkscape "$@" </dev/null; }

inkscape_run --export-type=png --export-background=white --export-background-opacity=1 six.kqlib 2>inkscape.txt ||
    { cat inkscape.txt >&2; fail "inkscape failed on six.kqlib"; }
[[ -s six.png ]] || { cat inkscape.txt >&2; fail "no six.png"; }
inkscape_run --export-type=svg --export-filename=six-opened.svg six.kqlib 2>>inkscape.txt || fail "inkscape: svg export"
python3 - "$here" <<'PY'
import sys, xml.etree.ElementTree as ET
sys.path.insert(0, sys.argv[1])
from image_pixels import read_rgba, colour_counts, graphic_colour
width, height, data = read_rgba("six.png")
counts = colour_counts(data, [graphic_colour(s) for s in range(6)])
assert all(n > 100 for n in counts.values()), counts
print("six.png %dx%d, pixels of each graphic's colour: %s" % (width, height, sorted(counts.values())))
ns = {"svg": "http://www.w3.org/2000/svg", "inkscape": "http://www.inkscape.org/namespaces/inkscape"}
root = ET.parse("six-opened.svg").getroot()
layers = [g.get("{%s}label" % ns["inkscape"]) for g in root.iter("{%s}g" % ns["svg"])
          if g.get("{%s}groupmode" % ns["inkscape"]) == "layer"]
assert layers == ["Graphic %d" % i for i in range(6)], layers
PY

inkscape_run --export-type=png broken-first.kqlib 2>inkscape.txt || fail "inkscape failed on broken-first.kqlib"
python3 - "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from image_pixels import read_rgba, colour_counts, graphic_colour
width, height, data = read_rgba("broken-first.png")
counts = colour_counts(data, [graphic_colour(1), graphic_colour(2)])
assert all(n > 100 for n in counts.values()), ("the graphics that can be drawn are missing", counts)
PY

for hostile in short-directory.kqlib truncated.kqlib text.kqlib; do
    started=$SECONDS
    inkscape_run --export-type=png "$hostile" 2>inkscape.txt || true
    [[ ! -e ${hostile%.kqlib}.png ]] || fail "inkscape exported $hostile"
    grep -q 'cannot be opened\|Failed to open' inkscape.txt || { cat inkscape.txt >&2; fail "no error from inkscape for $hostile"; }
    echo "$hostile: Inkscape's error after $((SECONDS - started)) s"
done

#!/usr/bin/env bash
# The contact sheet of the sample library in a real browser: every picture loads and shows.
# The screenshot is kept beside the build's other outputs for people to look at.
set -euo pipefail
kelvara=$1 mksample=$2 scratch=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch"

"$mksample" demo.kqlib
"$kelvara" convert demo.kqlib -o sheet --quiet
count=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["count"])' sheet/manifest.json)
python3 "$here/contact_sheet.py" sheet/index.html "$(dirname "$scratch")/contact-sheet.png" "$count"

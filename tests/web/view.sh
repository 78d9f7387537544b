#!/usr/bin/env bash
# `kelvara view` as a user runs it, with a stand-in xdg-open first on PATH that records what it
# is given: the page written into a new private folder under $XDG_RUNTIME_DIR, $TMPDIR or /tmp,
# named after the library, its path xdg-open's one argument; the page found beside an installed
# command too; a file that is no library, and a command without its page, stopped before
# anything is written or opened. Then, given DEVTOOLS (the web build's test, web.view),
# view_test.py opens the pages in headless Chromium; every native build runs the rest (cli.view),
# under the sanitizers too.
# Usage: view.sh NATIVE_BUILD VIEWER_HTML SCRATCH [DEVTOOLS (devtools.sh's folder)]
set -euo pipefail
native=$1 viewer=$2 scratch=$3 devtools=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch/bin" "$scratch/Образцы"
scratch=$(cd "$scratch" && pwd)
fail() { echo "view: $*" >&2; exit 1; }

cat >"$scratch/bin/xdg-open" <<STANDIN
#!/bin/sh
# Each call's arguments, one a line after their number.
{ printf '%s\n' "\$#"; printf '%s\n' "\$@"; } >>"$scratch/opened"
STANDIN
chmod +x "$scratch/bin/xdg-open"
export PATH="$scratch/bin:$PATH"

library="$scratch/Образцы/Ёлки & \"Büro\" <1>.kqlib"
"$native/kelvara-mksample" "$library"
"$native/kelvara-webcases" "$scratch" >/dev/null
echo "not a library" >"$scratch/Образцы/заметки.kqlib"
head -c 200 "$library" >"$scratch/Образцы/обрывок.kqlib"

# Runs `kelvara view ARGS` with the environment's temporary places as given (VAR=value or
# -u VAR), and prints the page it handed to xdg-open, which must be the one file of a new
# private folder under BASE.
view_under() {
    local base=$1; shift
    local -a env_args=()
    while [[ $1 != -- ]]; do env_args+=("$1"); shift; done
    shift
    rm -f "$scratch/opened"
    env "${env_args[@]}" "${kelvara_command:-$native/kelvara}" view "$@" >"$scratch/out" 2>&1 || fail "view $*: $(cat "$scratch/out")"
    [[ $(head -1 "$scratch/opened") == 1 ]] || fail "xdg-open was given: $(cat "$scratch/opened")"
    local page folder
    page=$(sed -n 2p "$scratch/opened")
    folder=$(dirname "$page")
    [[ $(dirname "$folder") == "$base" && $(basename "$folder") == kelvara-view-* ]] || fail "page $page is not in a new folder of $base"
    [[ $(stat -c %a "$folder") == 700 && $(stat -c %U "$folder") == $(id -un) ]] || fail "$folder is $(stat -c '%a %U' "$folder")"
    [[ $(ls -A "$folder" | wc -l) == 1 && -s $page ]] || fail "$folder holds: $(ls -A "$folder")"
    echo "$page"
}

runtime="$scratch/runtime" tmp="$scratch/tmp"
mkdir -m 700 "$runtime" "$tmp"
page=$(view_under "$runtime" XDG_RUNTIME_DIR="$runtime" TMPDIR="$tmp" -- "$library")
[[ $(basename "$page") == 'Ёлки & _Büro_ _1_.html' ]] || fail "the page is named $(basename "$page")"
under_tmp=$(view_under "$tmp" -u XDG_RUNTIME_DIR TMPDIR="$tmp" -- "$library")
cmp -s "$page" "$under_tmp" || fail "the page differs from one run to the next"
under_slash_tmp=$(view_under /tmp -u XDG_RUNTIME_DIR -u TMPDIR -- "$library")
rm -rf "$(dirname "$under_slash_tmp")"
names=$(view_under "$runtime" XDG_RUNTIME_DIR="$runtime" -- --codepage=1251 "$scratch/names.kqlib")

# Installed: PREFIX/bin/kelvara finds PREFIX/share/kelvara/viewer.html.
prefix="$scratch/Префикс"
mkdir -p "$prefix/bin" "$prefix/share/kelvara"
cp "$native/kelvara" "$prefix/bin/" && cp "$viewer" "$prefix/share/kelvara/"
installed=$(kelvara_command="$prefix/bin/kelvara" view_under "$runtime" XDG_RUNTIME_DIR="$runtime" -- "$library")
cmp -s "$page" "$installed" || fail "the installed command's page differs"

# Stopped before anything is written or opened: exit 1, the reason, no folder, no xdg-open.
mkdir -p "$scratch/lone" "$scratch/empty-runtime"
cp "$native/kelvara" "$scratch/lone/"
stopped() {
    local want=$1; shift
    rm -f "$scratch/opened"
    local status=0
    XDG_RUNTIME_DIR="$scratch/empty-runtime" "$@" >"$scratch/out" 2>&1 || status=$?
    [[ $status == 1 ]] || fail "$* exited $status"
    grep -qF -- "$want" "$scratch/out" || fail "$*: $(cat "$scratch/out"), not '$want'"
    [[ ! -e $scratch/opened && -z $(ls -A "$scratch/empty-runtime") ]] || fail "$*: something was written or opened"
}
stopped "заметки.kqlib: not a graphics library" "$native/kelvara" view "$scratch/Образцы/заметки.kqlib"
stopped "обрывок.kqlib: Bad file data (5309)" "$native/kelvara" view "$scratch/Образцы/обрывок.kqlib"
stopped "missing.kqlib: No such file or directory" "$native/kelvara" view "$scratch/missing.kqlib"
stopped "the viewer page is not installed" "$scratch/lone/kelvara" view "$library"

[[ -z $devtools ]] || python3 "$here/view_test.py" "$page" "$library" "$names" "$scratch/names.kqlib" "$native" "$devtools/node_modules/axe-core/axe.min.js"

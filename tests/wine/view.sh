#!/usr/bin/env bash
# view.sh RUNNER SESSION PREFIX KELVARA_EXE NATIVE_KELVARA WORK_DIR SAMPLES_DIR
#
# kelvara.exe view as a user runs it: the page written into a new folder under the user's
# temporary folder and handed to the shell, which opens it with the program for .html files:
# here Wine's winebrowser, which gives it to the host's xdg-open, a stand-in first on the PATH
# that notes what it is given. The page is the Linux kelvara's for the same library, byte for
# byte (both find the build's one viewer page). A file that is no library: exit 1, and nothing
# written or opened. Wine's prefix is booted without its HTML engine, which is what registers
# .html: the machine gets the association every Windows with a browser has.
set -euo pipefail

runner=$(realpath "$1") session=$2 prefix=$3 exe=$4 native=$5 work=$6 samples=$7
for tool in "$exe" "$native"; do
    [[ -f $tool ]] || { echo "view: $tool is missing" >&2; exit 1; }
done
export LC_ALL=C.UTF-8 LANG=en_US.UTF-8
rm -rf "$work"
mkdir -p "$work/bin" "$work/Клипарт" "$work/runtime"
work=$(realpath "$work")
wine_run() { bash "$runner" run "$session" "$prefix" "$@"; }
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cat >"$work/bin/xdg-open" <<STANDIN
#!/bin/sh
{ printf '%s\n' "\$#"; printf '%s\n' "\$@"; } >>"$work/opened"
STANDIN
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
wine_run reg add 'HKLM\Software\Classes\.html' /ve /d htmlfile /f >/dev/null

library="$work/Клипарт/Дом & сад.kqlib"
cp "$samples/demo.kqlib" "$library"
echo "not a library" >"$work/Клипарт/заметки.kqlib"
user=$(wine_run cmd /c 'echo %USERNAME%' | tr -d '\r\n')
temp="$prefix/drive_c/users/$user/Temp"
mkdir -p "$temp"
temp=$(realpath "$temp")
views_before=$(ls -d "$temp"/kelvara-view-* 2>/dev/null | sort || true)

# The Linux kelvara's page for the same library.
XDG_RUNTIME_DIR="$work/runtime" "$native" view "$library"
linux_page=$(sed -n 2p "$work/opened")
rm -f "$work/opened"

# kelvara.exe view, run from the library's folder.
rc=0
(cd "$work/Клипарт" && wine_run "$exe" view "Дом & сад.kqlib") >"$work/out.txt" 2>&1 || rc=$?
((rc == 0)) || fail "kelvara.exe view exited $rc: $(cat "$work/out.txt")"
for _ in $(seq 100); do [[ -s $work/opened ]] && break; sleep 0.1; done
if [[ $(head -1 "$work/opened" 2>/dev/null) != 1 ]]; then
    fail "xdg-open was given: $(cat "$work/opened" 2>/dev/null || echo nothing)"
else
    url=$(sed -n 2p "$work/opened")
    page=$(python3 -c 'import sys, urllib.parse; u = sys.argv[1]; assert u.startswith("file://"); print(urllib.parse.unquote(u[7:]))' "$url") ||
        fail "xdg-open was given $url, not a file: URL"
    page=$(realpath "$page")
    folder=$(dirname "$page")
    [[ $(dirname "$folder") == "$temp" && $(basename "$folder") == kelvara-view-* ]] ||
        fail "the page $page is not in a new folder of the user's temporary folder $temp"
    [[ $(basename "$page") == "Дом & сад.html" && $(ls -A "$folder") == "Дом & сад.html" ]] ||
        fail "the folder holds: $(ls -A "$folder")"
    cmp -s "$page" "$linux_page" || fail "kelvara.exe's page is not the Linux kelvara's"
    echo "--- kelvara.exe view Дом & сад.kqlib: xdg-open $url ($(stat -c %s "$page") bytes)"
fi

# No library: said, exit 1, nothing written or opened.
rm -f "$work/opened"
rc=0
(cd "$work/Клипарт" && wine_run "$exe" view "заметки.kqlib") >"$work/out.txt" 2>&1 || rc=$?
((rc == 1)) || fail "view of a non-library exited $rc"
grep -q "kelvara: заметки.kqlib: not a graphics library" "$work/out.txt" || fail "view of a non-library said: $(cat "$work/out.txt")"
sleep 1
[[ ! -e $work/opened ]] || fail "view of a non-library opened $(cat "$work/opened")"
views_after=$(ls -d "$temp"/kelvara-view-* 2>/dev/null | sort || true)
[[ $(comm -13 <(echo "$views_before") <(echo "$views_after") | wc -l) == 1 ]] ||
    fail "folders made in $temp: $(comm -13 <(echo "$views_before") <(echo "$views_after") | tr '\n' ' ')"

((failures == 0)) && echo "view: the page handed to the shell, and by it to the browser"
((failures == 0))

#!/usr/bin/env bash
# installer.sh RUNNER SESSION PREFIX SETUP ZIP KELVARA_DLL KELVARA_EXE KELVARA_EXE64 NATIVE_KELVARA WORK SAMPLES VIEWER_HTML [THUMBNAIL_HOST CLSID]
#
# The installer as a user runs it, silently (/S), under Wine: the files in the user's programs
# folder, the keys of Apps & features, the .kqlib file type (opened by `kelvara view`) and the
# PATH; kelvara from a new console, and the file type's open command as Explorer runs it, which
# hands the viewer page to the browser (through Wine's winebrowser to a stand-in xdg-open); then the silent uninstall, after which no file and no key of ours is left and the
# user's own PATH is as it was. The zip holds the same files, and kelvara.exe runs from it. On
# 64-bit Windows (KELVARA_WINE_ARCH=win64) the installed kelvara.exe is the 64-bit one, and
# Explorer's thumbnail provider (class CLSID) is installed and registered: the thumbnail host
# (tests/wine/thumbnails) finds it through the file type and draws a library's thumbnail.
set -euo pipefail

runner=$(realpath "$1") session=$2 prefix=$3 setup=$4 zip=$5 dll=$6 exe=$7 exe64=$8 native=$9 work=${10} samples=${11}
viewer=${12} thumbnail_host=${13:-} clsid=${14:-}
win64=0
[[ ${KELVARA_WINE_ARCH:-win32} != win64 ]] || win64=1
((!win64)) || [[ -f $thumbnail_host && -n $clsid ]] || { echo "installer: 64-bit Windows needs the thumbnail host and class" >&2; exit 1; }
for f in "$setup" "$zip" "$dll" "$exe" "$exe64" "$native" "$viewer"; do
    [[ -f $f ]] || { echo "installer: $f is missing" >&2; exit 1; }
done
prefix=$(realpath -m "$prefix")
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
wine_run() { bash "$runner" run "$session" "$prefix" "$@"; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

user=$(wine_run cmd /c 'echo %USERNAME%' | tr -d '\r\n')
profile="$prefix/drive_c/users/$user"
installed="$profile/AppData/Local/Programs/Kelvara"
installed_windows="C:\\users\\$user\\AppData\\Local\\Programs\\Kelvara"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvara'
our_keys=("$uninstall_key" 'HKCU\Software\Classes\Kelvara.Library' 'HKCU\Software\Classes\.kqlib')
((!win64)) || our_keys+=("HKCU\Software\Classes\CLSID\{$clsid}")

# A key's values as NAME=VALUE lines, read from reg export (UTF-16, so any text is exact).
values_of() {
    local file="$work/export.reg"
    rm -f "$file"
    wine_run reg export "$1" 'Z:'"${file//\//\\}" /y >/dev/null 2>&1 || return 1
    python3 - "$file" <<'PY'
import re, sys
text = open(sys.argv[1], "rb").read().decode("utf-16")
text = re.sub(r"\\\r?\n\s*", "", text)
key = None
for line in text.splitlines():
    if line.startswith("["):
        key = line.strip("[]").split("\\", 1)[1]
        continue
    m = re.match(r'^(@|"(?:[^"\\]|\\.)*")=(.*)$', line)
    if not m:
        continue
    name = "(default)" if m.group(1) == "@" else m.group(1)[1:-1].replace('\\\\', '\\')
    value = m.group(2)
    if value.startswith('"'):
        value = value[1:-1].replace('\\"', '"').replace('\\\\', '\\')
    elif value.startswith("hex(2):"):
        raw = bytes.fromhex(value[7:].replace(",", ""))
        value = raw.decode("utf-16-le").rstrip("\0")
    print(f"{key}|{name}={value}")
PY
}

# The user's own PATH, with a folder in Cyrillic, and everything in the profile before.
user_path='C:\Tools;C:\Программы\bin'
wine_run reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$user_path" /f >/dev/null
path_before=$(values_of 'HKCU\Environment' | grep '|Path=')
files_before=$(cd "$profile" && find . | sort)

# --- install ---
rc=0
wine_run "$setup" /S || rc=$?
((rc == 0)) || fail "the silent install exited $rc"
listing=$(cd "$installed" 2>/dev/null && ls | sort | tr '\n' ' ')
files_installed="LICENSE.txt README.md kelvara.dll kelvara.exe uninstall.exe viewer.html "
((!win64)) || files_installed="LICENSE.txt README.md kelvara.dll kelvara.exe kelvara_thumbnail.dll uninstall.exe viewer.html "
[[ $listing == "$files_installed" ]] || fail "installed files: $listing"
cmp -s "$installed/kelvara.dll" "$dll" || fail "the installed kelvara.dll is not the build's"
cmp -s "$installed/viewer.html" "$viewer" || fail "the installed viewer.html is not the build's"
if [[ ${KELVARA_WINE_ARCH:-win32} == win64 ]]; then
    cmp -s "$installed/kelvara.exe" "$exe64" || fail "64-bit Windows did not get the 64-bit kelvara.exe"
else
    cmp -s "$installed/kelvara.exe" "$exe" || fail "the installed kelvara.exe is not the build's 32-bit one"
fi

echo "--- the keys the install made"
for key in "${our_keys[@]}"; do
    wine_run reg query "$key" /s | tr -d '\r' | grep -v '^$' || fail "no key $key"
done
values=$(values_of 'HKCU\Software\Classes\.kqlib'; values_of 'HKCU\Software\Classes\Kelvara.Library'; values_of "$uninstall_key")
thumbnail_values=()
if ((win64)); then
    values+=$'\n'$(values_of "HKCU\Software\Classes\CLSID\{$clsid}")
    thumbnail_values=(
        "Software\\Classes\\CLSID\\{$clsid}\\InprocServer32|(default)=$installed_windows\\kelvara_thumbnail.dll"
        "Software\\Classes\\CLSID\\{$clsid}\\InprocServer32|ThreadingModel=Apartment"
        "Software\\Classes\\.kqlib\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}|(default)={$clsid}")
fi
for expected in "${thumbnail_values[@]}" \
    'Software\Classes\.kqlib|(default)=Kelvara.Library' \
    'Software\Classes\.kqlib\OpenWithProgids|Kelvara.Library=' \
    'Software\Classes\Kelvara.Library|(default)=Kelvara graphics library' \
    'Software\Classes\Kelvara.Library|FriendlyTypeName=Kelvara graphics library' \
    "Software\\Classes\\Kelvara.Library\\DefaultIcon|(default)=$installed_windows\\kelvara.exe,0" \
    "Software\\Classes\\Kelvara.Library\\shell\\open\\command|(default)=\"$installed_windows\\kelvara.exe\" view \"%1\"" \
    'Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvara|DisplayName=Kelvara' \
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvara|QuietUninstallString=\"$installed_windows\\uninstall.exe\" /S"; do
    grep -qxF "$expected" <<<"$values" || fail "no value $expected"
done
grep -q '^Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvara|DisplayVersion=[0-9]' <<<"$values" ||
    fail "Apps & features shows no version"
path_installed=$(values_of 'HKCU\Environment' | grep '|Path=')
[[ $path_installed == "Environment|Path=$user_path;$installed_windows" ]] || fail "PATH after the install: $path_installed"

# --- a new console finds kelvara on its PATH ---
mkdir -p "$work/Клипарт"
cp "$samples/demo.kqlib" "$work/Клипарт/Дом.kqlib"
"$native" import "$samples/demo.kqlib" --index 1 -o "$work/expected.svg"
rc=0
(cd "$work/Клипарт" && wine_run cmd /c kelvara import Дом.kqlib --index 1 -o Солнце.svg) || rc=$?
((rc == 0)) || fail "kelvara from a new console exited $rc"
cmp -s "$work/Клипарт/Солнце.svg" "$work/expected.svg" || fail "kelvara from a new console did not write the Linux kelvara's SVG"
echo "--- kelvara from a new console: exit $rc, $(stat -c %s "$work/Клипарт/Солнце.svg" 2>/dev/null || echo no) bytes of SVG"

# --- Explorer's thumbnails: the host finds the provider by the file type, as Explorer does ---
if ((win64)); then
    source "$(dirname "$0")/thumbnails/user_classes.sh"
    classes=("CLSID\\{$clsid}" '.kqlib')
    show_user_classes "${classes[@]}"
    rc=0
    line=$(wine_run "$thumbnail_host" draw "Z:${work//\//\\}\\Клипарт\\Дом.kqlib" "Z:${work//\//\\}\\Дом.bgra" | tr -d '\r') || rc=$?
    hide_user_classes "${classes[@]}"
    ((rc == 0)) || fail "the thumbnail host did not get the installed provider's thumbnail: $line"
    echo "--- the installed provider's thumbnail: $line (side, alpha type, seconds)"
fi

# --- a double-click: the file type's open command, run as Explorer runs it, shows the library ---
# The browser is a stand-in xdg-open that winebrowser, the program for .html files, hands the
# page to (Wine's prefix is booted without the HTML engine that registers .html).
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
wine_run reg add 'HKLM\Software\Classes\.html' /ve /d htmlfile /f >/dev/null
open_command=$(values_of 'HKCU\Software\Classes\Kelvara.Library' | sed -n 's/^Software\\Classes\\Kelvara.Library\\shell\\open\\command|(default)=//p')
# Its words as Windows splits a command line (quoted or between blanks), %1 the library's path.
mapfile -t double_click < <(python3 - "$open_command" "Z:${work//\//\\}\\Клипарт\\Дом.kqlib" <<'PY'
import re, sys
for quoted, bare in re.findall(r'"([^"]*)"|(\S+)', sys.argv[1]):
    print((quoted or bare).replace("%1", sys.argv[2]))
PY
)
rm -f "$work/opened"
rc=0
PATH="$work/bin:$PATH" wine_run "${double_click[@]}" || rc=$?
for _ in $(seq 100); do [[ -s $work/opened ]] && break; sleep 0.1; done
page=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.argv[1].removeprefix("file://")))' "$(cat "$work/opened" 2>/dev/null)")
python3 - "$page" "$work/Клипарт/Дом.kqlib" <<'PY' || fail "the open command (exit $rc) showed no page with the library: $(cat "$work/opened" 2>/dev/null)"
import base64, re, sys
page, library = (open(path, "rb").read() for path in sys.argv[1:])
block = re.search(rb'id="embedded-library" data-name="([^"]*)" data-codepage="1252">([^<]*)</script>', page)
assert block and block.group(1).decode() == "Дом.kqlib" and base64.b64decode(block.group(2)) == library
PY
echo "--- the open command $open_command: exit $rc, the page $page"
rm -rf "$(dirname "$page")"

# --- uninstall ---
rc=0
wine_run "$installed/uninstall.exe" /S || rc=$?
((rc == 0)) || fail "the silent uninstall exited $rc"
# The uninstaller finishes in a copy of itself in the temporary folder, which is removed after
# it has exited: wait (bounded) until the profile is as it was.
deadline=$((SECONDS + 30))
until files_after=$(cd "$profile" && find . | sort) && [[ $files_after == "$files_before" ]]; do
    ((SECONDS < deadline)) || break
    sleep 0.5
done
[[ ! -e $installed ]] || fail "the uninstall left $installed"
[[ $files_after == "$files_before" ]] || fail "the uninstall left files: $(comm -13 <(echo "$files_before") <(echo "$files_after") | tr '\n' ' ')"
for key in "${our_keys[@]}"; do
    if wine_run reg query "$key" >/dev/null 2>&1; then
        fail "the uninstall left the key $key"
    fi
done
path_after=$(values_of 'HKCU\Environment' | grep '|Path=')
[[ $path_after == "$path_before" ]] || fail "the uninstall changed the PATH: $path_after, not $path_before"
echo "--- after the uninstall: no file, no key of ours; PATH $path_after"

# --- the zip: the same files, and kelvara.exe works from wherever it is unpacked ---
mkdir -p "$work/Распакованный"
(cd "$work/Распакованный" && unzip -q "$zip")
folder=$(cd "$work/Распакованный" && ls)
listing=$(cd "$work/Распакованный/$folder" && ls | sort | tr '\n' ' ')
[[ $listing == "LICENSE.txt README.md kelvara.dll kelvara.exe viewer.html x64 " ]] || fail "zip: $listing"
listing=$(cd "$work/Распакованный/$folder/x64" && ls | sort | tr '\n' ' ')
[[ $listing == "kelvara.exe kelvara_thumbnail.dll " ]] || fail "the zip's x64: $listing"
cmp -s "$work/Распакованный/$folder/kelvara.exe" "$exe" || fail "the zip's kelvara.exe is not the build's"
cmp -s "$work/Распакованный/$folder/x64/kelvara.exe" "$exe64" || fail "the zip's x64\\kelvara.exe is not the build's"
unpacked=("$work/Распакованный/$folder/kelvara.exe")
[[ ${KELVARA_WINE_ARCH:-win32} != win64 ]] || unpacked+=("$work/Распакованный/$folder/x64/kelvara.exe")
for program in "${unpacked[@]}"; do
    rc=0
    rm -f "$work/Клипарт/zip.svg"
    (cd "$work/Клипарт" && wine_run "$program" import Дом.kqlib --index 1 -o zip.svg) || rc=$?
    cmp -s "$work/Клипарт/zip.svg" "$work/expected.svg" ||
        fail "${program#"$work/"} from the zip (exit $rc) did not write the Linux kelvara's SVG"
    # Its viewer page: beside kelvara.exe, or the folder above x64\.
    rm -f "$work/opened"
    rc=0
    (cd "$work/Клипарт" && PATH="$work/bin:$PATH" wine_run "$program" view Дом.kqlib) || rc=$?
    for _ in $(seq 100); do [[ -s $work/opened ]] && break; sleep 0.1; done
    [[ -s $work/opened ]] || fail "${program#"$work/"} from the zip (exit $rc) opened no viewer page"
done

((failures == 0)) && echo "installer: installed, ran, uninstalled without a trace; the zip runs"
((failures == 0))

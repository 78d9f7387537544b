#!/usr/bin/env bash
# thumbnails.sh RUNNER SESSION PREFIX HOST PROVIDER KELVARA_EXE NATIVE_KELVARA TESTLIB CLSID WORK SAMPLES
#
# Explorer's thumbnails under 64-bit Wine: the provider registered for the user as the installer
# registers it (from a folder with a Cyrillic name), and a host that asks for thumbnails as
# Explorer does (kelvara_thumbnail_host). The thumbnails of the samples are kelvara.exe's, pixel
# for pixel, and those the Linux kelvara draws, within a few edge pixels; every hostile library gives what the Linux thumbnailer gives for it (a thumbnail,
# or no thumbnail and the same code), and the host, which asks for them round after round,
# survives and holds no more than before; streams that trickle in or are too large are given up.
set -euo pipefail
runner=$(realpath "$1") session=$2 prefix=$3 host=$4 provider=$5 exe=$6 native=$7 testlib=$8 clsid=$9
work=${10} samples=${11}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work" && work=$(realpath "$work")
wine_run() { bash "$runner" run "$session" "$prefix" "$@"; }
source "$here/thumbnails/user_classes.sh"
windows() { printf 'Z:%s' "${1//\//\\}"; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# --- the provider, registered for the user ---
folder="$work/Миниатюры"
mkdir -p "$folder"
cp "$provider" "$host" "$folder/"
host=$folder/$(basename "$host")
handler='{e357fccd-a995-4576-b01f-234630154e96}'
classes=("CLSID\\{$clsid}" '.kqlib')
trap 'hide_user_classes "${classes[@]}"' EXIT
wine_run reg add "HKCU\\Software\\Classes\\CLSID\\{$clsid}\\InprocServer32" /ve /d "$(windows "$folder/$(basename "$provider")")" /f >/dev/null
wine_run reg add "HKCU\\Software\\Classes\\CLSID\\{$clsid}\\InprocServer32" /v ThreadingModel /d Apartment /f >/dev/null
wine_run reg add "HKCU\\Software\\Classes\\.kqlib\\ShellEx\\$handler" /ve /d "{$clsid}" /f >/dev/null
show_user_classes "${classes[@]}"

# --- the samples' thumbnails, against the Linux kelvara's ---
mkdir -p "$work/Клипарт"
cp "$samples/demo.kqlib" "$work/Клипарт/Дом.kqlib"
"$testlib" kind "$work/Клипарт/Один.kqlib" KQB "Один" 1
for library in Дом Один; do
    out=$work/$library.bgra
    line=$(wine_run "$host" draw "$(windows "$work/Клипарт/$library.kqlib")" "$(windows "$out")" | tr -d '\r') ||
        fail "$library: the host failed: $line"
    echo "$library: $line"
    # kelvara.exe draws by the same code: its PNG holds the same pixels.
    wine_run "$exe" thumbnail "$(windows "$work/Клипарт/$library.kqlib")" "$(windows "$work/$library-exe.png")" ||
        fail "$library: kelvara.exe thumbnail failed"
    echo -n "against kelvara.exe thumbnail: "
    python3 "$here/thumbnails/compare_pixels.py" "$out" "$work/$library-exe.png" exact ||
        fail "$library: the thumbnail is not kelvara.exe's"
    "$native" thumbnail "$work/Клипарт/$library.kqlib" "$work/$library-linux.png"
    echo -n "against the Linux kelvara thumbnail: "
    python3 "$here/thumbnails/compare_pixels.py" "$out" "$work/$library-linux.png" 7 ||
        fail "$library: the thumbnail is not the Linux kelvara's"
done

# --- hostile libraries: the Linux thumbnailer's verdict, and a host that survives them all ---
mkdir -p "$work/Враждебные"
"$testlib" hostile "$work/Враждебные"
"$testlib" bomb "$work/Враждебные/bomb.kqlib"
"$testlib" pens "$work/Враждебные/pens.kqlib"
libraries=()
for file in "$work/Враждебные"/*.kqlib; do
    libraries+=("$(windows "$file")")
done
rc=0
report=$(cd "$work" && wine_run "$host" each 6 "${libraries[@]}" | tr -d '\r') || rc=$?
grep -v $'\t' <<<"$report"
((rc == 0)) || fail "the host did not come through the hostile libraries unharmed (exit $rc)"
checked=0
while IFS=$'\t' read -r name result; do
    file=$work/Враждебные/${name##*\\}
    status=0
    message=$("$native" thumbnail "$file" "$work/linux.png" 2>&1) || status=$?
    # A library that holds no graphics has no code on Linux: any error will do.
    expected=0
    ((status == 0)) || expected=$(sed -n 's/.*(\([0-9]*\))$/\1/p' <<<"$message" | head -1)
    if [[ -z $expected ]]; then
        [[ $result != 0 ]] || fail "${file##*/}: the provider drew what the Linux thumbnailer refuses ($message)"
    elif [[ $result != "$expected" ]]; then
        fail "${file##*/}: the provider gives $result, the Linux thumbnailer $expected ($message)"
    fi
    checked=$((checked + 1))
done < <(grep $'\t' <<<"$report")
((checked == ${#libraries[@]})) || fail "the host reported $checked of ${#libraries[@]} libraries"
echo "--- $checked hostile libraries: the Linux thumbnailer's verdict on each"

# --- streams that are not files ---
wine_run "$host" streams "$(windows "$work/Клипарт/Дом.kqlib")" | tr -d '\r' || fail "streams"

((failures == 0)) && echo "thumbnails: drawn as on Linux, hostile libraries refused, the host unharmed"
((failures == 0))

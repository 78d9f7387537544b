#!/usr/bin/env bash
# wide_paths.sh RUNNER SESSION PREFIX KELVARA_EXE KELVARA_DLL CONSOLE_CAPTURE NATIVE_KELVARA WORK_DIR SAMPLES_DIR
#
# kelvara.exe with names that the ANSI code page (1252 here) cannot hold, in the library's path,
# the output's and the program's own folder (an upper-case .WMF being a .wmf, as Windows has
# it): each run opens the file named, byte for byte the Linux kelvara's output, or says clearly
# why not; never another file, not even the one that the code page's best fit makes of the name
# when that one exists. Messages are UTF-8 when redirected and the same characters on a console.
# KELVARA_DLL is - for the 64-bit kelvara.exe, which links the filter.
set -euo pipefail

runner=$(realpath "$1") session=$2 prefix=$3 exe=$4 dll=$5 capture=$6 native=$7 work=$8 samples=$9
for tool in "$exe" "$capture" "$native"; do
    [[ -f $tool ]] || { echo "wide_paths: $tool is missing" >&2; exit 1; }
done
# The code page follows the locale Wine is started in.
export LC_ALL=C.UTF-8 LANG=en_US.UTF-8

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
windows() { local p=${1//\//\\}; echo "Z:$p"; }

# The program in a folder whose name 1252 cannot hold.
programs="$work/Программы/Kelvara 日本"
mkdir -p "$programs"
cp "$exe" "$programs/"
if [[ $dll != - ]]; then
    [[ -f $dll ]] || { echo "wide_paths: $dll is missing" >&2; exit 1; }
    cp "$dll" "$programs/"
    # The DLL's block holds 259 bytes of path: a longer one, even in its short form, is refused.
    too_long="the filter cannot be given this path: it is longer than 259 bytes, even in its short form"
else
    # The linked filter opens the path as it is, within the block's 259 bytes.
    too_long="cannot open file (5311)"
fi
kelvara="$programs/$(basename "$exe")"

# The libraries, and the Linux kelvara's output for them.
mkdir -p "$work/Клипарт 日本" "$work/Łódź" "$work/ref" "$work/日本語"
cp "$samples/demo.kqlib" "$work/Клипарт 日本/Łódź ąę.kqlib"
cp "$samples/demo-tall.kqlib" "$work/Łódź/Łódź ąę.kqlib"
cp "$samples/demo-wide.kqlib" "$work/Łódź/Lódz ae.kqlib"   # what 1252's best fit makes of the name
cp "$samples/demo-wide.kqlib" "$work/Łódź/Zólw.kqlib"      # ... and of Żółw.kqlib, which is not there
cp "$samples/demo.kqlib" "$work/日本語/クリップ.kqlib"
"$native" import "$samples/demo.kqlib" --index 1 -o "$work/ref/demo-1.svg"
"$native" import "$samples/demo-tall.kqlib" -o "$work/ref/tall-0.wmf"
"$native" import "$samples/demo.kqlib" --name Sun -o "$work/ref/demo-sun.wmf"
"$native" sheet "$samples/demo.kqlib" -o "$work/ref/sheet.svg"
# A path whose short form still passes the block's 259 bytes.
deep="$work/deep"
for _ in $(seq 24); do deep+="/Каталог"; done
mkdir -p "$deep"
cp "$samples/demo.kqlib" "$deep/Дом.kqlib"

# Each case: the folder it runs in, the arguments (|-separated), the exit status, the output it
# must write and the file it must equal (- for none), and the stderr it must print (- for any). @ stands for the work folder as Windows names it.
W=$(windows "$work")
cases=(
    "Клипарт 日本|import|Łódź ąę.kqlib|--index|1|-o|Дом.svg|0|Клипарт 日本/Дом.svg|ref/demo-1.svg|-"
    ".|import|@\\Клипарт 日本\\Łódź ąę.kqlib|--index|1|-o|@\\日本語\\家.svg|0|日本語/家.svg|ref/demo-1.svg|-"
    "Łódź|import|Łódź ąę.kqlib|-o|Łódź.wmf|0|Łódź/Łódź.wmf|ref/tall-0.wmf|-"
    "Łódź|import|Żółw.kqlib|-o|Żółw.wmf|1|Łódź/Żółw.wmf|-|kelvara: Żółw.kqlib: cannot open file (5311)"
    "日本語|import|クリップ.kqlib|--name|Sun|-o|太陽.wmf|0|日本語/太陽.wmf|ref/demo-sun.wmf|-"
    "日本語|sheet|クリップ.kqlib|-o|一覧.SVG|0|日本語/一覧.SVG|ref/sheet.svg|-"
    "Клипарт 日本|import|Łódź ąę.kqlib|-o|Нет\\Дом.svg|1|Клипарт 日本/Нет/Дом.svg|-|kelvara: Нет\\Дом.svg: No such file or directory"
    "deep|import|$(windows "$deep")\\Дом.kqlib|-o|Дом.svg|1|deep/Дом.svg|-|kelvara: $(windows "$deep")\\Дом.kqlib: $too_long"
    ".|import|a.kqlib|-o|a.pdf|2|a.pdf|-|kelvara: a.pdf: PDF is written by kelvara on Linux only"
    ".|import|a.kqlib|-o|a.txt|2|a.txt|-|kelvara: a.txt: OUT must end in .wmf, .svg or .png, or give --format"
    "Łódź|import|Łódź ąę.kqlib|-o|WYNIK Ą.WMF|0|Łódź/WYNIK Ą.WMF|ref/tall-0.wmf|-"
)

failures=0
for c in "${cases[@]}"; do
    IFS='|' read -r -a f <<<"${c//@/$W}"
    n=${#f[@]}
    dir=${f[0]} args=("${f[@]:1:n-5}") rc_expected=${f[n-4]} out=${f[n-3]} ref=${f[n-2]} err_expected=${f[n-1]}
    [[ $dir == deep ]] && dir=$deep || dir=$work/$dir
    rc=0
    (cd "$dir" && bash "$runner" run "$session" "$prefix" "$kelvara" "${args[@]}" >"$work/stdout" 2>"$work/stderr") || rc=$?
    err=$(tr -d '\r' <"$work/stderr")
    problems=()
    ((rc == rc_expected)) || problems+=("exit status $rc, not $rc_expected")
    [[ $err_expected == - || $err == "$err_expected" ]] || problems+=("stderr '$err', not '$err_expected'")
    if [[ $ref == - ]]; then
        [[ ! -e $work/$out ]] || problems+=("$out written")
    elif ! cmp -s "$work/$out" "$work/$ref"; then
        problems+=("$out is not the Linux kelvara's $ref")
    fi
    # Nothing but the output, if any, is left in the folder the output goes to.
    outdir=$(dirname "$work/$out")
    if [[ -d $outdir ]] && leftover=$(find "$outdir" -maxdepth 1 -name '.kelvara-*' | head -1) && [[ -n $leftover ]]; then
        problems+=("a temporary file is left: $leftover")
    fi
    if ((${#problems[@]})); then
        failures=$((failures + 1))
        echo "FAIL kelvara ${args[*]} (in ${dir#"$work"/})"
        printf '  %s\n' "${problems[@]}"
    else
        echo "ok   kelvara ${args[*]}: exit $rc"
    fi
done

# A console shows the message's characters, not the bytes of UTF-8 read in its code page.
rc=0
(cd "$work/Łódź" && bash "$runner" run "$session" "$prefix" "$capture" console.txt "$kelvara" import Żółw.kqlib -o x.wmf) || rc=$?
shown=$(cat "$work/Łódź/console.txt" 2>/dev/null || true)
if [[ $rc != 1 || $shown != "kelvara: Żółw.kqlib: cannot open file (5311)" ]]; then
    failures=$((failures + 1))
    echo "FAIL console: exit $rc, shown '$shown'"
else
    echo "ok   console: $shown"
fi

# --help, and the verb's, is no error, and offers only the formats this kelvara writes.
rc=0
help=$(cd "$work" && bash "$runner" run "$session" "$prefix" "$kelvara" --help 2>&1) || rc=$?
import_help=$(cd "$work" && bash "$runner" run "$session" "$prefix" "$kelvara" import --help 2>&1) || rc=$?
if [[ $rc != 0 || $help != *"--format wmf|svg|png]"* || $help == *pdf* || $import_help != *"--format wmf|svg|png]"* ||
    $import_help == *pdf* ]]; then
    failures=$((failures + 1))
    echo "FAIL --help: exit $rc: $help"
else
    echo "ok   --help"
fi

((failures == 0)) && echo "wide_paths: every run opened the file named or said why"
((failures == 0))

#!/usr/bin/env bash
# compare_convert.sh RUNNER SESSION PREFIX KELVARA_EXE NATIVE_KELVARA WORK_DIR SAMPLES_DIR
#
# kelvara.exe's convert against the Linux kelvara's on the bundled samples, in a tree whose
# folders and libraries are named in Cyrillic and Japanese: an archive and a single library,
# with several jobs, then again with --update; every file (WMF, SVG, manifest.json, index.html)
# byte for byte the same, and the same exit status and summary.
set -euo pipefail

runner=$(realpath "$1") session=$2 prefix=$3 exe=$(realpath "$4") native=$(realpath "$5") work=$6 samples=$7
export LC_ALL=C.UTF-8 LANG=en_US.UTF-8
rm -rf "$work"
mkdir -p "$work/linux/cd/Клипарт/日本語"
work=$(realpath "$work")
cp "$samples/demo.kqlib" "$work/linux/cd/Клипарт/Дом.kqlib"
cp "$samples/demo-tall.kqlib" "$work/linux/cd/Клипарт/日本語/クリップ.kqlib"
cp "$samples/demo-wide.kqlib" "$work/linux/cd/wide.kqlib"
printf 'not a library\n' >"$work/linux/cd/Клипарт/readme.txt"
# Each side converts its own copy of the tree, into out/ beside it, so that the messages match.
cp -a "$work/linux" "$work/windows"

failures=0
# run SIDE ARGS...: kelvara (or kelvara.exe) in the side's folder; its status and stderr kept.
run() {
    local side=$1
    shift
    local rc=0
    if [[ $side == linux ]]; then
        (cd "$work/$side" && "$native" "$@") 2>"$work/$side.err" || rc=$?
    else
        (cd "$work/$side" && bash "$runner" run "$session" "$prefix" "$exe" "$@") 2>"$work/$side.raw" || rc=$?
        grep -v '^run-under-wine: ' "$work/$side.raw" | tr -d '\r' >"$work/$side.err" || true
    fi
    echo "$rc" >"$work/$side.rc"
}
compare() {  # compare WHAT: the two sides' output folders, statuses and messages
    local what=$1 problems=()
    cmp -s "$work/linux.rc" "$work/windows.rc" || problems+=("exit status $(cat "$work/linux.rc") and $(cat "$work/windows.rc")")
    cmp -s "$work/linux.err" "$work/windows.err" || problems+=("stderr '$(cat "$work/linux.err")' and '$(cat "$work/windows.err")'")
    diff -r "$work/linux/out" "$work/windows/out" >"$work/diff.txt" || problems+=("files: $(head -c 300 "$work/diff.txt")")
    if ((${#problems[@]})); then
        failures=$((failures + 1))
        echo "DIFFERENT $what"
        printf '  %s\n' "${problems[@]}"
    else
        echo "same      $what: $(find "$work/linux/out" -type f | wc -l) files, exit $(cat "$work/linux.rc")"
    fi
}

for side in linux windows; do run $side convert cd -o out --jobs 3; done
compare "convert cd (an archive)"
for side in linux windows; do run $side convert cd -o out --jobs 3 --update --format svg; done
compare "convert cd --update --format svg"
rm -rf "$work/linux/out" "$work/windows/out"
for side in linux windows; do run $side convert "cd/Клипарт/Дом.kqlib" -o out --format wmf,svg; done
compare "convert cd/Клипарт/Дом.kqlib (one library)"

((failures == 0)) && echo "compare_convert: kelvara.exe converts as the Linux kelvara does"
((failures == 0))

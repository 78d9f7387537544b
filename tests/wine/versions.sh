#!/usr/bin/env bash
# versions.sh RUNNER SESSION PREFIX VERSION_INFO VERSION KELVARA_EXE FILE...
#
# Every binary we ship carries the one version in its version resource, as Windows reads it
# (the numbers and the texts), under its own file name; kelvara.exe --version says the same,
# and kelvara.exe has an icon for the files associated with it.
set -euo pipefail
runner=$(realpath "$1") session=$2 prefix=$3 reader=$4 version=$5 exe=$6
shift 6

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

IFS=. read -r major minor patch <<<"$version"
for file in "$exe" "$@"; do
    line=$(bash "$runner" run "$session" "$prefix" "$reader" "$file" | tr -d '\r') || true
    echo "$line"
    name=$(basename "$file")
    expected="fixed=$major.$minor.$patch.0 FileVersion=$version ProductVersion=$version OriginalFilename=$name"
    [[ $line == *" $expected "* ]] || fail "$name: not '$expected'"
    if [[ $file == "$exe" && $line != *" icons="[1-9]* ]]; then
        fail "$name has no icon"
    fi
done
said=$(bash "$runner" run "$session" "$prefix" "$exe" --version | tr -d '\r')
[[ $said == "kelvara $version" ]] || fail "kelvara.exe --version says '$said'"

((failures == 0)) && echo "versions: every binary is version $version"
((failures == 0))

#!/usr/bin/env bash
# make uninstall after install.sh and the tests on its prefix: nothing of ours is left, and the
# file-type database no longer knows our type.
set -euo pipefail
source=$1 scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/environment.sh" "$scratch"
cd "$scratch"
[[ -s manifest.txt ]] || fail "install.sh left no manifest"
cp manifest.txt installed.txt
cmake -DMANIFEST="$scratch/manifest.txt" -P "$source/desktop/uninstall.cmake" >/dev/null
while read -r f; do [[ ! -e $f ]] || fail "uninstall left $f"; done <installed.txt
# What remains is the database that update-mime-database keeps for the prefix, without us.
left=$(find "$prefix" -type f ! -path "$prefix/share/mime/*")
[[ -z $left ]] || fail "uninstall left: $left"
! grep -rq kelvara "$prefix/share/mime" || fail "the mime database still knows our type"
[[ $(gio info -a standard::content-type tall-no-extension) != *x-kelvara-library* ]] || fail "gio still names our type"

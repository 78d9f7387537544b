#!/usr/bin/env bash
# make uninstall after install.sh and the tests on its prefix: nothing of ours is left, not even
# the folders and the file-type database that the install made, and run again it has nothing to
# remove. Then the same tree, moved elsewhere, installs into a prefix whose databases were there
# before: the install brings them up to date with our type and entry, the uninstall takes both
# out again, and the prefix is as it was, byte for byte.
set -euo pipefail
source=$1 scratch=$2 viewer=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/environment.sh" "$scratch"
cd "$scratch"
tree=$(echo "$tree_parent"/kelvara-*)
[[ -s $tree/build/release/install_manifest.txt ]] || fail "install.sh left no manifest"
cp "$tree/build/release/install_manifest.txt" installed.txt
make -C "$tree" uninstall >uninstall.txt 2>&1 || fail "make uninstall: $(cat uninstall.txt)"
while read -r f; do [[ ! -e $f ]] || fail "uninstall left $f"; done <installed.txt
[[ ! -e $prefix ]] || fail "uninstall left: $(find "$prefix")"
[[ $(without_package gio info -a standard::content-type tall-no-extension) != *x-kelvara-library* ]] || fail "gio still names our type"
again=$(make -s -C "$tree" uninstall 2>&1) || fail "a second uninstall failed: $again"
grep -q "Nothing to remove" <<<"$again" || fail "a second uninstall said: $again"

# ---- the tree moved, into a prefix with a file type and an application of another's ----
moved="$scratch/moved tree"
rm -rf "$moved" && mv "$tree_parent" "$moved"
tree=$(echo "$moved"/kelvara-*)
other=$scratch/other-prefix
rm -rf "$other" && mkdir -p "$other/bin" "$other/share/mime/packages" "$other/share/applications"
cat >"$other/share/mime/packages/other.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-other-thing"><comment>Other thing</comment><glob pattern="*.otherthing"/></mime-type>
</mime-info>
XML
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=true %%f\nMimeType=application/x-other-thing;\n' \
    >"$other/share/applications/other.desktop"
update-mime-database "$other/share/mime" 2>/dev/null
update-desktop-database "$other/share/applications"
snapshot() { (cd "$other" && find . -type d | sort && find . -type f -exec sha256sum {} + | sort -k2); }
snapshot >before.txt
make -C "$tree" install PREFIX="$other" VIEWER_PAGE="$viewer" JOBS=4 >make-install-moved.txt 2>&1 ||
    fail "make install in the moved tree: $(tail -20 make-install-moved.txt)"
[[ $("$other/bin/kelvara" --version) == kelvara* ]] || fail "the moved tree's install does not run"
export XDG_DATA_DIRS=$other/share:/usr/share
[[ $(gio info -a standard::content-type tall-no-extension) == *x-kelvara-library* ]] || fail "the database there before does not know our type"
grep -q '^application/x-kelvara-library=kelvara.desktop;' "$other/share/applications/mimeinfo.cache" ||
    fail "the applications' cache does not know our entry: $(cat "$other/share/applications/mimeinfo.cache")"
make -C "$tree" uninstall >uninstall-moved.txt 2>&1 || fail "make uninstall: $(cat uninstall-moved.txt)"
snapshot >after.txt
diff before.txt after.txt || fail "the prefix is not as it was before the install"
echo "some text" >thing.otherthing
[[ $(gio info -a standard::content-type thing.otherthing) == *x-other-thing* ]] || fail "the other type is lost"

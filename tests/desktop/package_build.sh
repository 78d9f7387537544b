#!/usr/bin/env bash
# The Debian package as `make deb` builds it (scripts/deb: dpkg-buildpackage from the source
# archive), twice, in two folders of different paths: the same source gives the same bytes.
# Its files are those of the install, in Debian's places; lintian finds no error and no warning.
# package.sh installs the first one.
set -euo pipefail
source=$1 scratch=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$scratch" && mkdir -p "$scratch"
cd "$scratch"
version=$("$source/scripts/version")
deb=kelvara_${version}-1_amd64.deb
"$source/scripts/deb" "$scratch/one" 4 >one.txt 2>&1 || fail "scripts/deb: $(tail -30 one.txt)"
"$source/scripts/deb" "$scratch/elsewhere/two" 4 >two.txt 2>&1 || fail "scripts/deb: $(tail -30 two.txt)"
[[ -f one/$deb ]] || fail "no $deb: $(ls one)"
cmp "one/$deb" "elsewhere/two/$deb" ||
    { diff <(dpkg-deb -c "one/$deb") <(dpkg-deb -c "elsewhere/two/$deb") >&2; fail "two builds differ"; }

[[ $(dpkg-deb -f "one/$deb" Package Version Architecture) == $'Package: kelvara\nVersion: '"$version"$'-1\nArchitecture: amd64' ]] ||
    fail "control: $(dpkg-deb -f "one/$deb")"
# Built with only what the Linux tools need.
! dpkg-deb -f "one/$deb" Depends | grep -q -i -e wine -e mingw -e emscripten -e gtest || fail "Depends: $(dpkg-deb -f "one/$deb" Depends)"
! grep -q -i -e wine -e mingw -e emscripten -e gtest -e nodejs "one/kelvara-$version/debian/control" || fail "Build-Depends name the other builds' tools"
dpkg-deb -c "one/$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' >files.txt
expected=(
    /usr/bin/kelvara /usr/share/man/man1/kelvara.1.gz /usr/share/mime/packages/kelvara.xml /usr/share/file/magic/kelvara
    /usr/share/thumbnailers/kelvara.thumbnailer /usr/share/applications/kelvara.desktop
    /usr/share/inkscape/extensions/kelvara_input.inx /usr/share/inkscape/extensions/kelvara_input.py
    /usr/share/doc/kelvara/README.md.gz /usr/share/doc/kelvara/changelog.gz /usr/share/doc/kelvara/changelog.Debian.gz
    /usr/share/doc/kelvara/copyright /usr/share/lintian/overrides/kelvara
)
diff <(printf '%s\n' "${expected[@]}" | sort) <(sort files.txt) || fail "the package's files differ from the expected ones"
# The upstream changelog is ours, and the package's entry carries the version.
cmp <(dpkg-deb --fsys-tarfile "one/$deb" | tar -xO ./usr/share/doc/kelvara/changelog.gz | gzip -d) "$source/CHANGELOG.md" ||
    fail "changelog.gz is not CHANGELOG.md"

# lintian, everything shown (informational, pedantic and overridden tags too); errors and warnings fail.
lintian --info --display-info --pedantic --display-experimental --show-overrides "one/kelvara_${version}-1_amd64.changes" >lintian.txt 2>&1 || true
echo "lintian:"; cat lintian.txt
! grep -q '^[EW]: ' lintian.txt || fail "lintian: errors or warnings"
echo "the package's files:"; cat files.txt

#!/usr/bin/env bash
# The Debian packages as `make deb` builds them (scripts/deb: dpkg-buildpackage from the source
# archive, in build/deb), and again by scripts/deb in a folder of another path: the same source
# gives the same bytes. build/dist holds them and the archive, and SHA256SUMS their sums.
# The command's package holds the install's files in Debian's places, the C library's two theirs,
# the Python module's its own; lintian finds no error and no warning in any.
# package.sh installs the first build's.
set -euo pipefail
source=$1 scratch=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$scratch" && mkdir -p "$scratch"
cd "$scratch"
version=$("$source/scripts/version")
packages=(kelvara libkelvara1 libkelvara-dev python3-kelvara)
# The Python module is the same on every architecture.
deb_of() { if [[ $1 == python3-* ]]; then echo "${1}_${version}-1_all.deb"; else echo "${1}_${version}-1_amd64.deb"; fi; }
deb=kelvara_${version}-1_amd64.deb
make -C "$source" dist deb JOBS=4 >one.txt 2>&1 || fail "make dist deb: $(tail -n 30 one.txt)"
rm -rf one && mkdir -p "one/kelvara-$version/debian" && cp "$source/build/deb/kelvara-$version/debian/control" "one/kelvara-$version/debian/" &&
    cp "$source"/build/deb/*_"$version"-1_amd64.{deb,changes,buildinfo} "$source"/build/deb/*_"$version"-1_all.deb one/
(cd "$source/build/dist" && sha256sum -c SHA256SUMS) >sums.txt || fail "SHA256SUMS: $(cat sums.txt)"
for f in "kelvara-$version.tar.gz" $(for package in "${packages[@]}"; do deb_of "$package"; done); do
    grep -qx "$f: OK" sums.txt || fail "SHA256SUMS lacks $f: $(cat sums.txt)"
done
"$source/scripts/deb" "$scratch/elsewhere/two" 4 >two.txt 2>&1 || fail "scripts/deb: $(tail -n 30 two.txt)"
for package in "${packages[@]}"; do
    file=$(deb_of "$package")
    [[ -f one/$file ]] || fail "no $file: $(ls one)"
    cmp "one/$file" "elsewhere/two/$file" ||
        { diff <(dpkg-deb -c "one/$file") <(dpkg-deb -c "elsewhere/two/$file") >&2; fail "two builds of $file differ"; }
done

[[ $(dpkg-deb -f "one/$deb" Package Version Architecture) == $'Package: kelvara\nVersion: '"$version"$'-1\nArchitecture: amd64' ]] ||
    fail "control: $(dpkg-deb -f "one/$deb")"
# Built with only what the Linux tools need.
! grep -q -i -e wine -e mingw -e emscripten -e gtest -e nodejs "one/kelvara-$version/debian/control" || fail "Build-Depends name the other builds' tools"
# Each package's files: the command's are those of the install, in Debian's places.
lib=/usr/lib/x86_64-linux-gnu
declare -A expected=(
    [kelvara]="/usr/bin/kelvara /usr/share/man/man1/kelvara.1.gz /usr/share/mime/packages/kelvara.xml
        /usr/share/file/magic/kelvara /usr/share/thumbnailers/kelvara.thumbnailer /usr/share/applications/kelvara.desktop
        /usr/share/inkscape/extensions/kelvara_input.inx /usr/share/inkscape/extensions/kelvara_input.py
        /usr/share/bash-completion/completions/kelvara /usr/share/zsh/vendor-completions/_kelvara
        /usr/share/fish/vendor_completions.d/kelvara.fish /usr/share/doc/kelvara/README.md.gz"
    [libkelvara1]="$lib/libkelvara.so.1 $lib/libkelvara.so.$version"
    [libkelvara-dev]="/usr/include/kelvara.h $lib/libkelvara.so $lib/libkelvara.a $lib/pkgconfig/kelvara.pc
        $lib/cmake/Kelvara/KelvaraConfig.cmake $lib/cmake/Kelvara/KelvaraConfigVersion.cmake"
    [python3-kelvara]="$(printf '/usr/lib/python3/dist-packages/kelvara/%s ' __init__.py __main__.py _native.py py.typed)"
)
for package in "${packages[@]}"; do
    dpkg-deb -c "one/$(deb_of "$package")" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' >"$package.txt"
    diff <(printf '%s\n' ${expected[$package]} /usr/share/doc/$package/{changelog.gz,changelog.Debian.gz,copyright} \
               /usr/share/lintian/overrides/$package | sort) <(sort "$package.txt") ||
        fail "the files of $package differ from the expected ones"
done
# The upstream changelog is ours.
cmp <(dpkg-deb --fsys-tarfile "one/$deb" | tar -xO ./usr/share/doc/kelvara/changelog.gz | gzip -d) "$source/CHANGELOG.md" ||
    fail "changelog.gz is not CHANGELOG.md"

# lintian, everything shown (informational, pedantic and overridden tags too); errors and warnings fail.
lintian --info --display-info --pedantic --display-experimental --show-overrides "one/kelvara_${version}-1_amd64.changes" >lintian.txt 2>&1 || true
echo "lintian:"; cat lintian.txt
! grep -q '^[EW]: ' lintian.txt || fail "lintian: errors or warnings"
for package in "${packages[@]}"; do echo "$package:"; cat "$package.txt"; done

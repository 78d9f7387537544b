#!/usr/bin/env bash
# The Debian packages installed as a user installs them, with apt-get into the machine's own /usr
# (whatever an earlier run left is purged first, and this run's install is purged on any exit):
# kelvara runs from /usr/bin, in a fresh home the desktop knows the file type and our entry,
# Inkscape opens a library through the extension that Debian's Inkscape finds by itself, the
# thumbnailer draws, and pkg-config finds the C library; then apt-get purge leaves no file of the
# packages' lists, and the desktop forgets the type.
set -euo pipefail
source=$1 testlib=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
version=$("$source/scripts/version")
packages=(kelvara libkelvara1 libkelvara-dev python3-kelvara)
debs=()
for package in "${packages[@]}"; do
    arch=amd64 && [[ $package == python3-* ]] && arch=all
    debs+=("$scratch/one/${package}_${version}-1_$arch.deb")
    [[ -f ${debs[-1]} ]] || fail "package_build.sh made no ${debs[-1]}"
done
work=$scratch/installed && rm -rf "$work" && mkdir -p "$work" && cd "$work"
export DEBIAN_FRONTEND=noninteractive
apt() { apt-get -o DPkg::Lock::Timeout=600 -q -y "$@" >>apt.txt 2>&1 || { cat apt.txt >&2; fail "apt-get $*"; }; }
purge() {
    local present=()
    for package in "${packages[@]}"; do
        if dpkg-query -W "$package" >/dev/null 2>&1; then present+=("$package"); fi
    done
    if ((${#present[@]})); then apt purge "${present[@]}"; fi
}
# The machine's /usr is ours until the packages are purged again (environment.sh's lock).
exec 9>/run/lock/kelvara-usr.lock
flock -x 9
purge
trap purge EXIT
apt install "${debs[@]}"
dpkg -L "${packages[@]}" >list.txt

# A fresh home on the machine's own data folders: nothing of the user's points at us.
export HOME=$work/home XDG_RUNTIME_DIR=$work/home/runtime TMPDIR=$work/home/tmp
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_DIRS XDG_CONFIG_DIRS
export GIO_USE_VFS=local GIO_USE_VOLUME_MONITOR=unix DBUS_SESSION_BUS_ADDRESS=disabled: XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$XDG_RUNTIME_DIR" "$TMPDIR" && chmod 700 "$XDG_RUNTIME_DIR"

[[ $(command -v kelvara) == /usr/bin/kelvara ]] || fail "kelvara is $(command -v kelvara)"
[[ $(kelvara --version) == "kelvara $version" ]] || fail "--version: $(kelvara --version)"
"$testlib" kind four.kqlib KQA "Four" 4
"$testlib" kind no-extension KQB "One" 1
kelvara list four.kqlib | grep -q 'Graphic 3' || fail "kelvara list: $(kelvara list four.kqlib)"
[[ $(man -w kelvara) == /usr/share/man/man1/kelvara.1.gz ]] || fail "man -w: $(man -w kelvara)"
zcat /usr/share/man/man1/kelvara.1.gz | head -1 | grep -qF "\"kelvara $version\"" || fail "the man page's version"

[[ $(pkg-config --modversion kelvara) == "$version" && $(pkg-config --libs kelvara) == *-lkelvara* ]] ||
    fail "pkg-config: $(pkg-config --modversion --libs kelvara 2>&1)"

# Debian's python3 finds the module, and the module the shared library, by themselves.
/usr/bin/python3 -c 'import kelvara, sys; library = kelvara.open("four.kqlib"); sys.exit(not (len(library) == 4 and
    library[3].name == "Graphic 3" and library[0].png().startswith(b"\x89PNG") and kelvara.__version__ == sys.argv[1]))' \
    "$version" || fail "python3 -c 'import kelvara' on four.kqlib"
/usr/bin/python3 -m kelvara list four.kqlib | grep -q 'Graphic 3' || fail "python3 -m kelvara list: $(/usr/bin/python3 -m kelvara list four.kqlib 2>&1)"

ours=application/x-kelvara-library
for f in four.kqlib no-extension; do
    [[ $(xdg-mime query filetype "$f") == "$ours" ]] || fail "xdg-mime: $f is $(xdg-mime query filetype "$f")"
done
[[ $(xdg-mime query default "$ours") == kelvara.desktop ]] || fail "default application: $(xdg-mime query default "$ours")"
[[ $(file -b -m /usr/share/file/magic/kelvara:/usr/share/misc/magic four.kqlib) == 'Kelvara graphics library, square, 4 graphics "Four"' ]] ||
    fail "file: $(file -b -m /usr/share/file/magic/kelvara:/usr/share/misc/magic four.kqlib)"

# A double-click: GLib runs the entry's Exec, whose sheet goes to the desktop's program for SVG
# (xdg-open, here one that notes what it was given).
mkdir -p fake-bin && printf '#!/bin/sh\necho "$1" >"%s/opened.txt"\n' "$work" >fake-bin/xdg-open && chmod +x fake-bin/xdg-open
PATH=$work/fake-bin:$PATH gio launch /usr/share/applications/kelvara.desktop "$work/four.kqlib"
for _ in $(seq 50); do [[ -s opened.txt ]] && break; sleep 0.2; done
[[ -s opened.txt ]] && grep -q 'inkscape:label="Graphic 3"' "$(cat opened.txt)" || fail "the desktop entry's sheet: $(cat opened.txt 2>&1)"

# The thumbnailer's Exec as a file manager runs it.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/thumbnailers/kelvara.thumbnailer)
exec_line=${exec_line//%i/four.kqlib} && exec_line=${exec_line//%o/thumbnail.png} && exec_line=${exec_line//%s/128}
$exec_line || fail "the thumbnailer: $exec_line"
[[ $(identify -format '%w %h' thumbnail.png) == "128 128" ]] || fail "thumbnail: $(identify thumbnail.png)"

[[ ! -e $HOME/.config/inkscape/extensions ]] || fail "the home has an extension folder"
timeout 120 inkscape --export-type=png --export-background=white --export-background-opacity=1 four.kqlib </dev/null 2>inkscape.txt ||
    { cat inkscape.txt >&2; fail "inkscape failed on four.kqlib"; }
python3 "$here/image_pixels.py" four.png 4

trap - EXIT
purge
left=()
while read -r path; do
    [[ $path == /. ]] && continue
    if [[ -L $path || -f $path ]]; then left+=("$path")
    elif [[ -d $path ]] && ! dpkg -S "$path" >/dev/null 2>&1; then left+=("$path/"); fi
done <list.txt
((${#left[@]} == 0)) || fail "purge left: ${left[*]}"
[[ $(xdg-mime query filetype no-extension) != "$ours" ]] || fail "the desktop still knows the type after the purge"
[[ $(xdg-mime query default "$ours") != kelvara.desktop ]] || fail "the desktop still has our entry after the purge"
echo "installed, used and purged: $(grep -c '' list.txt) paths"

#!/usr/bin/env bash
# The install as a user meets it, from the source archive (make dist) unpacked into a folder of
# its own: the three plain CMake commands build the Linux tools alone and install them staged
# (DESTDIR), as a package does; `make install` puts them into a prefix. Then the man page, the
# file type named by xdg-mime and gio, the desktop entry, file(1) with our magic, and the entries
# that the thumbnailer and Inkscape tests use (they run against this install; uninstall.sh ends
# it, and installs again from the tree moved elsewhere). VIEWER_HTML is the web build's viewer
# page, which `make install` is given (the plain build is not: its desktop entry shows the sheet).
set -euo pipefail
source=$1 testlib=$2 scratch=$3 viewer=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch"
source "$here/environment.sh" "$scratch"
cd "$scratch"
export CMAKE_BUILD_PARALLEL_LEVEL=4

# ---- the source archive: the tracked files, and no more ----
version=$("$source/scripts/version")
archive=$("$source/scripts/dist" "$scratch/dist")
[[ $archive == "$scratch/dist/kelvara-$version.tar.gz" ]] || fail "dist wrote $archive"
diff <(tar -tzf "$archive" | grep -v '/$' | sed "s|^kelvara-$version/||" | sort) <(git -C "$source" ls-files | sort) ||
    fail "the archive's files are not the tracked ones"
mkdir -p "$tree_parent" && tar -xzf "$archive" -C "$tree_parent"
tree=$tree_parent/kelvara-$version

# ---- the three plain commands: the Linux tools alone, staged for a package ----
(cd "$tree" && cmake -B build -DCMAKE_BUILD_TYPE=Release >configure.txt && cmake --build build >build.txt &&
    DESTDIR=$scratch/stage cmake --install build --prefix /usr >install.txt) ||
    fail "the plain build: $(tail -n 20 "$tree"/*.txt)"
for target in kelvara_tests kelvara-testlib kelvara-mksample kelvara_bench kelvara-failing; do
    [[ ! -e $tree/build/$target ]] || fail "the plain build built $target"
done
! grep -q -e '^GTest_DIR' -e '^benchmark_DIR' "$tree/build/CMakeCache.txt" || fail "the plain build looked for the tests' libraries"
installed=(
    bin/kelvara share/man/man1/kelvara.1 share/mime/packages/kelvara.xml share/file/magic/kelvara
    share/thumbnailers/kelvara.thumbnailer share/applications/kelvara.desktop
    share/inkscape/extensions/kelvara_input.inx share/inkscape/extensions/kelvara_input.py
    share/bash-completion/completions/kelvara share/zsh/vendor-completions/_kelvara
    share/fish/vendor_completions.d/kelvara.fish
    "lib/libkelvara.so.$version" include/kelvara.h lib/libkelvara.a lib/pkgconfig/kelvara.pc
    lib/cmake/Kelvara/KelvaraConfig.cmake lib/cmake/Kelvara/KelvaraConfigVersion.cmake
)
for f in "${installed[@]}"; do [[ -f stage/usr/$f ]] || fail "staged install lacks $f"; done
links=(lib/libkelvara.so.1 lib/libkelvara.so)
[[ -x stage/usr/bin/kelvara && -x stage/usr/share/inkscape/extensions/kelvara_input.py ]] || fail "not executable"
[[ $(stage/usr/bin/kelvara --version) == "kelvara $version" ]] || fail "--version: $(stage/usr/bin/kelvara --version)"
"$testlib" kind "plain.kqlib" KQA "Plain" 1
! stage/usr/bin/kelvara view plain.kqlib 2>view.txt && grep -q "the viewer page is not installed" view.txt ||
    fail "kelvara view without its page: $(cat view.txt)"
grep -qx 'Exec=/usr/bin/kelvara thumbnail %i %o --size %s' stage/usr/share/thumbnailers/kelvara.thumbnailer ||
    fail "the thumbnailer does not name the final path: $(cat stage/usr/share/thumbnailers/kelvara.thumbnailer)"
grep -qF '\\"/usr/bin/kelvara\\" sheet \\"\\$1\\"' stage/usr/share/applications/kelvara.desktop ||
    fail "the desktop entry does not name the final path: $(cat stage/usr/share/applications/kelvara.desktop)"
grep -q '^KELVARA = "/usr/bin/kelvara"$' stage/usr/share/inkscape/extensions/kelvara_input.py || fail "Inkscape program's path"
[[ ! -e stage/usr/share/mime/mime.cache ]] || fail "a staged install made a mime database"
[[ $(grep -c '' "$tree/build/install_manifest.txt") == $((${#installed[@]} + ${#links[@]})) ]] || fail "manifest: $(cat "$tree/build/install_manifest.txt")"
DESTDIR=$scratch/stage cmake --build "$tree/build" --target uninstall >/dev/null
[[ -z $(find stage -mindepth 1) ]] || fail "the staged uninstall left: $(find stage -mindepth 1)"

# ---- make install into a prefix: the database made, the entries valid, the man page clean and complete ----
make -C "$tree" install PREFIX="$prefix" VIEWER_PAGE="$viewer" JOBS=4 >make-install.txt 2>&1 || fail "make install: $(tail -20 make-install.txt)"
cmp -s "$viewer" "$prefix/share/kelvara/viewer.html" || fail "make install did not install the viewer page"
! make -C "$tree" -n install PREFIX="$prefix" | grep -q scripts/setup || fail "make install runs the set-up"
for f in "${installed[@]}"; do [[ -f $prefix/$f ]] || fail "install lacks $f"; done
[[ -f $prefix/share/mime/mime.cache ]] || fail "install into a prefix did not update its mime database"
grep -qx "Exec=$prefix/bin/kelvara thumbnail %i %o --size %s" "$prefix/share/thumbnailers/kelvara.thumbnailer" ||
    fail "thumbnailer Exec: $(cat "$prefix/share/thumbnailers/kelvara.thumbnailer")"
desktop-file-validate "$prefix/share/applications/kelvara.desktop" || fail "desktop-file-validate"
# A double-click as the desktop makes it (GLib expands the entry's Exec): `kelvara view` writes
# the page with the library inside into a new private folder under XDG_RUNTIME_DIR and hands it
# to xdg-open (here one that notes it).
"$testlib" kind "double click $(printf 'caf\xc3\xa9').kqlib" KQA "Three" 3
mkdir -p fake-bin && printf '#!/bin/sh\necho "$#:$1" >"%s/opened.txt"\n' "$scratch" >fake-bin/xdg-open && chmod +x fake-bin/xdg-open
grep -qx "Exec=\"$prefix/bin/kelvara\" view %f" "$prefix/share/applications/kelvara.desktop" ||
    fail "desktop entry Exec: $(grep ^Exec "$prefix/share/applications/kelvara.desktop")"
PATH=$scratch/fake-bin:$PATH gio launch "$prefix/share/applications/kelvara.desktop" "$scratch/double click $(printf 'caf\xc3\xa9').kqlib"
for _ in $(seq 50); do [[ -s opened.txt ]] && break; sleep 0.2; done
[[ -s opened.txt ]] || fail "the desktop entry opened nothing"
page=$(sed 's/^1://' opened.txt)
[[ $page == "$XDG_RUNTIME_DIR"/kelvara-view-*/"double click $(printf 'caf\xc3\xa9').html" &&
    $(stat -c %a "$(dirname "$page")") == 700 ]] || fail "the page is not in a private folder of its own: $(cat opened.txt)"
python3 - "$page" "$scratch/double click $(printf 'caf\xc3\xa9').kqlib" <<'PY' || fail "the page does not hold the library"
import base64, re, sys
page, library = (open(path, "rb").read() for path in sys.argv[1:])
block = re.search(rb'id="embedded-library" data-name="([^"]*)" data-codepage="1252">([^<]*)</script>', page)
assert block and block.group(1).decode() == sys.argv[2].rsplit("/", 1)[1], block and block.group(1)
assert base64.b64decode(block.group(2)) == library
PY
# The shells find the completions where they were installed: bash-completion's loader beside
# the command and under XDG_DATA_DIRS, fish under XDG_DATA_DIRS for a command on the PATH, zsh on
# an fpath with its folder.
[[ $(bash --norc -c 'source /usr/share/bash-completion/bash_completion && __load_completion "$1" && complete -p kelvara' \
    _ "$prefix/bin/kelvara") == "complete -F _kelvara kelvara" ]] || fail "bash does not load the installed completion"
[[ $(PATH=$prefix/bin:$PATH fish -c 'complete -C "kelvara thumb"' | cut -f1) == thumbnail ]] || fail "fish does not find the installed completion"
zsh -f -c "fpath=($prefix/share/zsh/vendor-completions \$fpath); autoload -Uz compinit && compinit -u -D &&
    [[ \${_comps[kelvara]} == _kelvara ]]" || fail "zsh does not find the installed completion"
lint=$(groff -man -ww -z "$prefix/share/man/man1/kelvara.1" 2>&1)
[[ -z $lint ]] || fail "groff -man -ww: $lint"
# Every verb the command offers has its section, and every option of its usage is explained.
"$prefix/bin/kelvara" --help | sed -n 's/^  kelvara \([a-z]*\) \(.*\)/\1 \2/p' >verbs.txt
[[ -s verbs.txt ]] || fail "no verbs in kelvara --help"
while read -r verb usage; do
    # The verb's section: from its .SS line to the next heading.
    awk -v verb="$verb" '/^\.S[HS] / { inside = index($0, ".SS \"" verb " ") == 1 } inside' \
        "$prefix/share/man/man1/kelvara.1" >section.txt
    [[ -s section.txt ]] || fail "the man page has no section for $verb"
    for option in $(grep -o -- '--[a-z]*' <<<"$usage"); do
        grep -q -- "${option//-/\\\\-}" section.txt || fail "the man page's $verb section lacks $option"
    done
done <verbs.txt

# ---- files to recognise ----
"$testlib" kind square.kqlib KQA "Clip art" 3
"$testlib" kind tall-no-extension KQB "Tall ones" 1
"$testlib" kind wide.kqlib KQC "Wide ones" 12
"$testlib" kind odd-kind.kqlib KQZ "Odd" 2
"$testlib" kind negative.kqlib KQA "Claims -1" 0 -1
mkdir -p "dir with space" && cp square.kqlib "dir with space/caf$(printf '\xe9') lib"
echo "just text" >text.kqlib
echo "just text" >text
head -c 200 /dev/urandom >noise

type_of() {  # the type gio and xdg-mime give for a file, and that they agree on it
    local gio_type xdg_type
    gio_type=$(gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p')
    xdg_type=$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$1")
    [[ $gio_type == "$xdg_type" ]] || fail "$1: gio says $gio_type, xdg-mime $xdg_type"
    echo "$gio_type"
}
ours=application/x-kelvara-library
for f in square.kqlib tall-no-extension wide.kqlib odd-kind.kqlib "dir with space/caf$(printf '\xe9') lib"; do
    [[ $(type_of "$f") == "$ours" ]] || fail "$f is $(type_of "$f"), not $ours"
done
# A file that merely carries the extension is named by its glob: shared-mime-info's rule.
[[ $(type_of text.kqlib) == "$ours" ]] || fail "text.kqlib is not named by its glob"
for f in text noise; do
    [[ $(type_of "$f") != "$ours" ]] || fail "$f is not a library but is called one"
done
# Without our database the same library is nobody's: the type above is the install's doing.
[[ $(XDG_DATA_DIRS=/usr/share without_package gio info -a standard::content-type tall-no-extension) != *"$ours"* ]] ||
    fail "the machine knew our type without the install"
# A double-click opens a library with our entry, which only the install brought.
[[ $(xdg-mime query default "$ours") == kelvara.desktop ]] || fail "default application: $(xdg-mime query default "$ours")"
[[ $(XDG_DATA_DIRS=/usr/share without_package xdg-mime query default "$ours") != kelvara.desktop ]] || fail "the machine had our entry without the install"
gio info -a standard::content-type square.kqlib tall-no-extension | grep -e '^uri:' -e content-type >gio.txt

# ---- file(1) with the installed fragment ----
fragment=$prefix/share/file/magic/kelvara
# It compiles without a word from file (-C writes kelvara.mgc into the current folder).
mkdir -p compiled && lint=$(cd compiled && file -C -m "$fragment" 2>&1) && [[ -z $lint && -s compiled/kelvara.mgc ]] ||
    fail "file -C: $lint"
expect_file() {  # expect_file FILE TEXT: what file -m says of it with our fragment and the system's
    local said
    said=$(file -b -m "$fragment:/usr/share/misc/magic" "$1")
    [[ $said == "$2" ]] || fail "file $1: '$said', expected '$2'"
}
expect_file square.kqlib 'Kelvara graphics library, square, 3 graphics "Clip art"'
expect_file tall-no-extension 'Kelvara graphics library, tall, 1 graphic "Tall ones"'
expect_file wide.kqlib 'Kelvara graphics library, wide, 12 graphics "Wide ones"'
expect_file odd-kind.kqlib 'Kelvara graphics library, unknown kind "Odd"'
expect_file negative.kqlib 'Kelvara graphics library, square, no graphics "Claims -1"'
for f in text.kqlib noise; do
    [[ $(file -b -m "$fragment:/usr/share/misc/magic" "$f") != *Kelvara* ]] || fail "file calls $f ours"
    [[ $(file -b -m "$fragment:/usr/share/misc/magic" "$f") == $(file -b "$f") ]] || fail "our fragment changed file's word on $f"
done
[[ $(file -b --mime-type -m "$fragment" tall-no-extension) == "$ours" ]] || fail "file --mime-type"
# Where xdg-mime has no desktop to ask it asks file(1), which MAGIC points at our fragment.
[[ $(MAGIC="$fragment:/usr/share/misc/magic" xdg-mime query filetype tall-no-extension) == "$ours" ]] ||
    fail "xdg-mime without a desktop"
file -m "$fragment:/usr/share/misc/magic" square.kqlib tall-no-extension wide.kqlib text.kqlib >file.txt
cat gio.txt file.txt

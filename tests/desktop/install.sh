#!/usr/bin/env bash
# make install as a desktop meets it: a staged install (DESTDIR) and one into a prefix, the man
# page, the file type named by xdg-mime and gio, file(1) with our magic, and the entries that
# the thumbnailer and Inkscape tests use (they run against this install; uninstall.sh ends it).
set -euo pipefail
build=$1 source=$2 testlib=$3 scratch=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch"
source "$here/environment.sh" "$scratch"
cd "$scratch"

install_into() {  # install_into PREFIX MANIFEST: the install rules, as make install runs them
    cmake -DCMAKE_INSTALL_PREFIX="$1" -DSCRIPT="$build/desktop/cmake_install.cmake" -DMANIFEST="$2" \
        -P "$here/install_into.cmake" >/dev/null
}
uninstall() { cmake -DMANIFEST="$1" -P "$source/desktop/uninstall.cmake" >/dev/null; }
installed=(
    bin/kelvara share/man/man1/kelvara.1 share/mime/packages/kelvara.xml share/file/magic/kelvara
    share/thumbnailers/kelvara.thumbnailer
    share/inkscape/extensions/kelvara_input.inx share/inkscape/extensions/kelvara_input.py
    share/bash-completion/completions/kelvara share/zsh/vendor-completions/_kelvara
    share/fish/vendor_completions.d/kelvara.fish
)

# ---- staged for a package: everything under DESTDIR, naming the final prefix; no database ----
DESTDIR=$scratch/stage install_into /usr "$scratch/stage.txt"
for f in "${installed[@]}"; do [[ -f stage/usr/$f ]] || fail "staged install lacks $f"; done
[[ -x stage/usr/bin/kelvara && -x stage/usr/share/inkscape/extensions/kelvara_input.py ]] || fail "not executable"
grep -qx 'Exec=/usr/bin/kelvara thumbnail %i %o --size %s' stage/usr/share/thumbnailers/kelvara.thumbnailer ||
    fail "the thumbnailer does not name the final path: $(cat stage/usr/share/thumbnailers/kelvara.thumbnailer)"
grep -q '^KELVARA = "/usr/bin/kelvara"$' stage/usr/share/inkscape/extensions/kelvara_input.py || fail "Inkscape program's path"
[[ ! -e stage/usr/share/mime/mime.cache ]] || fail "a staged install made a mime database"
[[ $(wc -l <stage.txt) == "${#installed[@]}" ]] || fail "manifest: $(cat stage.txt)"
DESTDIR=$scratch/stage uninstall stage.txt
[[ -z $(find stage -type f) ]] || fail "uninstall left: $(find stage -type f)"

# ---- into a prefix: the database made, the man page clean and complete ----
install_into "$prefix" "$scratch/manifest.txt"
for f in "${installed[@]}"; do [[ -f $prefix/$f ]] || fail "install lacks $f"; done
[[ -f $prefix/share/mime/mime.cache ]] || fail "install into a prefix did not update its mime database"
grep -qx "Exec=$prefix/bin/kelvara thumbnail %i %o --size %s" "$prefix/share/thumbnailers/kelvara.thumbnailer" ||
    fail "thumbnailer Exec: $(cat "$prefix/share/thumbnailers/kelvara.thumbnailer")"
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
[[ $(XDG_DATA_DIRS=/usr/share gio info -a standard::content-type tall-no-extension) != *"$ours"* ]] ||
    fail "the machine knew our type without the install"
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

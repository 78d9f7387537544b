#!/usr/bin/env bash
# The options of every verb as GNU programs take them: --opt=value and --opt value, long names
# cut short, letters run together, operands anywhere, -- ending the options; --help and
# --version on every verb; each usage error named on its own line before the usage line, exit 2,
# nothing written.
# Usage: options.sh KELVARA MKSAMPLE SCRATCH
set -u
kelvara="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
scratch=$3
root="$(cd "$(dirname "$0")/../.." && pwd)"
rm -rf "$scratch"
mkdir -p "$scratch/out"
cd "$scratch" || exit 1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
cp "$root/samples/demo.kqlib" lib.kqlib
version=$("$kelvara" --version)

# ---- usage errors: the line that names the problem, then the verb's usage line ----
# status | first line of stderr | arguments (LIB is the library)
errors="
2|kelvara: unknown verb 'frobnicate'|frobnicate LIB
2|kelvara: unknown option '--frob'|--frob
2|kelvara import: unknown option '--frob'|import LIB --frob -o x.svg
2|kelvara import: unknown option '-x'|import LIB -qx -o x.svg
2|kelvara import: --dpi does not apply to an SVG|import LIB --dpi 150 -o x.svg
2|kelvara import: --dpi does not apply to a PDF|import LIB --dpi=150 -o x.pdf
2|kelvara import: --size does not apply to a WMF|import LIB --size 10 --format wmf -o x.png
2|kelvara import: --dpi and --size exclude each other|import LIB --dpi 10 --size 10 -o x.png
2|kelvara import: --index and --name exclude each other|import LIB --index 1 --name Sun -o x.svg
2|kelvara import: --dpi must be 1 to 2147483647|import LIB --dpi 0 -o x.png
2|kelvara import: --size '12px' is not a number|import LIB --size 12px -o x.png
2|kelvara import: unknown --format 'gif': wmf, svg, png or pdf|import LIB --format gif -o x.svg
2|kelvara import: -o OUT is missing|import LIB --index 1
2|kelvara thumbnail: --size must be 1 to 2048|thumbnail LIB x.png --size 4096
2|kelvara thumbnail: --size must be 1 to 2048|thumbnail LIB x.png --size=0
2|kelvara thumbnail: --size 'big' is not a number|thumbnail LIB x.png --size big
2|kelvara thumbnail: OUT.png is missing|thumbnail LIB
2|kelvara thumbnail: unexpected argument 'y.png'|thumbnail LIB x.png y.png
2|kelvara convert: --jobs needs a value|convert LIB -o out/x --jobs
2|kelvara convert: --jobs must be 1 to 1024|convert LIB -o out/x -j 0
2|kelvara convert: --update takes no value|convert LIB -o out/x --update=yes
2|kelvara convert: -o DIR is missing|convert LIB
2|kelvara convert: PATH is missing|convert -o out/x
2|kelvara convert: unknown --format 'png,gif': any of svg, wmf, png, pdf, comma-separated, or both|convert LIB -o out/x --format png,gif
2|kelvara sheet: --dpi must be 1 to 2400|sheet LIB -o x.png --dpi 2401
2|kelvara sheet: --dpi does not apply to an SVG|sheet LIB -o x.svg --dpi 300
2|kelvara sheet: unknown --format 'wmf': svg, pdf or png|sheet LIB --format wmf -o x.svg
2|kelvara list: --json takes no value|list --json=yes LIB
2|kelvara list: unexpected argument 'b'|list LIB b
"
while IFS='|' read -r status message args; do
    [[ -n $args ]] || continue
    # shellcheck disable=SC2086
    set -- ${args//LIB/lib.kqlib}
    (cd out && "$kelvara" "$@" >stdout.txt 2>stderr.txt)
    got=$?
    [[ $got == "$status" ]] || fail "kelvara $args: status $got, wanted $status"
    [[ $(head -n 1 out/stderr.txt) == "$message" ]] || fail "kelvara $args: said '$(head -n 1 out/stderr.txt)', wanted '$message'"
    verb=$1
    [[ $verb == -* || $verb == frobnicate ]] && verb=VERB
    [[ $(sed -n 2p out/stderr.txt) == "usage: kelvara $verb "* ]] ||
        fail "kelvara $args: no usage line after the message: $(cat out/stderr.txt)"
    [[ ! -s out/stdout.txt ]] || fail "kelvara $args: wrote to stdout"
    rm out/stdout.txt out/stderr.txt
    [[ -z $(ls -A out) ]] || fail "kelvara $args: left $(ls -A out)"
    rm -rf out/*
done <<<"$errors"

# ---- the same file, however its options are spelled ----
same() {  # same FILE REFERENCE ARGS...: the command writes FILE, equal to REFERENCE
    local file=$1 reference=$2
    shift 2
    rm -rf "$file"
    "$kelvara" "$@" 2>err.txt || fail "kelvara $*: status $?: $(cat err.txt)"
    if [[ -d $reference ]]; then
        diff -r "$file" "$reference" >/dev/null || fail "kelvara $*: differs from $reference"
    else
        cmp -s "$file" "$reference" || fail "kelvara $*: differs from $reference"
    fi
}
"$kelvara" import lib.kqlib --index 2 -o sun.svg
same a.svg sun.svg import lib.kqlib --index=2 --output=a.svg
same a.svg sun.svg import --output a.svg --ind 2 lib.kqlib
same a.svg sun.svg import -qoa.svg lib.kqlib --index=2
"$kelvara" import lib.kqlib --index 2 --dpi 40 -o sun.png
same a.png sun.png import --dpi=40 lib.kqlib --index 2 --format=png -o a.png
# After --, a library whose name begins with a dash.
cp lib.kqlib ./-lib.kqlib
same a.svg sun.svg import --index 2 -o a.svg -- -lib.kqlib
"$kelvara" convert lib.kqlib -o conv --jobs 1 --quiet
same conv2 conv convert --output=conv2 -qj1 lib.kqlib
"$kelvara" thumbnail lib.kqlib thumb.png --size 64
same t.png thumb.png thumbnail --size=64 lib.kqlib t.png
same t.png thumb.png thumbnail lib.kqlib --size 64 -- t.png
"$kelvara" sheet lib.kqlib -o sheet.png --dpi 10
same s.png sheet.png sheet --dpi=10 --output=s.png lib.kqlib

# ---- --help and --version on every verb, whatever stands beside them ----
for verb in list import convert sheet thumbnail; do
    for args in "--help" "-h" "--bogus --help" "lib.kqlib -h --index"; do
        # shellcheck disable=SC2086
        "$kelvara" $verb $args >help.txt 2>err.txt
        status=$?
        [[ $status == 0 && ! -s err.txt ]] || fail "$verb $args: status $status: $(cat err.txt)"
        [[ $(head -n 1 help.txt) == "usage: kelvara $verb "* ]] || fail "$verb $args: $(head -n 1 help.txt)"
        # Every option of the verb's usage line is explained in its help.
        for option in $(head -n 1 help.txt | grep -o -- '--[a-z-]*'); do
            grep -q -- "^  \(-[a-z], \)\? *$option\b" help.txt || fail "$verb --help does not explain $option"
        done
    done
    [[ $("$kelvara" $verb --version) == "$version" ]] || fail "$verb --version: $("$kelvara" $verb --version)"
done

exit $((failures > 0))

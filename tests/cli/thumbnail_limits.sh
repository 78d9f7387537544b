#!/usr/bin/env bash
# kelvara thumbnail on hostile input, as a file manager runs it on every library a user
# downloads: each library of the hostile table, and a decompression bomb (a legal packed record
# that unpacks to 2 GiB), must end in a PNG or in exit 1 with nothing written, within its own
# limits (1 s of CPU, 256 MiB of address space). Prints the worst time and peak memory.
set -euo pipefail
kelvara=$1 mksample=$2 scratch=$3
testlib=$(dirname "$kelvara")/kelvara-testlib
rm -rf "$scratch" && mkdir -p "$scratch/hostile" "$scratch/out" && cd "$scratch"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$testlib" hostile hostile
"$testlib" bomb hostile/bomb.kqlib
printf 'bomb.kqlib\t0\t5311\ta packed record that unpacks to 2 GiB\n' >>hostile/table.tsv
"$testlib" pens hostile/pens.kqlib
printf 'pens.kqlib\t0\t0\tthe pens-and-brushes table, for scale\n' >>hostile/table.tsv

worst_time=0 worst_kib=0 made=0 refused=0
while IFS=$'\t' read -r file index code what; do
    out=out/${file%.kqlib}.png
    status=0
    /usr/bin/time -f '%e %U %S %M' -o time.txt "$kelvara" thumbnail "hostile/$file" "$out" 2>err.txt || status=$?
    read -r wall user sys kib < <(tail -n 1 time.txt)
    case $status in
    0) [[ -s $out ]] || fail "$what: exit 0 without a PNG"
       made=$((made + 1)) ;;
    1) [[ ! -e $out ]] || fail "$what: exit 1 but $out was written"
       [[ -s err.txt ]] || fail "$what: exit 1 without a message"
       refused=$((refused + 1)) ;;
    *) fail "$what: exit $status: $(cat err.txt)" ;;
    esac
    leftovers=$(find out -name '.kelvara-*')
    [[ -z $leftovers ]] || fail "$what: a temporary file was left: $leftovers"
    printf '%5ss %7d KiB  exit %d  %s\n' "$wall" "$kib" "$status" "$what"
    worst_time=$(python3 -c 'import sys; print(max(float(sys.argv[1]), float(sys.argv[2])))' "$worst_time" "$wall")
    ((kib > worst_kib)) && worst_kib=$kib
    # Well inside the limits the thumbnailer sets itself (a hard limit would show as exit 137).
    python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) < 1.5 else 1)' "$wall" || fail "$what took ${wall}s"
    ((kib < 256 * 1024)) || fail "$what peaked at $kib KiB"
done <hostile/table.tsv

[[ -s out/pens.png ]] || fail "the plain library gave no thumbnail"
grep -q "Out of memory (5311)" <("$kelvara" thumbnail hostile/bomb.kqlib out/bomb.png 2>&1) ||
    fail "the bomb is refused for its window of 2 GiB"
# A FIFO that nobody writes blocks the open: the clock limit ends it.
mkfifo hostile/fifo.kqlib
status=0
/usr/bin/time -f '%e' -o time.txt "$kelvara" thumbnail hostile/fifo.kqlib out/fifo.png 2>err.txt || status=$?
((status == 1)) || fail "a blocking FIFO: exit $status"
[[ ! -e out/fifo.png ]] || fail "a blocking FIFO left out/fifo.png"
grep -q "time limit" err.txt || fail "a blocking FIFO: $(cat err.txt)"
echo "$(tail -n 1 time.txt)s until the clock limit ended a blocking FIFO"
echo "thumbnail_limits: $made thumbnails, $refused refused; worst ${worst_time}s, peak $worst_kib KiB"

#!/usr/bin/env bash
# Peak memory of imports of the large graphics, measured from outside as the maximum resident
# set size over the same program's base (its run on a graphic of a few kilobytes):
#   host:  kelvara-benchimport, a host that keeps the metafile's handle (the import's own peak)
#   cli:   kelvara import -o OUT.wmf, which also copies the metafile's bits and writes the file
#   svg:   kelvara import -o OUT.svg, which plays the metafile into SVG text and writes it
# The limit is the graphic's unpacked operation bytes + the metafile's bytes + 4 MiB; the SVG's
# is 1.5 x the SVG's size + 4 MiB.
#   peak_memory.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:?build directory}")
work=$build/bench-inputs
mkdir -p "$work"
"$build/kelvara-benchlib" "$work" >"$work/sizes.txt"

# Maximum resident set size in KiB of one run of the command.
peak() {
    /usr/bin/time -f %M -o "$work/time.txt" "$@" >/dev/null
    tail -1 "$work/time.txt"
}

baseHost=$(peak "$build/kelvara-benchimport" "$work/typical-200.kqlib")
baseCli=$(peak "$build/kelvara" import "$work/typical-200.kqlib" -o "$work/base.wmf" --quiet)
baseSvg=$(peak "$build/kelvara" import "$work/typical-200.kqlib" -o "$work/base.svg" --quiet)

printf '%-24s %10s %10s %10s %10s %10s %10s %10s %10s %s\n' library unpacked output host cli limit svg-size svg \
    svg-limit "(KiB)"
for name in large-plain-100000 large-packed-100000 large-plain-1000000 large-packed-1000000; do
    lib=$work/$name.kqlib
    unpacked=$(awk -v f="$name.kqlib" '$1 == f { print int($3 / 1024) }' "$work/sizes.txt")
    output=$(( $("$build/kelvara-benchimport" "$lib" | awk '{ print $2 }') / 1024 ))
    host=$(( $(peak "$build/kelvara-benchimport" "$lib") - baseHost ))
    cli=$(( $(peak "$build/kelvara" import "$lib" -o "$work/out.wmf" --quiet) - baseCli ))
    limit=$(( unpacked + output + 4096 ))
    svg=$(( $(peak "$build/kelvara" import "$lib" -o "$work/out.svg" --quiet) - baseSvg ))
    svgSize=$(( $(stat -c %s "$work/out.svg") / 1024 ))
    svgLimit=$(( svgSize * 3 / 2 + 4096 ))
    verdict() { (( $1 <= $2 )) && echo ok || echo over; }
    printf '%-24s %10d %10d %10d %10d %10d %10d %10d %10d host %s, cli %s, svg %s\n' "$name" "$unpacked" "$output" \
        "$host" "$cli" "$limit" "$svgSize" "$svg" "$svgLimit" \
        "$(verdict "$host" "$limit")" "$(verdict "$cli" "$limit")" "$(verdict "$svg" "$svgLimit")"
done

# convert keeps a result a graphic (its name, files, size or error) and nothing else that grows:
# the manifest and the contact sheet go out as they are made. The growth from 1,000 to 30,000
# graphics over the results' own size is what the run holds beyond them.
printf '\n%-24s %10s %10s %s\n' library graphics peak "(KiB)"
for count in 1000 30000; do
    rm -rf "$work/convert"
    printf '%-24s %10d %10d\n' "many-$count.kqlib" "$count" \
        "$(peak "$build/kelvara" convert "$work/many-$count.kqlib" -o "$work/convert" --jobs 4 --quiet)"
done
rm -rf "$work/convert"

# A thumbnail of one open line of the most points a shape holds, over the thumbnail of the
# typical graphic; the yardstick is the points' size as the filter holds them (8 bytes a point).
points=$(( 32767 * 8 / 1024 ))
baseThumb=$(peak "$build/kelvara" thumbnail "$work/typical-200.kqlib" "$work/thumb.png")
thumb=$(( $(peak "$build/kelvara" thumbnail "$work/polyline-32767.kqlib" "$work/thumb.png") - baseThumb ))
printf '\n%-24s %10s %10s %10s %s\n' library points thumbnail ratio "(KiB)"
printf '%-24s %10d %10d %9d x\n' polyline-32767.kqlib "$points" "$thumb" $(( thumb / points ))
rm -f "$work/thumb.png"

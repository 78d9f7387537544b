#!/usr/bin/env bash
# The module under node against the native build on the same graphics (a typical one of 200
# shapes, and 1M points plain and packed), for WMF and SVG: `make bench-web`. Native and module
# take turns for ROUNDS rounds (default 3); the table gives the median of each round's ratio.
# Usage: run.sh BENCH_BUILD PACKAGE_DIR [ROUNDS]
set -euo pipefail
bench=$1 package=$2 rounds=${3:-3}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
inputs="$bench/web-inputs"
mkdir -p "$inputs"
"$bench/kelvara-benchlib" "$inputs" >/dev/null
results=()
for ((r = 1; r <= rounds; r++)); do
    "$bench/kelvara_webpath_bench" "$inputs" --benchmark_out="$bench/web-native-$r.json" \
        --benchmark_out_format=json >/dev/null
    node "$here/module_bench.mjs" time "$package" "$inputs" "$bench/web-module-$r.json"
    results+=("$bench/web-native-$r.json" "$bench/web-module-$r.json")
done
node "$here/module_bench.mjs" table "$package" "${results[@]}"

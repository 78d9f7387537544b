#!/usr/bin/env bash
# The module under node against the native build on the same graphics (a typical one of 200
# shapes, and 1M points plain and packed), for WMF and SVG: `make bench-web`.
# Usage: run.sh BENCH_BUILD PACKAGE_DIR
set -euo pipefail
bench=$1 package=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
inputs="$bench/web-inputs"
mkdir -p "$inputs"
"$bench/kelvara-benchlib" "$inputs" >/dev/null
"$bench/kelvara_webpath_bench" "$inputs" --benchmark_out="$bench/web-native.json" --benchmark_out_format=json
node "$here/module_bench.mjs" "$package" "$inputs" "$bench/web-native.json"

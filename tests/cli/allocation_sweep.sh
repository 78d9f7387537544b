#!/usr/bin/env bash
# The plain kelvara with every allocation of the process failed one at a time, the C library's,
# libpng's and zlib's included (kelvara-failalloc.so preloaded; see failure_sweep.py), on the
# failure sweep's library.
set -euo pipefail
PRELOAD=$(dirname "$1")/kelvara-failalloc.so exec bash "$(dirname "$0")/failure_sweep.sh" "$@"

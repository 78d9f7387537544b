#!/usr/bin/env bash
# Runs a command-line test of tests/cli with the node command line in the place of kelvara:
# a `kelvara` that runs it, beside the native build's helpers that the scripts look for there.
# Usage: with_node_kelvara.sh SCRIPT NATIVE_BUILD PACKAGE_DIR SCRATCH
set -eu
script=$1 native=$2 package=$3 scratch=$4
rm -rf "$scratch" && mkdir -p "$scratch/bin"
printf '#!/bin/sh\nexec node %q/bin/kelvara.mjs "$@"\n' "$package" >"$scratch/bin/kelvara"
chmod +x "$scratch/bin/kelvara"
for helper in kelvara-listlib kelvara-testlib; do
    ln -s "$native/$helper" "$scratch/bin/$helper"
done
exec bash "$script" "$scratch/bin/kelvara" "$native/kelvara-mksample" "$scratch/run"

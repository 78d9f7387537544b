#!/usr/bin/env bash
# The bundlers and checkers that the web tests run (esbuild, Vite, webpack, @arethetypeswrong/cli,
# publint, axe-core), at the versions of tests/web/devtools/package-lock.json, installed into
# DEST from npm's cache when it holds them (the network is asked only for what it lacks), and
# left as they are while the lock file has not changed.
# Usage: devtools.sh DEST
set -euo pipefail
dest=$1
lock="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/devtools"
if [[ -d $dest/node_modules ]] && cmp -s "$lock/package-lock.json" "$dest/package-lock.json"; then
    exit 0
fi
rm -rf "$dest" && mkdir -p "$dest"
cp "$lock/package.json" "$lock/package-lock.json" "$dest/"
cd "$dest"
npm ci --prefer-offline --no-audit --no-fund --loglevel=error
for tool in esbuild vite webpack attw publint; do
    [[ -x node_modules/.bin/$tool ]] || { echo "devtools: $tool was not installed" >&2; exit 1; }
done
[[ -f node_modules/axe-core/axe.min.js ]] || { echo "devtools: axe-core was not installed" >&2; exit 1; }

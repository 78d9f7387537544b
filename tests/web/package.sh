#!/usr/bin/env bash
# The npm package as a user gets it: `npm pack` makes the tarball, `npm install` puts it into
# an empty folder without the network, and there the API (import 'kelvara'; its declarations
# type-checked by tsc) and the `kelvara` bin list and import a sample exactly as the native
# kelvara does. The version is the command's.
# Usage: package.sh PACKAGE_DIR NATIVE_BUILD SCRATCH
set -euo pipefail
package=$1 native=$2 scratch=$3
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
sample="$root/samples/demo-wide.kqlib"
rm -rf "$scratch" && mkdir -p "$scratch/empty" "$scratch/expected"
export npm_config_cache="$scratch/npm-cache" npm_config_update_notifier=false npm_config_fund=false npm_config_audit=false
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

version=$("$native/kelvara" --version)
tarball=$(cd "$scratch" && npm pack --silent "$package")
[[ $tarball == "kelvara-${version#kelvara }.tgz" ]] || fail "npm pack made $tarball for $version"
contents=$(tar -tzf "$scratch/$tarball" | sort | tr '\n' ' ')
[[ $contents == "package/README.md package/bin/kelvara.mjs package/kelvara-core.cjs package/kelvara.d.ts package/kelvara.mjs package/package.json " ]] ||
    fail "the tarball holds $contents"

cd "$scratch/empty"
npm install --offline --silent --no-package-lock "$scratch/$tarball"
"$native/kelvara" list --json "$sample" >"$scratch/expected/list.json"
"$native/kelvara" import "$sample" --index 2 -o "$scratch/expected/2.svg"
"$native/kelvara" import "$sample" --index 1 -o "$scratch/expected/1.wmf"

cat >use.mjs <<'JS'
import { readFileSync, writeFileSync } from 'node:fs';
import { loadKelvara, KelvaraError } from 'kelvara';
const [sample, out] = process.argv.slice(2);
const library = (await loadKelvara()).open(readFileSync(sample));
writeFileSync(`${out}/list.json`, JSON.stringify(library.list()));
writeFileSync(`${out}/2.svg`, library.svg(2).text);
try {
    library.wmf(99);
} catch (e) {
    writeFileSync(`${out}/error.txt`, `${e instanceof KelvaraError} ${e.code} ${e.text}`);
}
JS
mkdir api
node use.mjs "$sample" api
python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1])) != json.load(open(sys.argv[2])))' api/list.json "$scratch/expected/list.json" ||
    fail "the API's listing differs from kelvara list --json"
cmp -s api/2.svg "$scratch/expected/2.svg" || fail "the API's SVG differs from the native one"
[[ $(cat api/error.txt) == "true 5309 Bad file data" ]] || fail "the API's failure: $(cat api/error.txt)"

# The declarations as a TypeScript user meets them: resolved through the package's exports.
cat >use.mts <<'TS'
import { Kelvara, KelvaraError, Listing, loadKelvara, UnitsPerInch } from 'kelvara';
declare const bytes: Uint8Array;
async function use(): Promise<string> {
    const kelvara: Kelvara = await loadKelvara();
    const library = kelvara.open(bytes);
    const listing: Listing = library.list();
    const kind: 'square' | 'tall' | 'wide' = listing.kind;
    const wmf: Uint8Array = library.wmf(listing.graphics[0].index).bytes;
    const inches: number = library.svg(0).width / UnitsPerInch;
    try {
        return library.svg(0).text + kind + wmf.length + inches + library.fileStems()[0];
    } catch (e) {
        return e instanceof KelvaraError ? `${e.code} ${e.text}` : '';
    }
}
use();
TS
tsc --noEmit --strict --target es2022 --module nodenext --moduleResolution nodenext use.mts || fail "use.mts does not type-check"

[[ $(npx --offline kelvara --version) == "$version" ]] || fail "the bin's version is not $version"
npx --offline kelvara import "$sample" --index 1 -o bin.wmf || fail "the bin's import failed"
cmp -s bin.wmf "$scratch/expected/1.wmf" || fail "the bin's WMF differs from the native one"
cmp -s <(npx --offline kelvara list --json "$sample") "$scratch/expected/list.json" || fail "the bin's listing differs"
status=0
npx --offline kelvara import "$sample" --index 9 -o bad.svg 2>stderr || status=$?
[[ $status == 1 && $(cat stderr) == "kelvara: $sample: Bad file data (5309)" && ! -e bad.svg ]] ||
    fail "the bin's failure: status $status, $(cat stderr)"

echo "package: $tarball installed and used, $failures failed"
exit $((failures > 0))

#!/usr/bin/env bash
# The npm package as a user gets it: `npm pack` makes the tarball, `npm install` puts it into
# an empty folder without the network, and there the API, imported as an ES module and
# required as CommonJS (its declarations type-checked by tsc for both, and refusing what cannot
# be called), and the `kelvara` bin list and import a sample exactly as the native kelvara does.
# @arethetypeswrong/cli and publint judge the tarball, and esbuild, Vite and webpack each build
# a page of it, without options of their own, that headless Chromium loads (bundled_pages.py).
# The version is the command's.
# Usage: package.sh PACKAGE_DIR NATIVE_BUILD SCRATCH DEVTOOLS (devtools.sh's folder)
set -euo pipefail
package=$1 native=$2 scratch=$3 tools=$4/node_modules/.bin
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
sample="$here/../../samples/demo-wide.kqlib"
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
[[ $contents == "package/LICENSE package/README.md package/bin/kelvara.mjs package/kelvara-core.browser.mjs package/kelvara-core.node.cjs package/kelvara.browser.mjs package/kelvara.cjs package/kelvara.d.cts package/kelvara.d.mts package/kelvara.mjs package/package.json " ]] ||
    fail "the tarball holds $contents"
# The browser's build reaches for nothing of node's.
if grep -E "require\(|node:|\bfs\b\.|process\.versions\.node" "$package/kelvara-core.browser.mjs" "$package/kelvara.browser.mjs" |
    grep -vq "typeof process"; then
    fail "the browser's build names a Node built-in"
fi

"$tools/attw" "$scratch/$tarball" --format ascii >"$scratch/attw.txt" 2>&1 || fail "attw: $(cat "$scratch/attw.txt")"
grep -q "No problems found" "$scratch/attw.txt" || fail "attw: $(cat "$scratch/attw.txt")"
mkdir "$scratch/unpacked" && tar -xzf "$scratch/$tarball" -C "$scratch/unpacked"
"$tools/publint" "$scratch/unpacked/package" --strict >"$scratch/publint.txt" 2>&1 || fail "publint: $(cat "$scratch/publint.txt")"
grep -q "All good" "$scratch/publint.txt" || fail "publint: $(cat "$scratch/publint.txt")"

cd "$scratch/empty"
npm install --offline --silent --no-package-lock "$scratch/$tarball"
"$native/kelvara" list --json "$sample" >"$scratch/expected/list.json"
"$native/kelvara" import "$sample" --index 2 -o "$scratch/expected/2.svg"
"$native/kelvara" import "$sample" --index 1 -o "$scratch/expected/1.wmf"

# The same use as an ES module and as CommonJS; both see one KelvaraError.
use='
const [sample, out] = process.argv.slice(2);
const library = (await loadKelvara()).open(readFileSync(sample));
writeFileSync(`${out}/list.json`, JSON.stringify(library.list()));
writeFileSync(`${out}/2.svg`, library.svg(2).text);
try {
    library.wmf(99);
} catch (e) {
    writeFileSync(`${out}/error.txt`, `${e instanceof KelvaraError} ${e.code} ${e.text}`);
}'
printf "import { readFileSync, writeFileSync } from 'node:fs';\nimport { loadKelvara, KelvaraError } from 'kelvara';\n%s\n" "$use" >use.mjs
printf "const { readFileSync, writeFileSync } = require('node:fs');\nconst { loadKelvara, KelvaraError } = require('kelvara');\n(async () => {%s\n})();\n" "$use" >use.cjs
for kind in mjs cjs; do
    mkdir "api-$kind"
    node "use.$kind" "$sample" "api-$kind" || fail "use.$kind failed"
    python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1])) != json.load(open(sys.argv[2])))' "api-$kind/list.json" "$scratch/expected/list.json" ||
        fail "$kind: the API's listing differs from kelvara list --json"
    cmp -s "api-$kind/2.svg" "$scratch/expected/2.svg" || fail "$kind: the API's SVG differs from the native one"
    [[ $(cat "api-$kind/error.txt") == "true 5309 Bad file data" ]] || fail "$kind: the API's failure: $(cat "api-$kind/error.txt")"
done
node --input-type=module -e "import { createRequire } from 'node:module'; import { KelvaraError } from 'kelvara';
if (createRequire(import.meta.url)('kelvara').KelvaraError !== KelvaraError) process.exit(1);" ||
    fail "import and require give two KelvaraErrors"

# The declarations as a TypeScript user meets them, resolved through the package's exports.
typed='
declare const bytes: Uint8Array;
async function use(): Promise<string> {
    const kelvara: Kelvara = await loadKelvara();
    const library: Library = kelvara.open(bytes, { codepage: "windows-1251" });
    const listing: Listing = library.list();
    const kind: "square" | "tall" | "wide" = listing.kind;
    const wmf: Uint8Array = library.wmf(listing.graphics[0].index).bytes;
    const inches: number = library.svg(0).width / UnitsPerInch;
    const converted: (Uint8Array | null)[] = library.convert(["svg", "png"], "x.kqlib").graphic(0).files.map((f) => f.bytes);
    const ascii: string = library.fileStems({ asciiNames: true })[0] + library.convert(["svg"], "", { asciiNames: true }).stems[0];
    try {
        return library.svg(0).text + kind + wmf.length + inches + library.fileStems()[0] + converted.length + ascii;
    } catch (e) {
        return e instanceof KelvaraError ? `${e.code} ${e.text}` : "";
    }
}
use();'
printf 'import { Kelvara, KelvaraError, Library, Listing, loadKelvara, UnitsPerInch } from "kelvara";\n%s\n' "$typed" >use.mts
printf 'import { Kelvara, KelvaraError, Library, Listing, loadKelvara, UnitsPerInch } from "kelvara";\n%s\nexport {};\n' "$typed" >use.cts
tsc="tsc --noEmit --strict --target es2022 --module nodenext --moduleResolution nodenext"
$tsc use.mts || fail "use.mts does not type-check"
$tsc use.cts || fail "use.cts does not type-check"
# What cannot be called is no value: a KelvaraError is caught, never made; a Library is opened.
printf 'import { KelvaraError, Library } from "kelvara";\nnew KelvaraError();\nnew Library();\n' >misuse.mts
$tsc misuse.mts >misuse.txt && fail "new KelvaraError() and new Library() type-check"
grep -q "TS2673" misuse.txt && grep -q "TS2693" misuse.txt || fail "tsc on misuse: $(cat misuse.txt)"

[[ $(npx --offline kelvara --version) == "$version" ]] || fail "the bin's version is not $version"
npx --offline kelvara import "$sample" --index 1 -o bin.wmf || fail "the bin's import failed"
cmp -s bin.wmf "$scratch/expected/1.wmf" || fail "the bin's WMF differs from the native one"
cmp -s <(npx --offline kelvara list --json "$sample") "$scratch/expected/list.json" || fail "the bin's listing differs"
status=0
npx --offline kelvara import "$sample" --index 9 -o bad.svg 2>stderr || status=$?
[[ $status == 1 && $(cat stderr) == "kelvara: $sample: Bad file data (5309)" && ! -e bad.svg ]] ||
    fail "the bin's failure: status $status, $(cat stderr)"

# A tiny page that uses the package, built by each bundler as its documentation shows.
mkdir -p "$scratch/site"
python3 -c 'import json, sys; print(json.dumps({"listing": json.load(open(sys.argv[1])), "svg": open(sys.argv[2]).read(), "failure": 5309}))' \
    "$scratch/expected/list.json" "$scratch/expected/2.svg" >"$scratch/expected/page.json"
printf 'export const bytes = Uint8Array.from(atob("%s"), (c) => c.charCodeAt(0));\n' "$(base64 -w0 "$sample")" >library.js
cat >main.js <<'JS'
import { loadKelvara, KelvaraError } from 'kelvara';
import { bytes } from './library.js';
loadKelvara().then((kelvara) => {
    const library = kelvara.open(bytes);
    let failure = null;
    try {
        library.svg(99);
    } catch (e) {
        failure = e instanceof KelvaraError ? e.code : String(e);
    }
    document.body.dataset.result = JSON.stringify({ listing: library.list(), svg: library.svg(2).text, failure });
}, (e) => (document.body.dataset.result = JSON.stringify({ error: String(e) })));
JS
page() { printf '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>kelvara</title><link rel="icon" href="data:,"></head><body>\n%s\n</body></html>\n' "$1"; }
mkdir -p "$scratch/site/esbuild" "$scratch/site/webpack"
"$tools/esbuild" main.js --bundle --platform=browser --outfile="$scratch/site/esbuild/main.js" --log-level=warning ||
    fail "esbuild could not build the page"
page '<script src="main.js"></script>' >"$scratch/site/esbuild/index.html"
"$tools/webpack" --mode production --entry ./main.js --output-path "$scratch/site/webpack" --output-filename main.js \
    --no-stats >webpack.txt 2>&1 || fail "webpack could not build the page: $(cat webpack.txt)"
page '<script src="main.js"></script>' >"$scratch/site/webpack/index.html"
page '<script type="module" src="./main.js"></script>' >index.html
"$tools/vite" build --outDir "$scratch/site/vite" --emptyOutDir --logLevel warn >vite.txt 2>&1 ||
    fail "vite could not build the page: $(cat vite.txt)"
python3 "$here/bundled_pages.py" "$scratch/site" "$scratch/expected/page.json" esbuild vite webpack ||
    fail "a bundled page did not work in Chromium"

echo "package: $tarball installed and used, $failures failed"
exit $((failures > 0))

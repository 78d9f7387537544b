// The JavaScript API under node: listings, pictures, conversions, failures as KelvaraErrors
// with the filter's codes, the memory cap (a decompression bomb answers 5311), and a module that goes
// on working, without growing, after any failure.
// Usage: node api_test.mjs PACKAGE_DIR CASES_DIR (the libraries of kelvara-webcases)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, cases] = process.argv.slice(2);
const { loadKelvara, KelvaraError, UnitsPerInch } = await import(pathToFileURL(path.join(packageDir, 'kelvara.mjs')));
const kelvara = await loadKelvara();
const read = (name) => fs.readFileSync(path.join(cases, name));

function fails(code, text, work) {
    assert.throws(work, (e) => e instanceof KelvaraError && e.code === code && e.text === text &&
                               e.message === `${text} (${code})`);
}

// Listing: names 8-bit, one character a byte; the kinds by name.
const every = kelvara.open(read('every-tall.kqlib'));
const listing = every.list();
assert.equal(listing.kind, 'tall');
assert.equal(listing.count, 18);
assert.deepEqual(listing.graphics[0], { index: 0, name: 'bytes plain', offset: listing.graphics[0].offset });
const odd = kelvara.open(read('every-square.kqlib'));  // a second library in between
assert.equal(odd.list().kind, 'square');

// Pictures: the WMF is placeable, the SVG sized in inches from the same bounds.
const wmf = every.wmf(0), svg = every.svg(0);
assert.deepEqual([...wmf.bytes.subarray(0, 4)], [0xd7, 0xcd, 0xc6, 0x9a]);
assert.equal(svg.width, wmf.width);
assert.match(svg.text, new RegExp(`^<svg [^>]*width="${(svg.width / UnitsPerInch).toFixed(4).replace(/\.?0+$/, '')}in"`));
assert.deepEqual(svg.bytes, new TextEncoder().encode(svg.text));

// Failures, each followed by the same good picture as before.
const bomb = kelvara.open(read('bomb.kqlib'));
const failures = [
    [5301, 'Not my file', () => kelvara.open(read('hostile-magic.kqlib')).list()],
    [5309, 'Bad file data', () => kelvara.open(read('hostile-kind.kqlib')).svg(0)],
    [5309, 'Bad file data', () => every.svg(18)],
    [5309, 'Bad file data', () => every.wmf(-1)],
    [5311, 'Out of memory', () => kelvara.open(read('hostile-window.kqlib')).wmf(1)],
    [5311, 'Out of memory', () => bomb.svg(1)],
    [5311, 'Out of memory', () => bomb.wmf(1)],
    [5309, 'Bad file data', () => kelvara.open(new Uint8Array(0)).list()],
];
for (const [code, text, work] of failures) {
    fails(code, text, work);
    assert.deepEqual(every.svg(0).bytes, svg.bytes);
}
assert.equal(bomb.svg(0).width > 0, true);
assert.throws(() => every.svg(1.5), RangeError);
assert.throws(() => kelvara.open('not bytes'), TypeError);

// Names in a code page, named as --codepage names it; an unknown one, or one TextDecoder
// lacks, is a RangeError that names it.
const nameBytes = read('names.kqlib');
const namesIn = (codepage) => kelvara.open(nameBytes, codepage === undefined ? {} : { codepage }).list().graphics.map((g) => g.name);
assert.deepEqual(namesIn(), ['Café crème', 'Straße €', 'Äîì', '“ú–{']);
for (const codepage of [1251, '1251', 'cp1251', 'windows-1251', 'WINDOWS-1251'])
    assert.deepEqual(namesIn(codepage), ['Caf\u0439 cr\u0438me', 'Stra\u042fe \u0402', 'Дом', '\u201c\u044a\u2013{']);
assert.deepEqual(namesIn(932).slice(3), ['日本']);
assert.deepEqual(kelvara.open(nameBytes, { codepage: 'cp1251' }).fileStems().slice(2), ['Дом', '“ъ–{']);
// asciiNames: the 8-bit names of before, whatever the code page, in fileStems() and convert() alike.
const asciiStems = kelvara.open(nameBytes, { codepage: 1251 }).fileStems({ asciiNames: true });
assert.deepEqual(asciiStems.slice(0, 2), ['Caf_E9_cr_E8me', 'Stra_DFe__80']);
assert.deepEqual(kelvara.open(nameBytes).convert(['svg'], '', { asciiNames: true }).stems, asciiStems);
for (const codepage of ['bogus', 1259, 'cp', '', 437, 850, null])
    assert.throws(() => kelvara.open(nameBytes, { codepage }), (e) => e instanceof RangeError && e.message.includes(String(codepage)));

// A conversion: the files of svg() and wmf() under convert's stems, a failed graphic kept for
// the manifest, one conversion at a time, and only the formats it knows.
const converting = kelvara.open(read('hostile-window.kqlib'));
const conversion = converting.convert(['wmf', 'svg']);
const good = conversion.graphic(0);
assert.deepEqual(good.files.map((f) => [f.format, f.name]), [['wmf', 'good.wmf'], ['svg', 'good.svg']]);
assert.deepEqual(good.files[0].bytes, converting.wmf(0).bytes);
assert.deepEqual(good.files[1].bytes, converting.svg(0).bytes);
fails(5311, 'Out of memory', () => conversion.graphic(1));
const made = JSON.parse(new TextDecoder().decode(conversion.texts().manifest));
assert.equal(made.failed, 1);
assert.deepEqual(made.graphics[1].error, { message: 'Out of memory', code: 5311 });
assert.deepEqual(made.graphics[1].files, {});
every.convert();
assert.throws(() => conversion.graphic(0), /another conversion/);
for (const formats of [[], ['pdf'], ['svg', 'svg'], 'svg'])
    assert.throws(() => every.convert(formats), RangeError);

// Failing over and over leaves nothing behind: the heap keeps the size the first rounds gave it.
const round = () => { for (const [, , work] of failures) assert.throws(work, KelvaraError); every.svg(17); };
for (let i = 0; i < 5; ++i) round();
const heap = kelvara.core.module.HEAPU8.length;
for (let i = 0; i < 200; ++i) round();
assert.equal(kelvara.core.module.HEAPU8.length, heap);
assert.ok(heap <= 256 * 1024 * 1024);
console.log(`api: ${failures.length} failures, heap ${heap >> 20} MB after ${205 * failures.length} of them`);

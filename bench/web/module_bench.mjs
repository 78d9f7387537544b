// The web side of the web build's benchmark (bench/web/run.sh): the module under node renders
// the same graphics as native_path_bench.cpp, and the table sets the two side by side.
// Usage: node module_bench.mjs PACKAGE_DIR DIR NATIVE_JSON
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, dir, nativeJson] = process.argv.slice(2);
const { loadKelvara } = await import(pathToFileURL(path.join(packageDir, 'kelvara.mjs')));
const started = performance.now();
const kelvara = await loadKelvara();
const loadMs = performance.now() - started;
const native = new Map(JSON.parse(fs.readFileSync(nativeJson, 'utf8')).benchmarks
    .map((b) => [b.name, b.real_time]));

// The median of runs within about two seconds (at least five), after two to warm up.
function time(work) {
    work();
    work();
    const runs = [];
    const until = performance.now() + 2000;
    while (runs.length < 5 || (performance.now() < until && runs.length < 1000)) {
        const t = performance.now();
        work();
        runs.push(performance.now() - t);
    }
    runs.sort((a, b) => a - b);
    return runs[runs.length >> 1];
}

console.log(`module: ${fs.statSync(path.join(packageDir, 'kelvara-core.cjs')).size} bytes, loaded in ${loadMs.toFixed(1)} ms`);
console.log('| graphic | format | native ms | module ms | module / native |');
console.log('|---|---|---|---|---|');
for (const input of ['typical-200', 'large-plain-1000000', 'large-packed-1000000']) {
    const library = kelvara.open(fs.readFileSync(path.join(dir, `${input}.kqlib`)));
    for (const format of ['wmf', 'svg']) {
        const ms = time(() => library[format](0));
        const nativeMs = native.get(`BM_WebPath/${input}/${format}`);
        console.log(`| ${input} | ${format} | ${nativeMs.toFixed(3)} | ${ms.toFixed(3)} | ${(ms / nativeMs).toFixed(2)} |`);
    }
}

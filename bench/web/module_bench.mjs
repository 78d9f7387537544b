// The web side of the web build's benchmark (bench/web/run.sh): the module under node renders
// the same graphics as native_path_bench.cpp.
//   node module_bench.mjs time PACKAGE_DIR DIR OUT_JSON     times the module once round
//   node module_bench.mjs table PACKAGE_DIR ROUND...        sets the rounds side by side
// A round is a pair NATIVE_JSON MODULE_JSON timed one after the other; the table gives each
// ratio's median over the rounds, so that a busy spell in one round does not make the figure.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const inputs = ['typical-200', 'large-plain-1000000', 'large-packed-1000000'];
const formats = ['wmf', 'svg'];
const [mode, packageDir, ...rest] = process.argv.slice(2);
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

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
    return median(runs);
}

if (mode === 'time') {
    const [dir, out] = rest;
    const { loadKelvara } = await import(pathToFileURL(path.join(packageDir, 'kelvara.mjs')));
    const started = performance.now();
    const kelvara = await loadKelvara();
    const result = { loadMs: performance.now() - started, ms: {} };
    for (const input of inputs) {
        const library = kelvara.open(fs.readFileSync(path.join(dir, `${input}.kqlib`)));
        for (const format of formats)
            result.ms[`BM_WebPath/${input}/${format}`] = time(() => library[format](0));
    }
    fs.writeFileSync(out, JSON.stringify(result));
} else {
    const rounds = [];
    for (let i = 0; i < rest.length; i += 2) {
        const native = new Map(JSON.parse(fs.readFileSync(rest[i], 'utf8')).benchmarks.map((b) => [b.name, b.real_time]));
        rounds.push({ native, module: JSON.parse(fs.readFileSync(rest[i + 1], 'utf8')) });
    }
    const size = fs.statSync(path.join(packageDir, 'kelvara-core.cjs')).size;
    console.log(`module: ${size} bytes, loaded in ${median(rounds.map((r) => r.module.loadMs)).toFixed(1)} ms; ${rounds.length} rounds`);
    console.log('| graphic | format | native ms | module ms | module / native (lowest–highest) |');
    console.log('|---|---|---|---|---|');
    for (const input of inputs)
        for (const format of formats) {
            const name = `BM_WebPath/${input}/${format}`;
            const ratios = rounds.map((r) => r.module.ms[name] / r.native.get(name));
            const low = Math.min(...ratios), high = Math.max(...ratios);
            console.log(`| ${input} | ${format} | ${median(rounds.map((r) => r.native.get(name))).toFixed(3)} | ` +
                        `${median(rounds.map((r) => r.module.ms[name])).toFixed(3)} | ` +
                        `${median(ratios).toFixed(2)} (${low.toFixed(2)}–${high.toFixed(2)}) |`);
        }
}

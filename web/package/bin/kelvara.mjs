#!/usr/bin/env node
// kelvara list / import / convert on node: the same options, messages, exit statuses and files
// as the `kelvara` command's verbs of those names (0 success, 1 failure, 2 usage error), for
// what the module draws: WMF and SVG, one library at a time. PNG and PDF, and archives of
// several libraries or folders, are the native command's. The import runs without the progress
// dialog: --quiet is taken and changes nothing.
import fs from 'node:fs';
import path from 'node:path';
import util from 'node:util';
import { KelvaraError, loadKelvara } from '../kelvara.mjs';

const version = JSON.parse(fs.readFileSync(new URL('../package.json', import.meta.url))).version;

const verbs = {
    list: { usage: 'LIBRARY [--json]', summary: 'list the graphics of a library with their record offsets', run: runList },
    import: {
        usage: 'LIBRARY [--index N | --name NAME] [--format wmf|svg] [--quiet] -o OUT',
        summary: 'render one graphic to a placeable .wmf or an .svg (OUT - is stdout)',
        run: runImport,
    },
    convert: {
        usage: 'LIBRARY -o DIR [--format svg,wmf|both] [--update] [--ascii-names] [--jobs N] [--quiet]',
        summary: 'convert every graphic of a library into SVG and WMF files with a contact sheet and a manifest ' +
            '(PNG, PDF and folders of libraries: the native kelvara)',
        run: runConvert,
    },
};

class Exit {
    constructor(status) {
        this.status = status;
    }
}

function writeAll(fd, bytes) {
    for (let done = 0; done < bytes.length;)
        done += fs.writeSync(fd, bytes, done, bytes.length - done);
}
const out = (text) => writeAll(1, Buffer.from(text));
const err = (text) => writeAll(2, Buffer.from(text));

const usageLine = (name) => `usage: kelvara ${name} ${verbs[name].usage}\n`;

function usageError(name) {
    err(usageLine(name));
    return new Exit(2);
}

function usageProblem(name, problem) {
    err(`kelvara ${name}: ${problem}\n`);
    return usageError(name);
}

const commonOptions = [
    { name: 'help', letter: 'h', help: 'print this help and exit' },
    { name: 'version', help: 'print the version and exit' },
    { name: 'codepage', value: 'CP', help: "the Windows code page of the library's names: 1250-1258, 874, 932, 936, 949 or 950, " +
        'as the number, cpN or windows-N (default 1252)' },
];

// The module, and the options of `open` that --codepage gives; an unknown code page is the
// usage error that names it.
async function opening(verb, given) {
    const kelvara = await loadKelvara();
    const label = given.get('codepage');
    try {
        kelvara.core.codePageNamed(label);
    } catch {
        throw usageProblem(verb, `unknown code page '${label}' (one of 1250-1258, 874, 932, 936, 949, 950)`);
    }
    return { kelvara, options: label === undefined ? {} : { codepage: label } };
}

function verbHelp(name, table) {
    let text = `${usageLine(name)}${verbs[name].summary}\n\noptions:\n`;
    for (const o of [...table, ...commonOptions]) {
        const spelled = `${o.letter ? `-${o.letter}, ` : '    '}--${o.name}${o.value ? ` ${o.value}` : ''}`;
        text += `  ${spelled.padEnd(20)} ${o.help}\n`;
    }
    out(text);
    return new Exit(0);
}

// The verb's arguments as the native command's getopt_long reads them: --opt=value and --opt
// value, a long name cut short while it stays unambiguous, letters run together, operands
// anywhere, -- ending the options. Returns { given: Map, operands } or throws the Exit of
// --help, --version or a usage error; --help wins over any error beside it.
function parseArgs(name, table, args) {
    const all = [...table, ...commonOptions];
    const given = new Map(), operands = [];
    let problem = null, help = false, showVersion = false;
    const take = (o, value) => {
        if (o.name === 'help')
            help = true;
        else if (o.name === 'version')
            showVersion = true;
        else
            given.set(o.name, value);
    };
    for (let i = 0; i < args.length; ++i) {
        const a = args[i];
        if (a === '--') {
            operands.push(...args.slice(i + 1));
            break;
        }
        if (a.startsWith('--')) {
            const eq = a.indexOf('=');
            const spelled = eq < 0 ? a.slice(2) : a.slice(2, eq);
            const matches = all.filter((o) => o.name.startsWith(spelled));
            const o = all.find((o) => o.name === spelled) ?? (matches.length === 1 ? matches[0] : null);
            if (o === null)
                problem ??= `unknown option '${eq < 0 ? a : a.slice(0, eq)}'`;
            else if (!o.value && eq >= 0)
                problem ??= `--${o.name} takes no value`;
            else if (o.value && eq < 0 && i + 1 >= args.length)
                problem ??= `--${o.name} needs a value`;
            else
                take(o, o.value ? (eq < 0 ? args[++i] : a.slice(eq + 1)) : null);
        } else if (a.startsWith('-') && a !== '-') {
            for (let at = 1; at < a.length; ++at) {
                const o = all.find((o) => o.letter === a[at]);
                if (o === undefined) {
                    problem ??= `unknown option '-${a[at]}'`;
                } else if (!o.value) {
                    take(o, null);
                } else if (at + 1 < a.length) {
                    take(o, a.slice(at + 1));
                    break;
                } else if (i + 1 < args.length) {
                    take(o, args[++i]);
                } else {
                    problem ??= `--${o.name} needs a value`;
                }
            }
        } else {
            operands.push(a);
        }
    }
    if (help)
        throw verbHelp(name, table);
    if (problem !== null)
        throw usageProblem(name, problem);
    if (showVersion) {
        out(`kelvara ${version}\n`);
        throw new Exit(0);
    }
    return { given, operands };
}

// The operands against their names: reports the first missing or the first one too many.
function checkOperands(name, operands, names) {
    if (operands.length < names.length)
        throw usageProblem(name, `${names[operands.length]} is missing`);
    if (operands.length > names.length)
        throw usageProblem(name, `unexpected argument '${operands[names.length]}'`);
}

function help() {
    let text = 'usage: kelvara VERB ARGS...\n\nverbs:\n';
    for (const [name, v] of Object.entries(verbs))
        text += `  kelvara ${name} ${v.usage}\n      ${v.summary}\n`;
    return text + '\nkelvara --help prints this text, kelvara VERB --help the verb\'s options; kelvara --version the version.\n';
}

// The system's own words for an error number, as strerror gives them.
function reason(e) {
    const known = typeof e.errno === 'number' && util.getSystemErrorMap().get(e.errno);
    const text = known ? known[1] : String(e.message);
    return text.charAt(0).toUpperCase() + text.slice(1);
}

// A library is read whole; one that cannot be read is reported as the filter reports a file it
// cannot open.
function readLibrary(file) {
    try {
        return fs.readFileSync(file);
    } catch {
        err(`kelvara: ${file}: cannot open file (5311)\n`);
        throw new Exit(1);
    }
}

function failed(file, e) {
    if (!(e instanceof KelvaraError))
        throw e;
    err(`kelvara: ${file}: ${e.text} (${e.code})\n`);
    return new Exit(1);
}

const listOptions = [{ name: 'json', help: 'the listing as JSON' }];

async function runList(args) {
    const { given, operands } = parseArgs('list', listOptions, args);
    checkOperands('list', operands, ['LIBRARY']);
    const file = operands[0], json = given.has('json');
    const { kelvara, options } = await opening('list', given);
    const bytes = readLibrary(file);
    try {
        writeAll(1, kelvara.open(bytes, options).listingText(json));
    } catch (e) {
        return failed(file, e);
    }
    return new Exit(0);
}

// As strtol reads a decimal number, all of the text, within [low, high]; else the usage error.
function numberOption(verb, name, text, low, high) {
    if (!/^[ \t\n\v\f\r]*[+-]?[0-9]+$/.test(text))
        throw usageProblem(verb, `--${name} '${text}' is not a number`);
    const v = BigInt(text.trim());
    if (v < BigInt(low) || v > BigInt(high))
        throw usageProblem(verb, `--${name} must be ${low} to ${high}`);
    return Number(v);
}

function formatNamed(name) {
    return name === 'wmf' || name === 'svg' ? name : null;
}

function formatOf(file) {
    if (file === '-')
        return 'svg';
    const dot = file.lastIndexOf('.');
    return dot < 0 ? null : formatNamed(file.slice(dot + 1));
}

// A link to standard output (/dev/stdout, /dev/fd/1) while that is a regular file: replacing
// the path would replace the link, and leave the file the shell opened as it was.
function namesStandardOutput(file) {
    try {
        if (!fs.lstatSync(file).isSymbolicLink())
            return false;
        const target = fs.statSync(file, { bigint: true }), stdout = fs.fstatSync(1, { bigint: true });
        return target.dev === stdout.dev && target.ino === stdout.ino;
    } catch {
        return false;
    }
}

// A device or a pipe (/dev/null, a FIFO) takes the bytes as they come; there is no file to
// replace.
function isStream(file) {
    const st = fs.statSync(file, { throwIfNoEntry: false });
    return st !== undefined && (st.isCharacterDevice() || st.isFIFO() || st.isSocket());
}

function writeStream(file, bytes) {
    let fd = null;
    try {
        fd = fs.openSync(file, fs.constants.O_WRONLY | fs.constants.O_NOCTTY);
        writeAll(fd, bytes);
    } catch (e) {
        err(`kelvara: ${file}: ${reason(e)}\n`);
        throw new Exit(1);
    } finally {
        if (fd !== null)
            fs.closeSync(fd);
    }
}

// To a temporary file beside OUT, renamed over it once complete: never a partial OUT.
function writeOutput(file, bytes) {
    if (file === '-' || namesStandardOutput(file))
        return writeAll(1, bytes);
    if (isStream(file))
        return writeStream(file, bytes);
    const dir = file.includes('/') ? file.slice(0, file.lastIndexOf('/') + 1) : './';
    let temp = null;
    try {
        for (;;) {
            temp = dir + '.kelvara-' + Math.random().toString(36).slice(2, 8).padEnd(6, '0');
            try {
                fs.writeFileSync(temp, bytes, { flag: 'wx', mode: 0o666 });
                break;
            } catch (e) {
                if (e.code !== 'EEXIST') {
                    temp = e.code === 'ENOENT' || e.code === 'EACCES' || e.code === 'ENOTDIR' ? null : temp;
                    throw e;
                }
            }
        }
        fs.renameSync(temp, file);
    } catch (e) {
        if (temp !== null)
            fs.rmSync(temp, { force: true });
        err(`kelvara: ${file}: ${reason(e)}\n`);
        throw new Exit(1);
    }
}

const importOptions = [
    { name: 'index', value: 'N', help: "the graphic's index in the library's directory (default 0)" },
    { name: 'name', value: 'NAME', help: 'the first graphic named exactly NAME' },
    { name: 'format', value: 'F', help: "wmf or svg, when OUT's ending does not say" },
    { name: 'quiet', letter: 'q', help: 'taken, as the native command takes it; there is no progress line' },
    { name: 'output', letter: 'o', value: 'OUT', help: 'the file to write; - is standard output (SVG unless --format says)' },
];

async function runImport(args) {
    const { given, operands } = parseArgs('import', importOptions, args);
    const outFile = given.get('output') ?? null;
    let format = null, index = 0;
    if (given.has('format') && (format = formatNamed(given.get('format'))) === null)
        return usageProblem('import', `unknown --format '${given.get('format')}': wmf or svg`);
    if (given.has('index') && given.has('name'))
        return usageProblem('import', '--index and --name exclude each other');
    if (given.has('index'))
        index = numberOption('import', 'index', given.get('index'), -2147483648, 2147483647);
    checkOperands('import', operands, ['LIBRARY']);
    const file = operands[0];
    if (outFile === null)
        return usageProblem('import', '-o OUT is missing');
    format = format ?? formatOf(outFile);
    if (format === null) {
        err(`kelvara: ${outFile}: OUT must end in .wmf or .svg, or give --format\n`);
        return new Exit(2);
    }
    const { kelvara, options } = await opening('import', given);
    const library = kelvara.open(readLibrary(file), options);
    let picture;
    try {
        if (given.has('name')) {
            const name = given.get('name');
            const named = library.list().graphics.find((g) => g.name === name);
            if (named === undefined) {
                err(`kelvara: ${file}: no graphic is named "${name}"\n`);
                return new Exit(1);
            }
            index = named.index;
        }
        picture = format === 'svg' ? library.svg(index) : library.wmf(index);
    } catch (e) {
        return failed(file, e);
    }
    writeOutput(outFile, picture.bytes);
    return new Exit(0);
}

const convertOptions = [
    { name: 'output', letter: 'o', value: 'DIR', help: 'the folder to write into (made when missing)' },
    { name: 'format', value: 'F,...', help: 'svg, wmf, or both (the default), comma-separated; png and pdf: the native kelvara' },
    { name: 'jobs', value: 'N', help: 'taken, as the native command takes it (1 to 1024); the module draws one at a time' },
    { name: 'update', help: 'keep the files that are not older than their library; remove those an earlier run wrote that no graphic claims now' },
    { name: 'ascii-names', help: 'file names in ASCII only, each 8-bit character as _XX, as earlier versions wrote them' },
    { name: 'quiet', letter: 'q', help: 'no progress bar and no summary unless a graphic failed' },
];

// "svg,wmf": each format once, in the order given; "both" is svg,wmf.
function convertFormats(list) {
    const formats = [];
    for (const f of list.split(',')) {
        for (const one of f === 'both' ? ['svg', 'wmf'] : [f]) {
            if (one === 'png' || one === 'pdf')
                throw usageProblem('convert', `--format ${one}: PNG and PDF are drawn by the native kelvara only`);
            if (one !== 'svg' && one !== 'wmf')
                throw usageProblem('convert', `unknown --format '${list}': svg, wmf, png, pdf or both, comma-separated`);
            if (!formats.includes(one))
                formats.push(one);
        }
    }
    return formats;
}

function drawProgress(done, total) {
    const filled = total > 0 ? Math.floor(done * 40 / total) : 40;
    err(`\r[${'#'.repeat(filled)}${'.'.repeat(40 - filled)}] ${done}/${total} graphics`);
}

// The file `name` of the folder `dir`, written as a new file beside it and renamed over the
// name: a link planted there is replaced, never followed, and no reader sees half a file.
function writeFolderFile(dir, name, bytes) {
    for (;;) {
        const temp = path.join(dir, '.kelvara-' + Math.random().toString(36).slice(2, 8).padEnd(6, '0'));
        try {
            fs.writeFileSync(temp, bytes, { flag: 'wx', mode: 0o666 });
        } catch (e) {
            if (e.code === 'EEXIST')
                continue;
            throw e;
        }
        try {
            fs.renameSync(temp, path.join(dir, name));
        } catch (e) {
            fs.rmSync(temp, { force: true });
            throw e;
        }
        return;
    }
}

// With --update, a file that is not older than its library is kept.
function upToDate(dir, name, libraryTime) {
    const st = fs.lstatSync(path.join(dir, name), { throwIfNoEntry: false, bigint: true });
    return st !== undefined && st.isFile() && st.mtimeNs >= libraryTime;
}

// A manifest far larger than any run writes is not read.
const ManifestLimit = 2 ** 30;

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const isPlainName = (name) => typeof name === 'string' && name !== '' && name !== '.' && name !== '..' &&
    !name.includes('/') && !name.includes('\0');

// The files that the manifest.json in `dir` says an earlier run wrote: plain names in that
// folder only. None when there is no manifest to read; a link of that name is not followed.
function earlierFiles(dir) {
    let manifest;
    try {
        const fd = fs.openSync(path.join(dir, 'manifest.json'), fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW);
        try {
            const st = fs.fstatSync(fd);
            if (!st.isFile() || st.size >= ManifestLimit)
                return [];
            manifest = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(fs.readFileSync(fd)));
        } finally {
            fs.closeSync(fd);
        }
    } catch {
        return [];
    }
    if (!isObject(manifest))
        return [];
    const names = [manifest.pdf];
    if (Array.isArray(manifest.graphics))
        for (const g of manifest.graphics)
            if (isObject(g) && isObject(g.files))
                names.push(...Object.values(g.files));
    return names.filter(isPlainName);
}

// What an earlier run wrote and no graphic claims now goes: the name itself, a link never
// followed; the manifest and the sheet are replaced, not removed.
function removeUnclaimed(dir, earlier, claimed) {
    for (const name of earlier)
        if (!claimed.has(name) && name !== 'manifest.json' && name !== 'index.html')
            fs.rmSync(path.join(dir, name), { force: true });
}

async function runConvert(args) {
    const { given, operands } = parseArgs('convert', convertOptions, args);
    const formats = given.has('format') ? convertFormats(given.get('format')) : ['svg', 'wmf'];
    if (given.has('jobs'))
        numberOption('convert', 'jobs', given.get('jobs'), 1, 1024);
    if (operands.length === 0)
        return usageProblem('convert', 'PATH is missing');
    if (operands.length > 1 || fs.statSync(operands[0], { throwIfNoEntry: false })?.isDirectory())
        return usageProblem('convert', 'the node command converts one library; folders and several libraries are the native kelvara\'s');
    if (!given.has('output'))
        return usageProblem('convert', '-o DIR is missing');
    const file = operands[0], dir = given.get('output'), quiet = given.has('quiet'), update = given.has('update');
    const asciiNames = given.has('ascii-names');
    const { kelvara, options } = await opening('convert', given);
    const bytes = readLibrary(file);
    const libraryTime = fs.statSync(file, { bigint: true }).mtimeNs;
    const library = kelvara.open(bytes, options);
    let conversion, count;
    try {
        conversion = library.convert(formats, file, { asciiNames });
        count = conversion.stems.length;
    } catch (e) {
        return failed(file, e);
    }
    try {
        fs.mkdirSync(dir, { recursive: true });
    } catch (e) {
        err(`kelvara: ${dir}: ${reason(e)}\n`);
        return new Exit(1);
    }
    const showProgress = !quiet && process.stderr.isTTY;
    const failures = [], claimed = new Set();
    for (let i = 0; i < count; ++i) {
        let made;
        try {
            made = conversion.graphic(i);
        } catch (e) {
            if (!(e instanceof KelvaraError))
                throw e;
            failures.push({ index: i, text: `${e.text} (${e.code})` });
            continue;
        }
        // All the graphic's files or none: those written are taken back when a later one fails.
        const written = [];
        for (const f of made.files) {
            if (update && upToDate(dir, f.name, libraryTime))
                continue;
            try {
                writeFolderFile(dir, f.name, f.bytes);
                written.push(f.name);
            } catch (e) {
                const why = `cannot write ${f.name}: ${reason(e)}`;
                for (const name of written)
                    fs.rmSync(path.join(dir, name), { force: true });
                conversion.failed(i, why);
                failures.push({ index: i, text: why });
                break;
            }
        }
        if (failures.at(-1)?.index !== i)
            for (const f of made.files)
                claimed.add(f.name);
        if (showProgress)
            drawProgress(i + 1, count);
    }
    if (showProgress)
        err('\r\x1b[K');
    // Before the manifest that names them is replaced.
    if (update)
        removeUnclaimed(dir, earlierFiles(dir), claimed);
    const { manifest, index } = conversion.texts();
    for (const [name, text] of [['manifest.json', manifest], ['index.html', index]]) {
        try {
            const old = update ? fs.readFileSync(path.join(dir, name), { flag: 'r' }) : null;
            if (old === null || Buffer.compare(old, Buffer.from(text)) !== 0)
                writeFolderFile(dir, name, text);
        } catch (e) {
            if (update && e.code === 'ENOENT') {
                writeFolderFile(dir, name, text);
                continue;
            }
            err(`kelvara: ${dir}: cannot write ${name}: ${reason(e)}\n`);
            return new Exit(1);
        }
    }
    // A line for each graphic that failed, then how many were converted.
    if (!quiet || failures.length) {
        const names = library.list().graphics;
        for (const f of failures)
            err(`kelvara: ${file}: graphic ${f.index} "${names[f.index].name}": ${f.text}\n`);
        err(`kelvara: ${file}: converted ${count - failures.length} of ${count} ${count === 1 ? 'graphic' : 'graphics'} into ${dir}\n`);
    }
    return new Exit(failures.length ? 1 : 0);
}

async function main(argv) {
    if (argv[0] === '--help' || argv[0] === '-h') {
        out(help());
        return new Exit(0);
    }
    if (argv[0] === '--version') {
        out(`kelvara ${version}\n`);
        return new Exit(0);
    }
    if (argv.length === 0) {
        err(help());
        return new Exit(2);
    }
    if (!Object.hasOwn(verbs, argv[0])) {
        err(`kelvara: ${argv[0].startsWith('-') ? 'unknown option' : 'unknown verb'} '${argv[0]}'\n` +
            `usage: kelvara VERB ARGS...   (VERB: ${Object.keys(verbs).join(', ')}; kelvara --help describes them)\n`);
        return new Exit(2);
    }
    const verb = verbs[argv[0]];
    return verb.run(argv.slice(1));
}

try {
    process.exitCode = (await main(process.argv.slice(2))).status;
} catch (e) {
    if (!(e instanceof Exit))
        throw e;
    process.exitCode = e.status;
}

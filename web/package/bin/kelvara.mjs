#!/usr/bin/env node
// kelvara list / kelvara import on node: the same options, messages, exit statuses and files
// as the `kelvara` command's verbs of those names (0 success, 1 failure, 2 usage error). The
// import runs without the progress dialog: --quiet is taken and changes nothing.
import fs from 'node:fs';
import path from 'node:path';
import util from 'node:util';
import { KelvaraError, loadKelvara } from '../kelvara.mjs';

const version = JSON.parse(fs.readFileSync(new URL('../package.json', import.meta.url))).version;

const verbs = {
    list: { usage: 'LIBRARY [--json]', summary: 'list the graphics of a library with their record offsets', run: runList },
    import: {
        usage: 'LIBRARY [--index N] [--format wmf|svg] [--quiet] -o OUT',
        summary: 'render one graphic to a placeable .wmf or an .svg (OUT - is stdout)',
        run: runImport,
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

function usageError(name) {
    err(`usage: kelvara ${name} ${verbs[name].usage}\n`);
    return new Exit(2);
}

function verbHelp(name) {
    out(`usage: kelvara ${name} ${verbs[name].usage}\n${verbs[name].summary}\n`);
    return new Exit(0);
}

function help() {
    let text = 'usage: kelvara VERB ARGS...\n\nverbs:\n';
    for (const [name, v] of Object.entries(verbs))
        text += `  kelvara ${name} ${v.usage}\n      ${v.summary}\n`;
    return text + '\nkelvara --help, or kelvara VERB --help, prints this text; kelvara --version the version.\n';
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

async function runList(args) {
    let file = null, json = false, options = true;
    for (const a of args) {
        if (options && a === '--') {
            options = false;
        } else if (!options) {
            if (file !== null)
                return usageError('list');
            file = a;
        } else if (a === '--help' || a === '-h') {
            return verbHelp('list');
        } else if (a === '--json') {
            json = true;
        } else if (a.startsWith('-') || file !== null) {
            return usageError('list');
        } else {
            file = a;
        }
    }
    if (file === null)
        return usageError('list');
    const bytes = readLibrary(file);
    try {
        writeAll(1, (await loadKelvara()).open(bytes).listingText(json));
    } catch (e) {
        return failed(file, e);
    }
    return new Exit(0);
}

// As strtol reads a decimal number, all of the text, within 32 bits.
function parseIndex(text) {
    if (!/^[ \t\n\v\f\r]*[+-]?[0-9]+$/.test(text))
        return null;
    const v = BigInt(text.trim());
    return v < -0x80000000n || v > 0x7fffffffn ? null : Number(v);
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

async function runImport(args) {
    if (args.includes('--help') || args.includes('-h'))
        return verbHelp('import');
    let file = null, outFile = null, index = 0, format = null, options = true;
    for (let i = 0; i < args.length; ++i) {
        const a = args[i];
        if (options && a === '--') {
            options = false;
        } else if (options && (a === '--index' || a === '-o' || a === '--format')) {
            if (i + 1 >= args.length)
                return usageError('import');
            const value = args[++i];
            if (a === '-o')
                outFile = value;
            else if (a === '--format' && (format = formatNamed(value)) === null)
                return usageError('import');
            else if (a === '--index' && (index = parseIndex(value)) === null)
                return usageError('import');
        } else if (options && a === '--quiet') {
            // no progress line to hide
        } else if (options && a.startsWith('-') && a !== '-') {
            return usageError('import');
        } else if (file !== null) {
            return usageError('import');
        } else {
            file = a;
        }
    }
    if (file === null || outFile === null)
        return usageError('import');
    format = format ?? formatOf(outFile);
    if (format === null) {
        err(`kelvara: ${outFile}: OUT must end in .wmf or .svg, or give --format\n`);
        return new Exit(2);
    }
    const library = (await loadKelvara()).open(readLibrary(file));
    let picture;
    try {
        picture = format === 'svg' ? library.svg(index) : library.wmf(index);
    } catch (e) {
        return failed(file, e);
    }
    writeOutput(outFile, picture.bytes);
    return new Exit(0);
}

async function main(argv) {
    if (argv[0] === '--help' || argv[0] === '-h') {
        out(help());
        return new Exit(0);
    }
    if (argv.length === 1 && argv[0] === '--version') {
        out(`kelvara ${version}\n`);
        return new Exit(0);
    }
    const verb = verbs[argv[0]];
    if (argv.length === 0 || !Object.hasOwn(verbs, argv[0])) {
        err(help());
        return new Exit(2);
    }
    return verb.run(argv.slice(1));
}

try {
    process.exitCode = (await main(process.argv.slice(2))).status;
} catch (e) {
    if (!(e instanceof Exit))
        throw e;
    process.exitCode = e.status;
}

// kelvara: Kelvara graphics libraries in JavaScript. The filter's own C++ core, compiled to
// WebAssembly, lists a library given as bytes and renders its graphics to placeable WMF and SVG,
// byte for byte what the `kelvara` command writes.
//
// The one source of the API: build_package.mjs makes of it the browser's ES module (the core
// built for the web, no Node built-ins), the CommonJS module for node (the core built for node)
// and the ES module for node over that one, and the viewer inlines it. `createKelvaraCore` is
// the core's factory, given by each; `export` marks what the package exports.

// A failure of the filter: `code` is its number (5301 Not my file, 5309 Bad file data,
// 5311 Out of memory, 5313 Metafile failed), `message` its text.
export class KelvaraError extends Error {
    constructor(code, message) {
        super(`${message} (${code})`);
        this.name = 'KelvaraError';
        this.code = code;
        this.text = message;
    }
}

// The module hands back UTF-8: names decoded from the library's code page (windows-1252).
const utf8Text = new TextDecoder();
const DefaultCodePage = 1252;

function asBytes(bytes) {
    if (bytes instanceof Uint8Array)
        return bytes;
    if (bytes instanceof ArrayBuffer || ArrayBuffer.isView(bytes))
        return new Uint8Array(bytes.buffer ?? bytes, bytes.byteOffset ?? 0, bytes.byteLength);
    throw new TypeError('a library is given as a Uint8Array or an ArrayBuffer');
}

// One module, one library file in its memory: a library's bytes are put there when it is used
// after another. Every call runs to its end before the next, so nothing is shared halfway.
class Core {
    constructor(module) {
        this.module = module;
        this.current = null;
        this.conversions = 0;
    }

    use(library) {
        if (this.current !== library) {
            this.current = null;
            this.module.FS.writeFile('/library.kqlib', library.bytes);
            this.current = library;
        }
    }

    // The answer of the call just made: its bytes (copied out), each file of them when it
    // holds several, or a KelvaraError.
    answer(code) {
        const m = this.module;
        if (code !== 0)
            throw new KelvaraError(code, m.UTF8ToString(m._kelvara_message()));
        const data = m._kelvara_data(), size = m._kelvara_answer_size();
        const bytes = m.HEAPU8.slice(data, data + size), parts = [];
        for (let k = 0, at = 0, count = m._kelvara_parts(); k < count; ++k) {
            const length = m._kelvara_part(k);
            parts.push(bytes.subarray(at, at + length));
            at += length;
        }
        return { bytes, parts, width: m._kelvara_width(), height: m._kelvara_height() };
    }

    // The number of the code page a caller names; a RangeError that names it when it is none
    // this module decodes.
    codePageNamed(label) {
        if (label === undefined)
            return DefaultCodePage;
        const text = String(label);
        const number = /^[\x21-\x7e]{1,40}$/.test(text) ? this.module.ccall('kelvara_code_page', 'number', ['string'], [text]) : 0;
        if (number > 0)
            return number;
        throw new RangeError(number < 0 ? `code page ${-number} cannot be decoded here: the JavaScript TextDecoder has no such code page`
                                        : `unknown code page '${text}' (one of 1250-1258, 874, 932, 936, 949, 950, as the number, cpN or windows-N)`);
    }

    // Text (a string, or bytes) for the call that follows, which takes it.
    give(text) {
        const bytes = typeof text === 'string' ? new TextEncoder().encode(text) : text;
        const at = this.module._kelvara_input(bytes.length);
        if (at === 0 && bytes.length > 0)
            throw new KelvaraError(5311, 'Out of memory');
        this.module.HEAPU8.set(bytes, at);
    }

    // The library that a conversion, or an archive, reads from now on; the one shown stays.
    useForConversion(bytes) {
        this.module.FS.writeFile('/conversion.kqlib', bytes);
        return ++this.conversions;
    }
}

// Fields for the module, NUL-separated UTF-8.
function joined(fields) {
    const parts = fields.map((f) => new TextEncoder().encode(f));
    const out = new Uint8Array(Math.max(0, parts.reduce((n, p) => n + p.length + 1, 0) - 1));
    let at = 0;
    for (const p of parts) {
        out.set(p, at);
        at += p.length + 1;
    }
    return out;
}

const lines = (bytes) => new TextDecoder().decode(bytes).split('\n').slice(0, -1);
const convertFormats = ['svg', 'wmf', 'png'];

// A library on its way through `kelvara convert`, one conversion at a time in a module.
class Conversion {
    constructor(core, bytes, formats, path, codePage) {
        if (!Array.isArray(formats) || formats.length === 0 ||
            formats.some((f, i) => !convertFormats.includes(f) || formats.indexOf(f) !== i))
            throw new RangeError(`formats are some of ${convertFormats.join(', ')}, each once`);
        this.core = core;
        this.formats = formats.slice();
        this.serial = core.useForConversion(bytes);
        core.give(joined([this.formats.join(','), String(path)]));
        this.stems = lines(core.answer(core.module._kelvara_convert_begin(codePage, 0)).bytes);
    }

    check() {
        if (this.core.conversions !== this.serial)
            throw new Error('another conversion has begun since this one');
    }

    // Graphic `index`: { files: [{ format, name, bytes }], width, height }, the files in the
    // order of the formats; a PNG's bytes are null, for the caller to draw (from the SVG).
    // Throws KelvaraError, which the manifest then tells too.
    graphic(index) {
        this.check();
        const { parts, width, height } = this.core.answer(this.core.module._kelvara_convert_graphic(index));
        let part = 0;
        const files = this.formats.map((format) => ({
            format, name: `${this.stems[index]}.${format}`, bytes: format === 'png' ? null : parts[part++],
        }));
        return { files, width, height };
    }

    // A file of graphic `index` that could not be made after all: the graphic failed, for `why`.
    failed(index, why) {
        this.check();
        this.core.give(why);
        this.core.answer(this.core.module._kelvara_convert_failed(index));
    }

    // manifest.json and index.html, as bytes: what was converted and what failed.
    texts() {
        this.check();
        const [manifest, index] = this.core.answer(this.core.module._kelvara_convert_texts()).parts;
        return { manifest, index };
    }
}

// Libraries and skipped files listed as an archive conversion of the PATHs `paths` lists
// them, names in `codePage`, each library then converted in turn; for the viewer's "Save all".
class Archive {
    constructor(core, paths, codePage) {
        this.core = core;
        this.codePage = codePage;
        core.give(joined(paths));
        core.answer(core.module._kelvara_archive_begin());
    }

    // The library found at `path`, `under` PATH number `given` (its path below it): listed into
    // the archive; its KelvaraError, or null.
    add(path, under, given, bytes) {
        this.core.useForConversion(bytes);
        this.core.give(joined([path, under, String(given)]));
        try {
            this.core.answer(this.core.module._kelvara_archive_library(this.codePage));
            return null;
        } catch (e) {
            if (e instanceof KelvaraError)
                return e;
            throw e;
        }
    }

    skip(path, reason) {
        this.core.give(joined([path, reason]));
        this.core.answer(this.core.module._kelvara_archive_skipped());
    }

    // Each library's folder in the order added, '' for one that failed.
    folders() {
        return lines(this.core.answer(this.core.module._kelvara_archive_folders()).bytes);
    }

    // Library `at` (in the order added) has been converted by `conversion`, the latest, whose
    // texts are made after this.
    converted(at, conversion) {
        conversion.check();
        this.core.answer(this.core.module._kelvara_archive_converted(at));
    }

    texts() {
        const [manifest, index] = this.core.answer(this.core.module._kelvara_archive_texts()).parts;
        return { manifest, index };
    }
}

class Library {
    constructor(core, bytes, codePage) {
        this.core = core;
        this.bytes = asBytes(bytes).slice();
        this.codePage = codePage;
    }

    // What `kelvara list` prints: the plain text, or with `json` its JSON line, as UTF-8 bytes.
    listingText(json = false) {
        this.core.use(this);
        return this.core.answer(this.core.module._kelvara_list(json ? 1 : 0, this.codePage)).bytes;
    }

    // { name, kind, count, graphics: [{ index, name, offset }] }; kind is "square", "tall" or
    // "wide"; offset is the graphic's record offset in the file.
    list() {
        return JSON.parse(utf8Text.decode(this.listingText(true)));
    }

    // The file-name stems `kelvara convert` gives the graphics, in order: safe on every file
    // system and distinct where letter case does not count ("Star", "Star-2", ...).
    fileStems() {
        this.core.use(this);
        const text = utf8Text.decode(this.core.answer(this.core.module._kelvara_file_stems(this.codePage, 0)).bytes);
        return text.split('\n').slice(0, -1);
    }

    // Its conversion as `kelvara convert --format FORMATS PATH` makes it (svg, wmf, png; PATH
    // the library's path for the manifest), ending any conversion before it.
    convert(formats = ['svg', 'wmf'], path = '') {
        return new Conversion(this.core, this.bytes, formats, path, this.codePage);
    }

    // Graphic `index` as the contents of a placeable .wmf file; width and height are the
    // picture's bounds in units of 1/2160 inch.
    wmf(index) {
        return this.render(index, false);
    }

    // Graphic `index` as SVG text, with the same width and height.
    svg(index) {
        const { bytes, width, height } = this.render(index, true);
        return { text: new TextDecoder().decode(bytes), bytes, width, height };
    }

    render(index, svg) {
        if (!Number.isInteger(index) || index < -0x80000000 || index > 0x7fffffff)
            throw new RangeError('a graphic index is a 32-bit integer');
        this.core.use(this);
        return this.core.answer(this.core.module._kelvara_import(index, svg ? 1 : 0, this.codePage));
    }
}

class Kelvara {
    constructor(module) {
        this.core = new Core(module);
    }

    // A library given as its bytes; nothing is read until it is listed or rendered. Its names
    // are in the code page `codepage` (windows-1252 unless given), named as `--codepage` names
    // it: a Windows number, cpN or windows-N.
    open(bytes, { codepage } = {}) {
        return new Library(this.core, bytes, this.core.codePageNamed(codepage));
    }

    // An archive conversion's listing of the PATHs given, for libraries converted one by one
    // (the viewer's).
    archive(paths, { codepage } = {}) {
        return new Archive(this.core, paths, this.core.codePageNamed(codepage));
    }
}

// The module, ready: `const kelvara = await loadKelvara(); kelvara.open(bytes).list()`.
export async function loadKelvara() {
    return new Kelvara(await createKelvaraCore());
}

export const UnitsPerInch = 2160;

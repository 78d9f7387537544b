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
const utf8 = new TextDecoder();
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
    }

    use(library) {
        if (this.current !== library) {
            this.current = null;
            this.module.FS.writeFile('/library.kqlib', library.bytes);
            this.current = library;
        }
    }

    // The answer of the call just made: its bytes (copied out), or a KelvaraError.
    answer(code) {
        const m = this.module;
        if (code !== 0)
            throw new KelvaraError(code, m.UTF8ToString(m._kelvara_message()));
        const data = m._kelvara_data(), size = m._kelvara_size();
        return { bytes: m.HEAPU8.slice(data, data + size), width: m._kelvara_width(), height: m._kelvara_height() };
    }
}

class Library {
    constructor(core, bytes) {
        this.core = core;
        this.bytes = asBytes(bytes).slice();
        this.codePage = DefaultCodePage;
    }

    // What `kelvara list` prints: the plain text, or with `json` its JSON line, as UTF-8 bytes.
    listingText(json = false) {
        this.core.use(this);
        return this.core.answer(this.core.module._kelvara_list(json ? 1 : 0, this.codePage)).bytes;
    }

    // { name, kind, count, graphics: [{ index, name, offset }] }; kind is "square", "tall" or
    // "wide"; offset is the graphic's record offset in the file.
    list() {
        return JSON.parse(utf8.decode(this.listingText(true)));
    }

    // The file-name stems `kelvara convert` gives the graphics, in order: safe on every file
    // system and distinct where letter case does not count ("Star", "Star-2", ...).
    fileStems() {
        this.core.use(this);
        const text = utf8.decode(this.core.answer(this.core.module._kelvara_file_stems(this.codePage, 0)).bytes);
        return text.split('\n').slice(0, -1);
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

    // A library given as its bytes; nothing is read until it is listed or rendered.
    open(bytes) {
        return new Library(this.core, bytes);
    }
}

// The module, ready: `const kelvara = await loadKelvara(); kelvara.open(bytes).list()`.
export async function loadKelvara() {
    return new Kelvara(await createKelvaraCore());
}

export const UnitsPerInch = 2160;

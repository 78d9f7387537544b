// The viewer: libraries dropped or chosen, files and folders however deep, are read by the
// module in this page. One library shows as a grid that draws only the cells on screen, each
// from our SVG; several, or a folder, show first as an archive: every library found with its
// path, name, kind and count, and the files skipped. A larger view saves SVG, WMF and PNG, and
// "Save all" a zip laid out as `kelvara convert` lays out its folder.
const $ = (id) => document.getElementById(id);
const grid = $('grid'), sizer = $('sizer'), view = $('view');
const cellWidth = 176, cellHeight = 200, overscanRows = 2, keptPictures = 1500;
const pngDpi = 96;

const kelvaraReady = loadKelvara();
let shown = null;        // { file, name, library, listing, stems }
let archive = null;      // { title, paths, found: [{ path, under, given, file, library: bool, reason, listing, error }] }
let current = 0;         // the graphic the grid's focus is on (roving tabindex)
let viewed = -1;         // the graphic in the larger view
let columns = 1;
const cells = new Map();     // index -> cell element on screen
const pictures = new Map();  // index -> { url, svg, width, height } or { error }, oldest first
let queue = [];              // indices waiting for a picture, in the order they were asked
let pumping = false;
let timing = null;           // the drop's time and the first screen's cells still to paint

// A failure as the page shows it: "Bad file data (5309)".
const describe = (e) => (e instanceof KelvaraError ? e.message : String(e && e.message ? e.message : e));
const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;

function clear() {
    for (const p of pictures.values())
        if (p.url)
            URL.revokeObjectURL(p.url);
    pictures.clear();
    cells.forEach((cell) => cell.remove());
    cells.clear();
    queue = [];
    shown = null;
    sizer.style.height = '0px';
    grid.hidden = true;
    $('summary').textContent = '';
    $('error').textContent = '';
    $('zip-status').textContent = '';
    $('save-all').disabled = true;
}

// The code page of the libraries' names, as chosen last time.
const codepage = $('codepage');
try {
    codepage.value = localStorage.getItem('kelvara.codepage') || '1252';
} catch {
    // storage refused (a private window): the default
}
if (!codepage.value)
    codepage.value = '1252';
const openOptions = () => ({ codepage: Number(codepage.value) });

// A library of `file`: the grid of its graphics. `name` is how the page names the file.
async function openLibrary(file, name, started = performance.now()) {
    clear();
    document.body.dataset.state = 'loading';
    document.body.dataset.view = 'library';
    $('archive').hidden = true;
    $('back').hidden = archive === null;
    const kelvara = await kelvaraReady;
    try {
        const library = kelvara.open(new Uint8Array(await file.arrayBuffer()), openOptions());
        const listing = library.list();
        shown = { file, name, library, listing, stems: library.fileStems() };
    } catch (e) {
        $('error').textContent = `${name} cannot be shown: ${describe(e)}`;
        document.body.dataset.state = 'failed';
        return;
    }
    const { listing } = shown;
    $('summary').textContent = `${listing.name} — ${listing.kind} — ${plural(listing.count, 'graphic', 'graphics')}`;
    $('save-all').disabled = listing.count === 0;
    grid.hidden = listing.count === 0;
    current = 0;
    grid.scrollTop = 0;
    timing = { started, waiting: null };
    layout();
    document.body.dataset.state = 'ready';
}

// The cells are placed anew only when the number of columns changes, and the graphic that had
// the focus keeps it.
function layout() {
    if (!shown)
        return;
    const fitting = Math.max(1, Math.floor(grid.clientWidth / cellWidth));
    if (fitting !== columns || cells.size === 0) {
        const focused = grid.contains(document.activeElement);
        columns = fitting;
        cells.forEach((cell) => cell.remove());
        cells.clear();
        draw();
        if (focused && cells.has(current))
            cells.get(current).querySelector('button').focus();
    } else {
        draw();
    }
    sizer.style.height = `${Math.ceil(shown.listing.count / columns) * cellHeight}px`;
}

// The cells of the rows on screen (and a few beyond), and none other but the focused one.
function draw() {
    if (!shown)
        return;
    const count = shown.listing.count;
    const firstRow = Math.max(0, Math.floor(grid.scrollTop / cellHeight) - overscanRows);
    const lastRow = Math.ceil((grid.scrollTop + grid.clientHeight) / cellHeight) + overscanRows;
    const first = firstRow * columns, last = Math.min(count, lastRow * columns);
    for (const [index, cell] of cells)
        if ((index < first || index >= last) && index !== current) {
            cell.remove();
            cells.delete(index);
        }
    const wanted = [];
    for (let i = first; i < last; ++i)
        if (!cells.has(i))
            wanted.push(makeCell(i));
    if (timing && timing.waiting === null) {
        const onScreenLast = Math.min(count, Math.ceil((grid.scrollTop + grid.clientHeight) / cellHeight) * columns);
        timing.waiting = new Set();
        for (let i = Math.floor(grid.scrollTop / cellHeight) * columns; i < onScreenLast; ++i)
            timing.waiting.add(i);
        if (timing.waiting.size === 0)
            firstScreenDone();
    }
    queue = wanted.concat(queue.filter((i) => cells.has(i)));
    pump();
}

function makeCell(index) {
    const g = shown.listing.graphics[index];
    const cell = document.createElement('div');
    cell.className = 'cell';
    cell.setAttribute('role', 'listitem');
    cell.setAttribute('aria-setsize', shown.listing.count);
    cell.setAttribute('aria-posinset', index + 1);
    cell.style.left = `${(index % columns) * cellWidth}px`;
    cell.style.top = `${Math.floor(index / columns) * cellHeight}px`;
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.index = index;
    button.tabIndex = index === current ? 0 : -1;
    const picture = document.createElement('span');
    picture.className = 'picture';
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = g.name;
    button.append(picture, name);
    cell.append(button);
    sizer.append(cell);
    cells.set(index, cell);
    const p = pictures.get(index);
    if (p)
        showPicture(index, p);
    return index;
}

// Pictures are made a few milliseconds at a time, so that scrolling and keys stay quick.
function pump() {
    if (pumping)
        return;
    pumping = true;
    setTimeout(() => {
        pumping = false;
        const until = performance.now() + 12;
        while (queue.length && performance.now() < until) {
            const index = queue.shift();
            if (cells.has(index) && !pictures.has(index))
                showPicture(index, picture(index));
        }
        if (queue.length)
            pump();
    }, 0);
}

function picture(index) {
    let p = pictures.get(index);
    if (p) {
        pictures.delete(index);  // most recently used goes last
    } else {
        try {
            const svg = shown.library.svg(index);
            p = { svg: svg.bytes, width: svg.width, height: svg.height };
            p.url = URL.createObjectURL(new Blob([svg.bytes], { type: 'image/svg+xml' }));
        } catch (e) {
            p = { error: describe(e) };
        }
    }
    pictures.set(index, p);
    for (const [old, q] of pictures) {
        if (pictures.size <= keptPictures)
            break;
        if (cells.has(old) || old === viewed)
            continue;
        if (q.url)
            URL.revokeObjectURL(q.url);
        pictures.delete(old);
    }
    return p;
}

function showPicture(index, p) {
    const cell = cells.get(index);
    if (!cell)
        return;
    const holder = cell.querySelector('.picture');
    holder.replaceChildren();
    const name = shown.listing.graphics[index].name;
    if (p.error) {
        const failed = document.createElement('span');
        failed.className = 'failed';
        failed.textContent = p.error;
        holder.append(failed);
        cell.querySelector('button').setAttribute('aria-label', `${name}: ${p.error}`);
        painted(index);
        return;
    }
    const img = document.createElement('img');
    img.alt = '';  // the button's text names the picture
    img.decoding = 'async';
    img.addEventListener('load', () => painted(index), { once: true });
    img.addEventListener('error', () => painted(index), { once: true });
    img.src = p.url;
    holder.append(img);
}

function painted(index) {
    if (!timing || !timing.waiting)
        return;
    timing.waiting.delete(index);
    if (timing.waiting.size === 0)
        firstScreenDone();
}

// For people measuring the page: the time from the drop to the first screen of pictures.
function firstScreenDone() {
    document.body.dataset.firstGraphicsMs = Math.round(performance.now() - timing.started);
    timing = null;
}

function focusGraphic(index) {
    if (!shown || shown.listing.count === 0)
        return;
    index = Math.max(0, Math.min(shown.listing.count - 1, index));
    const old = cells.get(current);
    if (old)
        old.querySelector('button').tabIndex = -1;
    current = index;
    const top = Math.floor(index / columns) * cellHeight;
    if (top < grid.scrollTop)
        grid.scrollTop = top;
    else if (top + cellHeight > grid.scrollTop + grid.clientHeight)
        grid.scrollTop = top + cellHeight - grid.clientHeight;
    draw();
    const button = cells.get(index).querySelector('button');
    button.tabIndex = 0;
    button.focus();
}

grid.addEventListener('keydown', (event) => {
    if (!shown || !event.target.dataset.index)
        return;
    const rowsOnScreen = Math.max(1, Math.floor(grid.clientHeight / cellHeight));
    const moves = {
        ArrowLeft: -1, ArrowRight: 1, ArrowUp: -columns, ArrowDown: columns,
        PageUp: -columns * rowsOnScreen, PageDown: columns * rowsOnScreen,
        Home: -Infinity, End: Infinity,
    };
    if (!(event.key in moves))
        return;
    event.preventDefault();
    const count = shown.listing.count;
    let to = current + moves[event.key];
    if (event.key === 'ArrowDown' && to >= count)  // the row below, if any, is shorter: its last
        to = Math.floor(current / columns) < Math.floor((count - 1) / columns) ? count - 1 : current;
    else if (event.key === 'ArrowUp' && to < 0)
        to = current;
    focusGraphic(Number.isFinite(to) ? to : to < 0 ? 0 : count - 1);
});

grid.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-index]');
    if (button)
        openView(Number(button.dataset.index));
});

grid.addEventListener('scroll', () => draw(), { passive: true });
new ResizeObserver(() => layout()).observe(grid);

function openView(index) {
    current = index;
    viewed = index;
    const g = shown.listing.graphics[index];
    const p = picture(index);
    $('view-name').textContent = g.name;
    $('view-error').textContent = p.error ? `This graphic cannot be drawn: ${p.error}` : '';
    $('view-size').textContent = p.error ? '' :
        `${(p.width / UnitsPerInch).toFixed(2)} × ${(p.height / UnitsPerInch).toFixed(2)} in (graphic ${index + 1} of ${shown.listing.count})`;
    const img = $('view-img');
    img.alt = g.name;
    img.hidden = Boolean(p.error);
    img.src = p.error ? '' : p.url;
    for (const id of ['save-svg', 'save-wmf', 'save-png'])
        $(id).disabled = Boolean(p.error);
    view.showModal();
}

view.addEventListener('close', () => {
    viewed = -1;
    if (shown)
        focusGraphic(current);
});
$('close-view').addEventListener('click', () => view.close());

function save(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

$('save-svg').addEventListener('click', () => {
    save(new Blob([picture(viewed).svg], { type: 'image/svg+xml' }), `${shown.stems[viewed]}.svg`);
});
$('save-wmf').addEventListener('click', () => {
    save(new Blob([shown.library.wmf(viewed).bytes], { type: 'image/wmf' }), `${shown.stems[viewed]}.wmf`);
});

// round(value / divisor) for positive numbers, as the native PNG writer rounds.
const rounded = (value, divisor) => Math.floor((value + Math.floor(divisor / 2)) / divisor);

// A PNG's pHYs chunk after its header (the signature and IHDR, 33 bytes): the resolution.
function withResolution(png, pixelsPerMetre) {
    const chunk = new Uint8Array(21), data = new DataView(chunk.buffer);
    data.setUint32(0, 9);
    chunk.set([0x70, 0x48, 0x59, 0x73], 4);  // pHYs
    data.setUint32(8, pixelsPerMetre);
    data.setUint32(12, pixelsPerMetre);
    chunk[16] = 1;  // the unit is the metre
    data.setUint32(17, crc32(chunk.subarray(4, 17)));
    const out = new Uint8Array(png.length + chunk.length);
    out.set(png.subarray(0, 33));
    out.set(chunk, 33);
    out.set(png.subarray(33), 33 + chunk.length);
    return out;
}

// Our SVG drawn by the browser into a PNG of width x height pixels, with its resolution.
async function drawnPng(svgBytes, width, height, pixelsPerMetre) {
    const url = URL.createObjectURL(new Blob([svgBytes], { type: 'image/svg+xml' }));
    try {
        const img = new Image();
        img.src = url;
        await img.decode();
        const canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        canvas.getContext('2d').drawImage(img, 0, 0, width, height);
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
        if (!blob)
            throw new Error(`the browser could not draw ${width} x ${height} pixels`);
        return withResolution(new Uint8Array(await blob.arrayBuffer()), pixelsPerMetre);
    } finally {
        URL.revokeObjectURL(url);
    }
}

// The PNG of a picture at `dpi`, sized as `kelvara convert` sizes it.
function pngAtDpi(svgBytes, right, bottom, dpi) {
    const width = Math.max(1, rounded(right * dpi, UnitsPerInch)), height = Math.max(1, rounded(bottom * dpi, UnitsPerInch));
    return drawnPng(svgBytes, width, height, rounded(dpi * 10000, 254));
}

// The larger view's PNG: its longer side the size chosen, its resolution what that makes of it.
$('save-png').addEventListener('click', async () => {
    const p = picture(viewed), stem = shown.stems[viewed];
    const longer = Number($('png-size').value), across = Math.max(p.width, p.height);
    const width = Math.max(1, rounded(p.width * longer, across)), height = Math.max(1, rounded(p.height * longer, across));
    const pixelsPerMetre = rounded(width * UnitsPerInch * 10000, p.width * 254);
    try {
        save(new Blob([await drawnPng(p.svg, width, height, pixelsPerMetre)], { type: 'image/png' }), `${stem}.png`);
    } catch (e) {
        $('view-error').textContent = `The PNG could not be made: ${describe(e)}`;
    }
});

const pause = () => new Promise((resolve) => setTimeout(resolve, 0));

// One library's files as `kelvara convert` writes them, under `folder` ('' or 'NAME/'), into
// `files`; `done` is told before its manifest and contact sheet are made. Returns how many
// graphics failed.
async function convertInto(files, conversion, count, folder, progress, done = () => {}) {
    let failed = 0;
    for (let i = 0; i < count; ++i) {
        try {
            const g = conversion.graphic(i);
            const made = [], svg = g.files.find((other) => other.format === 'svg').bytes;
            for (const f of g.files)
                made.push({ name: folder + f.name, bytes: f.bytes ?? await pngAtDpi(svg, g.width, g.height, pngDpi), date: new Date() });
            files.push(...made);
        } catch (e) {
            if (!(e instanceof KelvaraError))
                conversion.failed(i, describe(e));
            ++failed;
        }
        if (i % 25 === 24) {
            progress(i + 1);
            await pause();
        }
    }
    done();
    const { manifest, index } = conversion.texts();
    files.push({ name: `${folder}manifest.json`, bytes: manifest, date: new Date() },
               { name: `${folder}index.html`, bytes: index, date: new Date() });
    return failed;
}

function formats() {
    return $('zip-png').checked ? ['svg', 'wmf', 'png'] : ['svg', 'wmf'];
}

async function saveZip(work) {
    const button = $('save-all'), status = $('zip-status');
    button.disabled = true;
    try {
        const { files, name, done } = await work((text) => (status.textContent = text));
        save(await makeZip(files), name);
        status.textContent = done;
    } catch (e) {
        status.textContent = `The zip could not be made: ${describe(e)}`;
    }
    button.disabled = false;
}

// What a zip holds, said as a user reads it.
function savedText(graphics, failed, libraries) {
    const kinds = formats().map((f) => f.toUpperCase()).join(', ').replace(/, ([^,]*)$/, ' and $1');
    let text = `Saved ${plural(graphics - failed, 'graphic', 'graphics')}` +
        (libraries === null ? '' : ` of ${plural(libraries, 'library', 'libraries')}`) + ` as ${kinds}`;
    if (failed)
        text += `; ${plural(failed, 'graphic', 'graphics')} could not be drawn and ${failed === 1 ? 'is' : 'are'} listed in manifest.json`;
    return text;
}

async function zipLibrary(say) {
    const { library, listing, name } = shown;
    const conversion = library.convert(formats(), name);
    const files = [];
    const failed = await convertInto(files, conversion, listing.count, '',
                                     (n) => say(`Making the zip: ${n} of ${listing.count}`));
    return { files, name: `${name.replace(/^.*\//, '').replace(/\.[^.]*$/, '') || 'library'}.zip`,
             done: savedText(listing.count, failed, null) };
}

async function zipArchive(say) {
    const kelvara = await kelvaraReady;
    const listed = kelvara.archive(archive.paths, openOptions());
    const libraries = archive.found.filter((f) => f.library), bytesOf = new Map();
    for (const f of libraries) {
        const bytes = new Uint8Array(await f.file.arrayBuffer());
        bytesOf.set(f, bytes);
        listed.add(f.path, f.under, f.given, bytes);
    }
    for (const f of archive.found.filter((f) => !f.library))
        listed.skip(f.path, f.reason);
    const folders = listed.folders(), files = [];
    let graphics = 0, failed = 0, converted = 0;
    for (let at = 0; at < libraries.length; ++at) {
        if (!folders[at])
            continue;
        ++converted;
        const conversion = kelvara.open(bytesOf.get(libraries[at]), openOptions()).convert(formats(), libraries[at].path);
        const count = conversion.stems.length;
        failed += await convertInto(files, conversion, count, `${folders[at]}/`,
                                    (n) => say(`Making the zip: library ${at + 1} of ${libraries.length}, ${n} of ${count}`),
                                    () => listed.converted(at, conversion));
        graphics += count;
        await pause();
    }
    const { manifest, index } = listed.texts();
    files.push({ name: 'manifest.json', bytes: manifest, date: new Date() },
               { name: 'index.html', bytes: index, date: new Date() });
    return { files, name: `${archive.title}.zip`, done: savedText(graphics, failed, converted) };
}

$('save-all').addEventListener('click', () => saveZip(shown ? zipLibrary : zipArchive));

// ---- Libraries in: files and folders, chosen or dropped ----

// Paths are compared as `kelvara convert` orders what it finds: name by name, by their bytes.
const utf8 = new TextEncoder();
function comparePaths(a, b) {
    const x = a.split('/'), y = b.split('/');
    for (let i = 0; i < Math.min(x.length, y.length); ++i) {
        if (x[i] === y[i])
            continue;
        const p = utf8.encode(x[i]), q = utf8.encode(y[i]);
        for (let k = 0; k < Math.min(p.length, q.length); ++k)
            if (p[k] !== q[k])
                return p[k] - q[k];
        return p.length - q.length;
    }
    return x.length - y.length;
}

const magic = utf8.encode('KQLIBRARY');

// Whether the file begins as a library does, whatever its name.
async function looksLikeLibrary(file) {
    const head = new Uint8Array(await file.slice(0, magic.length).arrayBuffer());
    return head.length === magic.length && head.every((b, i) => b === magic[i]);
}

// Every file of a dropped folder, PATH number `given`, however deep: { path, under, given,
// file } or, when it cannot be read, { path, under, given, reason }.
async function filesOfEntry(entry, given, out) {
    const path = entry.fullPath.replace(/^\/+/, ''), under = path.replace(/^[^/]*\//, '');
    try {
        if (entry.isFile) {
            out.push({ path, under, given, file: await new Promise((resolve, reject) => entry.file(resolve, reject)) });
        } else if (entry.isDirectory) {
            const reader = entry.createReader();
            for (;;) {
                const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
                if (batch.length === 0)
                    break;
                for (const child of batch)
                    await filesOfEntry(child, given, out);
            }
        }
    } catch (e) {
        out.push({ path, under, given, reason: describe(e) });
    }
}

// Files given, from the chooser (a folder's with their paths inside it) or a drop, as the
// PATHs `paths` of a conversion: each { path, under, given, file } or { ..., reason }.
async function openFiles(paths, found, single) {
    const started = performance.now();
    if (single && found.length === 1 && found[0].file) {
        archive = null;
        return openLibrary(found[0].file, found[0].path, started);
    }
    clear();
    archive = { title: paths.length === 1 ? paths[0] : 'libraries', paths, found: [] };
    document.body.dataset.state = 'loading';
    document.body.dataset.view = 'archive';
    $('archive').hidden = false;
    $('back').hidden = true;
    const rows = $('libraries').tBodies[0], skipped = $('skipped');
    rows.replaceChildren();
    skipped.replaceChildren();
    found.sort((a, b) => a.given - b.given || comparePaths(a.path, b.path));
    const kelvara = await kelvaraReady;
    // Each file's first bytes, and a library's whole, are read a few files ahead of the listing,
    // so that the reading of one overlaps the listing of another.
    const ahead = 16, reads = [];
    const readOf = (i) => {
        const f = found[i];
        return f.reason !== undefined ? Promise.resolve({ reason: f.reason }) :
            looksLikeLibrary(f.file).then((library) => (library ? f.file.arrayBuffer().then((bytes) => ({ bytes }))
                                                                : { reason: 'not a library' }),
                                          (e) => ({ reason: describe(e) }));
    };
    for (let i = 0; i < found.length; ++i) {
        for (let k = reads.length; k < Math.min(found.length, i + ahead); ++k)
            reads.push(readOf(k));
        const f = found[i], read = await reads[i];
        reads[i] = null;
        const entry = { path: f.path, under: f.under, given: f.given, file: f.file ?? null, library: Boolean(read.bytes),
                        reason: read.reason ?? null };
        archive.found.push(entry);
        if (entry.library) {
            try {
                entry.listing = kelvara.open(new Uint8Array(read.bytes), openOptions()).list();
            } catch (e) {
                entry.error = describe(e);
            }
            rows.append(libraryRow(entry));
        } else {
            const item = document.createElement('li');
            item.textContent = `${entry.path}: ${entry.reason}`;
            skipped.append(item);
        }
    }
    showArchive();
}

function libraryRow(entry) {
    const row = document.createElement('tr');
    const cells = [document.createElement('td'), document.createElement('td'), document.createElement('td'), document.createElement('td')];
    const [name, path, kind, count] = cells;
    path.className = 'path';
    path.textContent = entry.path;
    count.className = 'count';
    if (entry.listing) {
        const open = document.createElement('button');
        open.type = 'button';
        open.textContent = entry.listing.name || entry.path;
        open.addEventListener('click', () => {
            history.pushState({ kelvara: 'library' }, '');
            openLibrary(entry.file, entry.path);
        });
        name.append(open);
        kind.textContent = entry.listing.kind;
        count.textContent = entry.listing.count;
    } else {
        name.textContent = entry.path.replace(/^.*\//, '');
        kind.className = 'failed';
        kind.colSpan = 2;
        kind.textContent = entry.error;
        cells.pop();
    }
    row.append(...cells);
    return row;
}

// The archive's list again, as it was left.
function showArchive() {
    clear();
    const libraries = archive.found.filter((f) => f.library), skipped = archive.found.length - libraries.length;
    document.body.dataset.view = 'archive';
    document.body.dataset.state = 'archive';
    $('archive').hidden = false;
    $('skipped-part').hidden = skipped === 0;
    $('back').hidden = true;
    $('summary').textContent = `${archive.title}: ${plural(libraries.length, 'library', 'libraries')}` +
        (skipped ? `, ${plural(skipped, 'file', 'files')} skipped` : '');
    $('save-all').disabled = libraries.length === 0;
}

function backToArchive() {
    if (archive && document.body.dataset.view === 'library')
        history.back();
}
$('back').addEventListener('click', backToArchive);
window.addEventListener('popstate', () => {
    if (archive && document.body.dataset.view === 'library')
        showArchive();
});
document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !view.open && archive && document.body.dataset.view === 'library') {
        event.preventDefault();
        backToArchive();
    }
});

codepage.addEventListener('change', () => {
    try {
        localStorage.setItem('kelvara.codepage', codepage.value);
    } catch {
        // not remembered, still used
    }
    if (shown)
        openLibrary(shown.file, shown.name);
    else if (archive)
        openFiles(archive.paths, archive.found.map(({ path, under, given, file, reason }) =>
            (file ? { path, under, given, file } : { path, under, given, reason: reason })), false);
});

// Files chosen: each a PATH of its own.
$('file').addEventListener('change', (event) => {
    const files = Array.from(event.target.files, (file, given) => ({ path: file.name, under: file.name, given, file }));
    event.target.value = '';  // so that choosing the same file again opens it again
    if (files.length)
        openFiles(files.map((f) => f.path), files, true);
});
// A folder chosen: one PATH, each file given with its path inside it.
$('folder').addEventListener('change', (event) => {
    const files = Array.from(event.target.files, (file) => {
        const path = file.webkitRelativePath || file.name;
        return { path, under: path.replace(/^[^/]*\//, ''), given: 0, file };
    });
    event.target.value = '';
    if (files.length)
        openFiles([files[0].path.split('/')[0]], files, false);
});

// Dropping anywhere on the page opens what was dropped; the browser never navigates to it.
let dragDepth = 0;
document.addEventListener('dragenter', (event) => {
    event.preventDefault();
    if (dragDepth++ === 0)
        document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => {
    if (--dragDepth === 0)
        document.body.classList.remove('dragging');
});
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', async (event) => {
    event.preventDefault();
    dragDepth = 0;
    document.body.classList.remove('dragging');
    // The entries are taken while the drop lasts; they are read after.
    const items = Array.from(event.dataTransfer.items || [], (item) => (item.kind === 'file' ? item : null)).filter(Boolean);
    const entries = items.map((item) => item.webkitGetAsEntry?.() ?? null);
    const files = items.map((item) => item.getAsFile());
    const found = [], paths = [];
    let folders = false;
    for (let i = 0; i < items.length; ++i) {
        if (entries[i] && entries[i].isDirectory) {
            folders = true;
            paths.push(entries[i].name);
            await filesOfEntry(entries[i], paths.length - 1, found);
        } else if (files[i]) {
            paths.push(files[i].name);
            found.push({ path: files[i].name, under: files[i].name, given: paths.length - 1, file: files[i] });
        }
    }
    if (found.length || folders)
        openFiles(paths, found, !folders);
});

// The code pages offered are those the module can decode here.
kelvaraReady.then((kelvara) => {
    for (const option of Array.from(codepage.options)) {
        try {
            kelvara.core.codePageNamed(option.value);
        } catch {
            option.remove();
        }
    }
    if (!codepage.value)
        codepage.value = '1252';
    document.body.dataset.module = 'ready';
},
                  (e) => ($('error').textContent = `The viewer cannot start: ${describe(e)}`));

// A page that `kelvara view LIBRARY` wrote carries that library, in base64, in the data block
// #embedded-library: it opens at once, in the code page the command was given.
const embedded = $('embedded-library');
if (embedded && embedded.textContent.trim()) {
    const name = embedded.dataset.name || 'library';
    const chosen = Array.from(codepage.options).find((option) => option.value === embedded.dataset.codepage);
    if (chosen)
        codepage.value = chosen.value;
    const text = atob(embedded.textContent.trim()), bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i)
        bytes[i] = text.charCodeAt(i);
    document.title = `${name} — Kelvara viewer`;
    openFiles([name], [{ path: name, under: name, given: 0, file: new File([bytes], name) }], true);
}

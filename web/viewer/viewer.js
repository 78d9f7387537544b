// The viewer: a library dropped or chosen is read by the module in this page, its graphics
// shown in a grid that draws only the cells on screen, each drawn from our SVG; a larger view
// saves SVG, WMF and PNG, and "Save all" a zip of every SVG and WMF.
const $ = (id) => document.getElementById(id);
const grid = $('grid'), sizer = $('sizer'), view = $('view');
const cellWidth = 176, cellHeight = 200, overscanRows = 2, keptPictures = 1500;

const kelvaraReady = loadKelvara();
let shown = null;        // { file, library, listing, stems }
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
    $('summary').textContent = '';
    $('error').textContent = '';
    $('zip-status').textContent = '';
    $('save-all').disabled = true;
}

async function openFile(file) {
    const started = performance.now();
    clear();
    document.body.dataset.state = 'loading';
    const kelvara = await kelvaraReady;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const library = kelvara.open(bytes);
    try {
        const listing = library.list();
        shown = { file, library, listing, stems: library.fileStems() };
    } catch (e) {
        $('error').textContent = `${file.name} cannot be shown: ${describe(e)}`;
        document.body.dataset.state = 'failed';
        return;
    }
    const { listing } = shown;
    const kind = { square: 'square', tall: 'tall', wide: 'wide' }[listing.kind];
    $('summary').textContent = `${listing.name} — ${kind} — ${listing.count} graphic${listing.count === 1 ? '' : 's'}`;
    $('save-all').disabled = listing.count === 0;
    current = 0;
    grid.scrollTop = 0;
    timing = { started, waiting: null };
    layout();
    document.body.dataset.state = 'ready';
}

function layout() {
    if (!shown)
        return;
    columns = Math.max(1, Math.floor(grid.clientWidth / cellWidth));
    sizer.style.height = `${Math.ceil(shown.listing.count / columns) * cellHeight}px`;
    cells.forEach((cell) => cell.remove());
    cells.clear();
    draw();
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
    img.alt = name;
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
    const to = current + moves[event.key];
    focusGraphic(Number.isFinite(to) ? to : to < 0 ? 0 : shown.listing.count - 1);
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

// The PNG is our SVG drawn by the browser, its longer side the size chosen.
$('save-png').addEventListener('click', async () => {
    const p = picture(viewed), stem = shown.stems[viewed];
    const longer = Number($('png-size').value);
    const scale = longer / Math.max(p.width, p.height);
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(1, Math.round(p.width * scale));
    canvas.height = Math.max(1, Math.round(p.height * scale));
    const img = new Image();
    img.src = p.url;
    await img.decode();
    canvas.getContext('2d').drawImage(img, 0, 0, canvas.width, canvas.height);
    canvas.toBlob((blob) => save(blob, `${stem}.png`), 'image/png');
});

$('save-all').addEventListener('click', async () => {
    const { library, listing, stems, file } = shown;
    const button = $('save-all'), status = $('zip-status');
    button.disabled = true;
    const files = [];
    let failed = 0;
    for (let i = 0; i < listing.count; ++i) {
        try {
            files.push({ name: `${stems[i]}.svg`, bytes: library.svg(i).bytes });
            files.push({ name: `${stems[i]}.wmf`, bytes: library.wmf(i).bytes });
        } catch {
            ++failed;
        }
        if (i % 50 === 49) {
            status.textContent = `Making the zip: ${i + 1} of ${listing.count}`;
            await new Promise((resolve) => setTimeout(resolve, 0));
        }
    }
    try {
        save(await makeZip(files), `${file.name.replace(/\.[^.]*$/, '') || 'library'}.zip`);
        status.textContent = `Saved ${files.length / 2} graphics as SVG and WMF` +
            (failed ? `; ${failed} could not be drawn and are left out` : '');
    } catch (e) {
        status.textContent = `The zip could not be made: ${describe(e)}`;
    }
    button.disabled = false;
});

$('file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file)
        openFile(file);
});

// Dropping anywhere on the page opens the file; the browser never navigates to it.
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
document.addEventListener('drop', (event) => {
    event.preventDefault();
    dragDepth = 0;
    document.body.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (file)
        openFile(file);
});

kelvaraReady.then(() => (document.body.dataset.module = 'ready'),
                  (e) => ($('error').textContent = `The viewer cannot start: ${describe(e)}`));

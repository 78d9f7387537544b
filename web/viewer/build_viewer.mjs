// Makes viewer.html, one file that works opened from disk: the module, the API, the zip
// writer and the page's script inline, and a Content-Security-Policy that lets the page run
// exactly these (by their hashes) and load nothing from anywhere.
// Usage: node build_viewer.mjs PACKAGE_DIR API_SOURCE OUT_HTML
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [packageDir, apiSource, out] = process.argv.slice(2);
const here = path.dirname(new URL(import.meta.url).pathname);
const read = (file) => fs.readFileSync(file, 'utf8');

// The core built for the web and the API, one ES module with the page's script: the core's
// export and the API's exports become the module's own names.
function withoutExport(text, what, pattern) {
    if (!pattern.test(text))
        throw new Error(`${what} no longer has the exports the viewer expects`);
    return text.replace(pattern, '');
}

const script = [
    withoutExport(read(path.join(packageDir, 'kelvara-core.browser.mjs')), 'the core', /^export default createKelvaraCore;?$/m),
    withoutExport(read(apiSource), 'the API', /^export /gm),
    read(path.join(here, 'zip.js')),
    read(path.join(here, 'viewer.js')),
].join('\n;\n');
const style = read(path.join(here, 'viewer.css'));
if (/<\/script|<!--/i.test(script) || /<\/style/i.test(style))
    throw new Error('an inline part would end its element early');

const hash = (text) => `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;
// data: for connect-src: the module's code is inside the page as a data: URL, which the
// Emscripten loader fetches.
const csp = [
    "default-src 'none'", `script-src ${hash(script)} 'wasm-unsafe-eval'`, `style-src ${hash(style)}`,
    'img-src blob: data:', 'connect-src data:', "base-uri 'none'", "form-action 'none'",
].join('; ');

const page = read(path.join(here, 'viewer.html'))
    .replace('@CSP@', () => csp)
    .replace('@STYLE@', () => style)
    .replace('@SCRIPT@', () => script);
fs.writeFileSync(out + '.part', page);
fs.renameSync(out + '.part', out);

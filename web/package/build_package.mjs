// Makes the package's entry points from the one source of the API (kelvara_api.js):
//   kelvara.browser.mjs  ES module over the core built for the web: no Node built-ins, for
//                        every bundler and for a page's <script type="module">
//   kelvara.cjs          CommonJS over the core built for node, for require('kelvara')
//   kelvara.mjs          ES module for node: the CommonJS one's exports, so that a program
//                        that both imports and requires the package has one KelvaraError
// Usage: node build_package.mjs API_SOURCE PACKAGE_DIR
import fs from 'node:fs';
import path from 'node:path';

const [source, packageDir] = process.argv.slice(2);
const api = fs.readFileSync(source, 'utf8');
const exported = [...api.matchAll(/^export (?:async function|function|class|const) (\w+)/gm)].map((m) => m[1]);
if (exported.length === 0)
    throw new Error(`${source} exports nothing`);
const plain = api.replace(/^export /gm, '');

function write(name, text) {
    const file = path.join(packageDir, name);
    fs.writeFileSync(file + '.part', text);
    fs.renameSync(file + '.part', file);
}

write('kelvara.browser.mjs', `import createKelvaraCore from './kelvara-core.browser.mjs';\n${api}`);
write('kelvara.cjs', `'use strict';\nconst createKelvaraCore = require('./kelvara-core.node.cjs');\n${plain}\n` +
      `module.exports = { ${exported.join(', ')} };\n`);
write('kelvara.mjs', `// kelvara for node as an ES module: the CommonJS module's exports.\nimport kelvara from './kelvara.cjs';\n\n` +
      `export const { ${exported.join(', ')} } = kelvara;\n`);

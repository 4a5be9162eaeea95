// Puts the site together: the page, its bundled script and styles, the
// worker and the WebAssembly module the CMake build made.
// Usage: node web/build.mjs <wasm build folder> <site folder>
import { build } from 'esbuild';
import { copyFileSync, mkdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [wasmDir, siteDir] = process.argv.slice(2);
if (!wasmDir || !siteDir) {
  console.error('usage: node web/build.mjs <wasm build folder> <site folder>');
  process.exit(2);
}

rmSync(siteDir, { recursive: true, force: true });
mkdirSync(siteDir, { recursive: true });
for (const name of ['slotwise.js', 'slotwise.wasm', 'slotwise.worker.js'])
  copyFileSync(join(wasmDir, name), join(siteDir, name));
copyFileSync(join(here, 'site', 'index.html'), join(siteDir, 'index.html'));
copyFileSync(join(here, 'site', 'style.css'), join(siteDir, 'style.css'));

const common = { bundle: true, minify: true, target: 'chrome100', logLevel: 'warning', legalComments: 'none' };
await build({ ...common, entryPoints: [join(here, 'js', 'main.js')], outfile: join(siteDir, 'main.js'), format: 'esm' });
await build({ ...common, entryPoints: [join(here, 'js', 'worker.js')], outfile: join(siteDir, 'worker.js'), format: 'iife' });
await build({ ...common, entryPoints: [join(here, 'js', 'isolation.js')], outfile: join(siteDir, 'isolation.js'), format: 'iife' });

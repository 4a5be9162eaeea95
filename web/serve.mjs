// A static server for build-web/site with the two headers that make the page
// cross-origin isolated, so that it can share memory with its workers.
// Listens on 127.0.0.1, on the first free port from the one given.
// Usage: node web/serve.mjs <site folder> [first port]
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
};

export function serve(siteDir, firstPort = 8080, { quiet = false } = {}) {
  const root = resolve(siteDir);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
    let size = -1;
    try { if (file.startsWith(root + sep) || file === root) size = statSync(file).isFile() ? statSync(file).size : -1; } catch { /* none */ }
    if (size < 0) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('Not found');
      return;
    }
    response.writeHead(200, {
      'Content-Type': Types[extname(file)] || 'application/octet-stream',
      'Content-Length': size,
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cache-Control': 'no-cache',
    });
    createReadStream(file).pipe(response);
  });
  return new Promise((done, fail) => {
    const attempt = (port) => {
      server.once('error', (e) => {
        if (e.code === 'EADDRINUSE' && port < 65535) attempt(port + 1);
        else fail(e);
      });
      server.listen(port, '127.0.0.1', () => {
        if (!quiet) console.log(`Serving ${siteDir} on http://127.0.0.1:${port}/ (Ctrl+C stops)`);
        done({ server, port, url: `http://127.0.0.1:${port}/` });
      });
    };
    attempt(firstPort);
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [siteDir, port] = process.argv.slice(2);
  if (!siteDir) {
    console.error('usage: node web/serve.mjs <site folder> [first port]');
    process.exit(2);
  }
  const first = port === undefined ? 8080 : Number(port);
  if (!Number.isInteger(first) || first < 1 || first > 65535) {
    console.error(`serve.mjs: port '${port}' is not a whole number from 1 to 65535`);
    process.exit(2);
  }
  serve(siteDir, first).catch((e) => { console.error(`serve.mjs: ${e.message}`); process.exit(1); });
}

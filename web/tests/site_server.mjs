// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The built site on a free loopback port, as a static host serves it; and
// the same site under /held/, with the held-run fixture (held_run.js) put in
// before the page's own scripts. The held page has an address of its own, so
// that a service worker that kept the plain page never answers for it.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { once } from 'node:events';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const fixture = path.join(path.dirname(fileURLToPath(import.meta.url)), 'held_run.js');
const heldPrefix = '/held/';
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.woff2': 'font/woff2',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};

// The page with the fixture's classic script before its module: a classic
// script runs as it is read, a module only after the whole document.
function withFixture(page) {
  const main = '<script type="module" src="main.js"></script>';
  if (!page.includes(main)) throw new Error('index.html no longer loads main.js as the tests expect');
  return page.replace(main, `<script src="held_run.js"></script>\n${main}`);
}

async function answer(folder, url) {
  let name = decodeURIComponent(new URL(url, 'http://site').pathname);
  const held = name.startsWith(heldPrefix);
  if (held) name = name.slice(heldPrefix.length - 1);
  if (name.endsWith('/')) name += 'index.html';
  if (held && name === '/held_run.js') return readFile(fixture);
  const file = path.join(folder, path.normalize(name));
  if (!file.startsWith(folder + path.sep)) return null;
  const body = await readFile(file).catch(() => null);
  if (body === null || !held || name !== '/index.html') return body;
  return Buffer.from(withFixture(body.toString('utf8')));
}

// Serves `folder` until stop(). `url` is the plain page, `heldUrl` the page
// with the fixture.
export async function serveSite(folder) {
  const root = path.resolve(folder);
  const server = createServer(async (request, response) => {
    const body = request.method === 'GET' ? await answer(root, request.url).catch(() => null) : null;
    if (body === null) {
      response.writeHead(404, { 'content-type': 'text/plain' }).end('Not found');
      return;
    }
    const type = types[path.extname(new URL(request.url, 'http://site').pathname) || '.html'];
    // Asked again every time, so a rebuilt site shows at the next load.
    response.writeHead(200, {
      'content-type': type ?? 'application/octet-stream', 'content-length': body.length, 'cache-control': 'no-cache',
    }).end(body);
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    url: `${origin}/`,
    heldUrl: `${origin}${heldPrefix}`,
    stop: async () => {
      if (!server.listening) return;
      const closed = once(server, 'close');
      server.close();
      server.closeAllConnections();
      await closed;
    },
  };
}

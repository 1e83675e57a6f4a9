// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// WebKitGTK for the browser tests: its MiniBrowser on an X display of its
// own (Xvfb), driven by WebKitWebDriver over the W3C WebDriver protocol. The
// page object offers the part of puppeteer's Page that the tests use, with
// the same meaning, so that a test runs unchanged in this engine.
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import http from 'node:http';
import { createServer } from 'node:net';
import { constants, tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { webDriverKey } from './keys.mjs';

const run = promisify(execFile);
const miniBrowser = process.env.POISSON_MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const windowSize = { width: 800, height: 600 };

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The display and the driver must not outlive the tests, even when they
// fail or are stopped.
const children = new Set();
const stopChildren = () => {
  for (const child of children) child.kill();
};
let watching = false;
function stopChildrenOnExit() {
  if (watching) return;
  watching = true;
  process.once('exit', stopChildren);
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.once(signal, () => {
      stopChildren();
      process.exit(128 + constants.signals[signal]);
    });
  }
}

function startChild(command, args, options) {
  stopChildrenOnExit();
  const child = spawn(command, args, options);
  children.add(child);
  child.once('exit', () => children.delete(child));
  return {
    child,
    stop: async () => {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill();
      await once(child, 'exit');
    },
  };
}

// An X server of its own: the browser's windows, its clipboard, keyboard
// and mouse are no one else's. -displayfd picks a free display and names it.
export async function startXvfb() {
  const xvfb = startChild('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  let said = '';
  for await (const data of xvfb.child.stdout) {
    said += data;
    if (said.includes('\n')) break;
  }
  const number = said.trim();
  if (!/^\d+$/.test(number)) throw new Error(`Xvfb did not start (it said ${JSON.stringify(said)})`);
  return { display: `:${number}`, stop: xvfb.stop };
}

async function freePort() {
  const server = createServer().listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

// The driver's answer to one command, or its error as an exception. Plain
// HTTP, not fetch: fetch gives up on an answer after five minutes.
const agent = new http.Agent({ keepAlive: true });

async function request(url, method, body) {
  const data = body === undefined ? null : Buffer.from(JSON.stringify(body));
  const outgoing = http.request(url, {
    method,
    agent,
    headers: data === null ? {} : { 'content-type': 'application/json; charset=utf-8', 'content-length': data.length },
  });
  outgoing.end(data ?? undefined);
  const [response] = await once(outgoing, 'response');
  const chunks = [];
  for await (const chunk of response) chunks.push(chunk);
  const answer = JSON.parse(Buffer.concat(chunks).toString('utf8'));
  if (response.statusCode !== 200 || answer.value?.error) {
    const { error, message } = answer.value ?? {};
    throw new Error(`WebDriver ${method} ${new URL(url).pathname}: ${error}: ${message}`);
  }
  return answer.value;
}

// What the page gives back, with `undefined` kept apart from `null`, which
// WebDriver would not.
const wrapScript = (body) => `return Promise.resolve((() => { ${body} })()).then(
  (value) => (value === undefined ? { undefined: true } : { value }));`;
const unwrap = (answer) => (answer.undefined ? undefined : answer.value);
const callSource = (fn) => `(${fn.toString()})`;

class WebDriverKeyboard {
  #page;

  constructor(page) {
    this.#page = page;
  }

  type(text) {
    return this.#page.keyActions([...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }]));
  }

  press(key) {
    const value = webDriverKey(key);
    return this.#page.keyActions([{ type: 'keyDown', value }, { type: 'keyUp', value }]);
  }

  down(key) {
    return this.#page.keyActions([{ type: 'keyDown', value: webDriverKey(key) }]);
  }

  up(key) {
    return this.#page.keyActions([{ type: 'keyUp', value: webDriverKey(key) }]);
  }
}

class WebDriverMouse {
  #page;

  constructor(page) {
    this.#page = page;
  }

  click(x, y) {
    return this.#page.pointerActions([
      { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 },
      { type: 'pointerDown', button: 0 },
      { type: 'pointerUp', button: 0 },
    ]);
  }
}

// One browser window. Every command goes to this window, whichever the
// driver had in hand before.
class WebDriverPage {
  #browser;
  #handle;
  #timeout = 30000;
  keyboard = new WebDriverKeyboard(this);
  mouse = new WebDriverMouse(this);

  constructor(browser, handle) {
    this.#browser = browser;
    this.#handle = handle;
  }

  command(method, where, body) {
    return this.#browser.command(this.#handle, method, where, body);
  }

  // How long a wait may take before it counts as failed.
  setDefaultTimeout(timeout) {
    this.#timeout = timeout;
  }

  keyActions(actions) {
    return this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  pointerActions(actions) {
    return this.command('POST', '/actions',
      { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
  }

  async goto(url) {
    await this.command('POST', '/url', { url });
  }

  async evaluate(fn, ...args) {
    // A string is a script, as puppeteer takes it: it runs as it stands.
    const body = typeof fn === 'string' ? `${fn}\n;return undefined;` : `return ${callSource(fn)}(...arguments);`;
    return unwrap(await this.command('POST', '/execute/sync', { script: wrapScript(body), args }));
  }

  async $eval(selector, fn, ...args) {
    const body = `const [selector, ...rest] = arguments;
      const element = document.querySelector(selector);
      if (!element) throw new Error('No element matches ' + selector);
      return ${callSource(fn)}(element, ...rest);`;
    return unwrap(await this.command('POST', '/execute/sync', { script: wrapScript(body), args: [selector, ...args] }));
  }

  // Stands for puppeteer's element handle where a test asks only whether
  // the element is there.
  async $(selector) {
    const found = await this.evaluate((s) => document.querySelector(s) !== null, selector);
    return found ? { selector } : null;
  }

  title() {
    return this.evaluate(() => document.title);
  }

  async focus(selector) {
    await this.$eval(selector, (element) => element.focus());
  }

  // As puppeteer clicks: the middle of the element, brought into view,
  // whatever lies on top of it.
  async click(selector) {
    const [x, y] = await this.$eval(selector, (element) => {
      element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const box = element.getBoundingClientRect();
      return [box.x + box.width / 2, box.y + box.height / 2];
    });
    await this.mouse.click(x, y);
  }

  // Waits in the page until `fn(...args)` is true. The page is asked between
  // two of its own tasks, so the condition is seen as soon as it holds.
  async waitForFunction(fn, { timeout = this.#timeout } = {}, ...args) {
    const body = `const [timeout, ...rest] = arguments;
      const condition = ${callSource(fn)};
      const started = performance.now();
      return new Promise((resolve, reject) => {
        const check = async () => {
          try {
            const value = await condition(...rest);
            if (value) return resolve({ value });
          } catch (error) {
            return reject(error);
          }
          if (performance.now() - started > timeout) return resolve(null);
          setTimeout(check, 20);
        };
        check();
      });`;
    const answer = unwrap(await this.command('POST', '/execute/sync', { script: wrapScript(body), args: [timeout, ...args] }));
    if (answer === null) throw new Error(`Waiting for ${fn} failed: ${timeout} ms passed`);
    return answer.value;
  }

  async waitForSelector(selector, { timeout = this.#timeout } = {}) {
    await this.waitForFunction((s) => document.querySelector(s) !== null, { timeout }, selector);
    return { selector };
  }

  async screenshot({ path: file } = {}) {
    const png = Buffer.from(await this.command('GET', '/screenshot'), 'base64');
    if (file) await writeFile(file, png);
    return png;
  }

  // The role and the name that the engine's accessibility tree gives the
  // element.
  async accessibleRoleAndName(selector) {
    const found = await this.command('POST', '/element', { using: 'css selector', value: selector });
    const element = Object.values(found)[0];
    return [await this.command('GET', `/element/${element}/computedrole`),
      await this.command('GET', `/element/${element}/computedlabel`)];
  }

  // The X display the browser's window is on.
  get display() {
    return this.#browser.display;
  }

  // The X clipboard of the browser's display: WebKit lets a page read the
  // clipboard only after a paste of the user's.
  clipboardText() {
    return this.#browser.clipboardText();
  }

  setClipboardText(text) {
    return this.#browser.setClipboardText(text);
  }

  async close() {
    await this.#browser.closeWindow(this.#handle);
  }
}

// One MiniBrowser, its driver and its display. The session's first window
// stays open and empty, so that closing a page never ends the session.
class WebKitBrowser {
  #base;
  #session;
  #home;
  #current;
  #queue = Promise.resolve();
  #stops;
  #display;

  constructor({ base, session, current, stops, display }) {
    this.#base = base;
    this.#session = session;
    this.#home = current;
    this.#current = current;
    this.#stops = stops;
    this.#display = display;
  }

  // Commands one at a time, each to its own window.
  command(handle, method, where, body) {
    const next = this.#queue.then(async () => {
      if (handle !== null && handle !== this.#current) {
        await request(`${this.#base}/session/${this.#session}/window`, 'POST', { handle });
        this.#current = handle;
      }
      return request(`${this.#base}/session/${this.#session}${where}`, method, body);
    });
    this.#queue = next.catch(() => {});
    return next;
  }

  // The X display the browser's windows are on.
  get display() {
    return this.#display;
  }

  // A window, not a tab: a tab behind another is hidden, and a hidden page
  // gets no frames. The driver opens it from a window that is open.
  async newPage() {
    const { handle } = await this.command(this.#home, 'POST', '/window/new', { type: 'window' });
    await this.command(handle, 'POST', '/window/rect', windowSize);
    return new WebDriverPage(this, handle);
  }

  async closeWindow(handle) {
    await this.command(handle, 'DELETE', '/window');
    this.#current = null;
  }

  async clipboardText() {
    const { stdout } = await run('xclip', ['-o', '-selection', 'clipboard'],
      { env: { ...process.env, DISPLAY: this.#display }, maxBuffer: 1 << 30 });
    return stdout;
  }

  // xclip keeps the text on offer from a process of its own until the
  // browser copies something. That process claims the clipboard only after
  // the command has ended: the text is there once the clipboard gives it.
  async setClipboardText(text) {
    const xclip = spawn('xclip', ['-i', '-selection', 'clipboard'],
      { env: { ...process.env, DISPLAY: this.#display }, stdio: ['pipe', 'ignore', 'ignore'] });
    xclip.stdin.end(text);
    const [code] = await once(xclip, 'exit');
    if (code !== 0) throw new Error(`xclip -i ended with code ${code}`);
    while (await this.clipboardText() !== text) await delay(10);
  }

  async close() {
    await this.#queue;
    await request(`${this.#base}/session/${this.#session}`, 'DELETE').catch(() => {});
    for (const stop of this.#stops.toReversed()) await stop();
  }
}

// `languages` is the user's list of preferred languages; WebKitGTK takes
// the page's languages from the locale the browser runs in, so the first
// must be a locale the machine has (scripts/setup generates en_US, ru_RU
// and de_DE).
export async function launchWebKit({ languages = 'en-US,en' } = {}) {
  const stops = [];
  try {
    // Taken down in the reverse order: the browser's files last, when
    // nothing writes them any more.
    const home = await mkdtemp(path.join(tmpdir(), 'poisson-webkit-'));
    stops.push(() => rm(home, { recursive: true, force: true, maxRetries: 5 }));
    const xvfb = await startXvfb();
    stops.push(xvfb.stop);
    const port = await freePort();
    // GLib reads LANGUAGE only under a locale other than C.
    const locales = languages.split(',').map((language) => language.trim().replace('-', '_'));
    const driver = startChild('WebKitWebDriver', [`--port=${port}`], {
      stdio: ['ignore', 'ignore', 'inherit'],
      env: {
        ...process.env,
        DISPLAY: xvfb.display,
        HOME: home,
        XDG_CONFIG_HOME: path.join(home, 'config'),
        XDG_CACHE_HOME: path.join(home, 'cache'),
        XDG_DATA_HOME: path.join(home, 'data'),
        LANGUAGE: locales.join(':'),
        LC_ALL: `${locales[0]}.UTF-8`,
        NO_AT_BRIDGE: '1',
      },
    });
    stops.push(driver.stop);
    const base = `http://127.0.0.1:${port}`;
    for (let ready = false; !ready;) {
      if (driver.child.exitCode !== null) throw new Error(`WebKitWebDriver ended with code ${driver.child.exitCode}`);
      ready = await request(`${base}/status`, 'GET').then((status) => status.ready, () => false);
      if (!ready) await delay(50);
    }
    const { sessionId } = await request(`${base}/session`, 'POST', {
      capabilities: {
        alwaysMatch: {
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': {
            binary: miniBrowser,
            args: ['--automation'],
          },
          // A script may wait in the page as long as a test waits.
          timeouts: { script: 3_600_000 },
        },
      },
    });
    const current = await request(`${base}/session/${sessionId}/window`, 'GET');
    return new WebKitBrowser({ base, session: sessionId, current, stops, display: xvfb.display });
  } catch (error) {
    for (const stop of stops.toReversed()) await stop();
    throw error;
  }
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The browser a test runs in, and the built site served on a free loopback
// port: what every browser test and measurement starts from. POISSON_ENGINE
// names the engine: Debian's Chromium (the default) or Firefox ESR, both
// headless and driven by puppeteer-core, or WebKitGTK's MiniBrowser under
// Xvfb, driven by WebKitWebDriver (webdriver.mjs). Each offers the same part
// of puppeteer's Browser and Page, so a test runs unchanged in each.
import { mkdtemp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { webDriverKey } from './keys.mjs';
import { serveSite as serveFolder } from './site_server.mjs';
import { launchWebKit, startXvfb } from './webdriver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repository = path.resolve(here, '..', '..');
export const siteFolder = process.env.POISSON_SITE ?? path.join(repository, 'build-web', 'site');

export const engines = ['chromium', 'firefox', 'webkit'];
export const engine = process.env.POISSON_ENGINE ?? 'chromium';
if (!engines.includes(engine)) throw new Error(`POISSON_ENGINE=${engine}: not one of ${engines.join(', ')}`);

// How long one wait of a test, or one command to a browser, may take before
// it counts as failed. It only bounds a broken run: every wait ends as soon
// as its condition holds, however busy the machine.
export const patience = 300_000;

// For a test that only one engine can run: the `skip` of its options,
// saying why, in the others.
export const onlyIn = (only, why) => (engine === only ? false : `${only} only: ${why}`);

// As root Chromium needs --no-sandbox; without the background-networking
// switches it would try to reach Google's hosts at every start.
const chromiumSwitches = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--no-default-browser-check',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-default-apps',
  '--force-device-scale-factor=1', '--window-size=800,600',
];

// The window's layout as the site carries it (layout.js assigns one object).
export async function readLayout(folder = siteFolder) {
  const source = await readFile(path.join(folder, 'layout.js'), 'utf8');
  return JSON.parse(source.slice(source.indexOf('{'), source.lastIndexOf('}') + 1));
}

// Serves the site until stop(); resolves once it answers (site_server.mjs).
export const serveSite = (folder = siteFolder) => serveFolder(folder);

// A browser of the engine the tests run in, with a profile of its own.
// `languages` is the user's list of preferred languages. With `netLog`
// (Chromium only), the browser writes every request it makes into that file
// as it closes. With `onDisplay`, Chromium and Firefox show their window on
// an X display of their own (Xvfb), as WebKit always does, and take a real
// keyboard and mouse there (x_input.mjs); `browser.display` names it.
export async function launchBrowser({ languages = 'en-US,en', netLog = null, onDisplay = false } = {}) {
  if (netLog && engine !== 'chromium') throw new Error('Only Chromium writes a network log');
  let browser;
  const xvfb = onDisplay && engine !== 'webkit' ? await startXvfb() : null;
  const display = xvfb?.display;
  try {
    if (engine === 'firefox') browser = await launchFirefox({ languages, display });
    else if (engine === 'webkit') browser = await launchWebKit({ languages });
    else browser = await launchChromium({ languages, netLog, display });
  } catch (error) {
    await xvfb?.stop();
    throw error;
  }
  if (xvfb) {
    browser.display = display;
    const close = browser.close.bind(browser);
    browser.close = async () => {
      await close();
      await xvfb.stop();
    };
  }
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async () => {
    const page = await newPage();
    page.setDefaultTimeout(patience);
    return engine === 'firefox' ? withWebDriverKeys(page) : page;
  };
  return browser;
}

// Headless Chromium takes navigator.languages from the preference that its
// settings keep, not from --lang.
async function launchChromium({ languages, netLog, display }) {
  const profile = await mkdtemp(path.join(tmpdir(), 'poisson-chromium-'));
  await mkdir(path.join(profile, 'Default'));
  await writeFile(path.join(profile, 'Default', 'Preferences'), JSON.stringify({ intl: { accept_languages: languages } }));
  const args = netLog ? [...chromiumSwitches, `--log-net-log=${netLog}`, '--net-log-capture-mode=Default'] : chromiumSwitches;
  const browser = await puppeteer.launch({
    executablePath: process.env.POISSON_CHROMIUM ?? '/usr/bin/chromium',
    headless: !display,
    timeout: patience,
    protocolTimeout: patience,
    userDataDir: profile,
    args: display ? [...args, '--ozone-platform=x11', '--window-position=0,0'] : args,
    env: display ? { ...process.env, DISPLAY: display } : process.env,
    defaultViewport: display ? null : { width: 800, height: 600 },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    await rm(profile, { recursive: true, force: true });
  };
  return browser;
}

// Firefox ESR over WebDriver BiDi. Its asynchronous clipboard answers a page
// without a click of the user's when the testing preference says so.
async function launchFirefox({ languages, display }) {
  return puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: process.env.POISSON_FIREFOX ?? '/usr/bin/firefox-esr',
    headless: !display,
    timeout: patience,
    protocolTimeout: patience,
    env: display ? { ...process.env, DISPLAY: display } : process.env,
    args: display ? ['--width=800', '--height=600'] : [],
    defaultViewport: display ? null : { width: 800, height: 600 },
    extraPrefsFirefox: { 'intl.accept_languages': languages, 'dom.events.testing.asyncClipboard': true },
  });
}

// The page with keys named as puppeteer names them for Chromium: its table
// for WebDriver BiDi lacks some and gives Enter the keypad's code.
function withWebDriverKeys(page) {
  const keyboard = page.keyboard;
  const keys = {
    type: (text, options) => keyboard.type(text, options),
    press: (key, options) => keyboard.press(webDriverKey(key), options),
    down: (key, options) => keyboard.down(webDriverKey(key), options),
    up: (key) => keyboard.up(webDriverKey(key)),
  };
  return new Proxy(page, {
    get(target, property) {
      if (property === 'keyboard') return keys;
      const value = Reflect.get(target, property, target);
      return typeof value === 'function' ? value.bind(target) : value;
    },
  });
}

// A text's row count and SHA-256 (hex), for texts too long to carry between
// the page and the tests (five million rows): the same function works it out
// in Node and, put there by withTextDigest, in the page.
export async function textDigest(text) {
  let rows = 0;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++rows;
  // Into one buffer that stays, for an ASCII text: a new one for each text
  // would take longer than the hash.
  if ((globalThis.textBytes?.length ?? -1) < text.length) globalThis.textBytes = new Uint8Array(text.length);
  const { read, written } = new TextEncoder().encodeInto(text, globalThis.textBytes);
  const bytes = read === text.length ? globalThis.textBytes.subarray(0, written) : new TextEncoder().encode(text);
  const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return { rows, sha256: Array.from(hash, (byte) => byte.toString(16).padStart(2, '0')).join('') };
}

export async function withTextDigest(page) {
  await page.evaluate(`window.textDigest ??= ${textDigest};`);
}

// The system's clipboard. Before a copy, a test puts on it a text that no
// copy gives; reading it after the copy waits until the copy's text has
// arrived, which in WebKit is a matter between two processes.
const clipboardMarker = 'Nothing has been copied since the marker.';

export async function setClipboard(page, text) {
  if (engine === 'webkit') await page.setClipboardText(text);
  else await page.evaluate((t) => navigator.clipboard.writeText(t), text);
}

export const markClipboard = (page) => setClipboard(page, clipboardMarker);

// The clipboard's text once a copy has replaced the marker; with `digest`,
// its textDigest.
export async function clipboardText(page, { digest = false } = {}) {
  if (digest && engine !== 'webkit') await withTextDigest(page);
  const read = engine === 'webkit' ? async () => {
    const text = await page.clipboardText();
    return digest ? textDigest(text) : text;
  } : () => page.evaluate(async (wanted) => {
    try {
      const text = await navigator.clipboard.readText();
      return wanted ? window.textDigest(text) : text;
    } catch (error) {
      // Firefox refuses a read while its window is not the active one, as
      // for a moment on a busy display: asked again once it is.
      if (error.name !== 'NotAllowedError') throw error;
      return { refused: error.message };
    }
  }, digest);
  const marker = digest ? (await textDigest(clipboardMarker)).sha256 : clipboardMarker;
  const started = Date.now();
  for (;;) {
    const value = await read();
    if (value?.refused !== undefined) await page.bringToFront();
    else if ((digest ? value.sha256 : value) !== marker) return value;
    if (Date.now() - started > patience) {
      throw new Error(value?.refused !== undefined ? `The clipboard refused the read: ${value.refused}` : 'No copy reached the clipboard');
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// The id of the page's element (a control of the window, a box) that the
// engine's accessibility tree has with this role and name, or null.
export async function accessibleControl(page, role, name) {
  if (engine === 'webkit') {
    const ids = await page.evaluate(() => [...document.querySelectorAll('body [id]')].map((element) => element.id));
    for (const id of ids) {
      const [hasRole, hasName] = await page.accessibleRoleAndName(`#${id}`);
      if (hasRole === role && hasName === name) return id;
    }
    return null;
  }
  const found = await page.$(`aria/${name}[role="${role}"]`);
  return found ? found.evaluate((element) => element.id) : null;
}

// Opens the page and waits until it is built and its fonts are in.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForSelector('#Memo1');
  await page.evaluate(() => document.fonts.ready.then(() => true));
  return page;
}

// The addresses of every request in a browser's network log, by the origin
// that asked for it: a page, worker or service worker of that origin. The
// browser's own requests (its updater, its clock, autofill) have none.
export async function requestsByInitiator(netLog) {
  const log = JSON.parse(await readFile(netLog, 'utf8'));
  const startJob = log.constants.logEventTypes.URL_REQUEST_START_JOB;
  const requests = new Map();
  for (const event of log.events) {
    if (event.type !== startJob || !event.params?.url) continue;
    const initiator = event.params.initiator ?? 'not an origin';
    requests.set(initiator, [...(requests.get(initiator) ?? []), event.params.url]);
  }
  return requests;
}

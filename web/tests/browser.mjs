// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Debian's Chromium, headless, driven by puppeteer-core, and the built site
// served on a free loopback port: what every browser test and measurement
// starts from.
import { spawn } from 'node:child_process';
import { mkdtemp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repository = path.resolve(here, '..', '..');
export const siteFolder = process.env.POISSON_SITE ?? path.join(repository, 'build-web', 'site');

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

// Serves the site until stop(); resolves once it answers.
export async function serveSite(folder = siteFolder) {
  const server = spawn('/usr/bin/python3', [path.join(repository, 'web', 'tools', 'serve.py'), folder, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const origin = await new Promise((resolve, reject) => {
    server.once('exit', (code) => reject(new Error(`The site server ended with code ${code}`)));
    server.stdout.once('data', (data) => {
      const address = /http:\/\/127\.0\.0\.1:\d+/.exec(String(data));
      if (address) resolve(address[0]); else reject(new Error(`The site server said: ${data}`));
    });
  });
  return {
    origin,
    url: `${origin}/`,
    stop: () => new Promise((resolve) => {
      if (server.exitCode !== null) return resolve();
      server.once('exit', resolve);
      server.kill();
    }),
  };
}

// A browser with a profile of its own. `languages` is the user's list of
// preferred languages, as the browser's settings keep it: headless Chromium
// takes navigator.languages from this preference, not from --lang. With
// `netLog`, the browser writes every request it makes into that file as it
// closes.
export async function launchBrowser({ languages = 'en-US,en', netLog = null } = {}) {
  const profile = await mkdtemp(path.join(tmpdir(), 'poisson-chromium-'));
  await mkdir(path.join(profile, 'Default'));
  await writeFile(path.join(profile, 'Default', 'Preferences'), JSON.stringify({ intl: { accept_languages: languages } }));
  const browser = await puppeteer.launch({
    executablePath: process.env.POISSON_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: netLog ? [...chromiumSwitches, `--log-net-log=${netLog}`, '--net-log-capture-mode=Default'] : chromiumSwitches,
    defaultViewport: { width: 800, height: 600 },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    await rm(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens the page and waits until it is built and its fonts are in.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForSelector('#Memo1');
  await page.evaluate(() => document.fonts.ready);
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

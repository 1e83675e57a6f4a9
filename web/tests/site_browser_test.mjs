// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The site as a whole: only its own scripts and WebAssembly may run, it asks
// no other origin for anything, the console stays free of errors, it can be
// installed, after one visit it works with the server gone, and a library
// that does not load is reported, not waited for.
import assert from 'node:assert/strict';
import { cp, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { engine, launchBrowser, onlyIn, openPage, requestsByInitiator, serveSite, siteFolder } from './browser.mjs';
import {
  closeErrorBox, errorBox, outputText, startOver, toolAnswer, typeAndRun, waitForRun,
} from './page_driver.mjs';

let site;
let browser;
let logFolder;
let netLog;
const consoleErrors = [];
// WebKitWebDriver hands over no console messages.
const seesConsole = engine !== 'webkit';

function watchConsole(page) {
  if (!seesConsole) return;
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
}

before(async () => {
  site = await serveSite();
  logFolder = await mkdtemp(path.join(tmpdir(), 'poisson-netlog-'));
  netLog = path.join(logFolder, 'requests.json');
  browser = await launchBrowser({ netLog: engine === 'chromium' ? netLog : null });
});
after(async () => {
  await browser?.close();
  await site?.stop();
  await rm(logFolder, { recursive: true, force: true });
});

describe('the site', () => {
  let page;
  before(async () => {
    page = await browser.newPage();
    watchConsole(page);
    await page.goto(site.url, { waitUntil: 'load' });
    await page.waitForSelector('#Memo1');
  });

  it('runs a table with no console error', async () => {
    const before = await typeAndRun(page, '1', '3');
    await waitForRun(page, before);
    assert.equal(await outputText(page), (await toolAnswer('1', '3')).rows);
    if (seesConsole) assert.deepEqual(consoleErrors, []);
  });

  it('can be installed: manifest with the caption and its icons', {
    skip: onlyIn('chromium', 'installability is asked through the DevTools protocol'),
  }, async () => {
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const { data } = await session.send('Page.getAppManifest');
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, await page.title());
    assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'));
  });

  it('works after one visit with the server gone', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await site.stop();
    const offline = await openPage(browser, site.url);
    watchConsole(offline);
    assert.equal(await offline.evaluate(() => Boolean(navigator.serviceWorker.controller)), true);
    const before = await typeAndRun(offline, '2.5', '7');
    await waitForRun(offline, before);
    assert.equal(await outputText(offline), (await toolAnswer('2.5', '7')).rows);
    if (seesConsole) assert.deepEqual(consoleErrors, []);
  });

  it('declares a policy that lets only its own scripts and WebAssembly run', async () => {
    // A page of its own: what it tries here shows as errors in its console.
    const page = await openPage(browser, site.url);
    const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) => meta.content);
    assert.match(policy, /default-src 'none'/);
    assert.match(policy, /script-src 'self' 'wasm-unsafe-eval'(;|$)/);
    const blocked = await page.evaluate(() => new Promise((resolve) => {
      document.addEventListener('securitypolicyviolation', (e) => resolve(e.violatedDirective), { once: true });
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true;';
      document.body.append(script);
    }));
    assert.equal(blocked, 'script-src-elem');
    assert.equal(await page.evaluate(() => window.inlineRan), undefined);
    const refused = await page.evaluate(() => fetch('https://example.org/').then(() => 'fetched', () => 'refused'));
    assert.equal(refused, 'refused');
    await page.close();
  });

  it('asked no other origin for anything, from the page, its worker or its service worker', {
    skip: onlyIn('chromium', "the requests are read from Chromium's network log"),
  }, async () => {
    await browser.close();
    browser = null;
    const requests = await requestsByInitiator(netLog);
    const asked = requests.get(site.origin) ?? [];
    assert.deepEqual(asked.filter((url) => new URL(url).origin !== site.origin), []);
    // The log holds the site's own requests, the service worker's among them.
    assert.ok(asked.some((url) => url.endsWith('/table.wasm')));
    assert.ok(asked.some((url) => url.endsWith('/icon-512.png')));
    for (const [initiator, urls] of requests) {
      if (initiator !== site.origin) assert.ok(!initiator.startsWith('http'), `${initiator} asked for ${urls}`);
    }
  });
});

describe('a site whose library is missing', () => {
  it('says so in the error box instead of hanging, and stays usable', async () => {
    const folder = await mkdtemp(path.join(tmpdir(), 'poisson-site-'));
    await cp(siteFolder, folder, { recursive: true });
    await rm(path.join(folder, 'table.wasm'));
    const broken = await serveSite(folder);
    // Chromium's browser closed to write its network log; the others' is
    // there still, and the broken site is an origin of its own.
    const other = browser ?? await launchBrowser();
    try {
      const page = await openPage(other, broken.url);
      for (let i = 0; i < 2; ++i) {
        const before = await typeAndRun(page, '1', '3');
        await waitForRun(page, before);
        const box = await errorBox(page);
        assert.match(box.text, /^The table could not be loaded: .*[^.]\.$/);
        await closeErrorBox(page);
        await startOver(page);
      }
    } finally {
      if (other !== browser) await other.close();
      await broken.stop();
      await rm(folder, { recursive: true, force: true });
    }
  });
});

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Measures the browser edition in headless Chromium: the time from the click
// on "OK" to the last row on the screen for 10^4, 10^5 and 10^6 rows and for
// the largest table the page holds, the browser's memory with that table
// shown, select all and copy of it, and the site's size.
//   node web/tests/measure.mjs [repetitions]      (scripts/measure-web)
import { readdir, readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, openPage, readLayout, serveSite, siteFolder } from './browser.mjs';
import { allowClipboard, press, startOver, typeAndRun, waitForRun } from './page_driver.mjs';

const repetitions = Number(process.argv[2] ?? 3);
const counts = [10_000, 100_000, 1_000_000, (await readLayout()).mostRows];
// a = 1: rows reach zero after about 1750; a = 11000: the first 30,248 rows
// are non-zero, with exponents near -4800, the slowest for the arithmetic.
const means = ['1', '11000'];

// Resident memory of the browser and every process it started, in MB.
async function browserMemory(pid) {
  const children = new Map();
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const status = await readFile(`/proc/${entry}/status`, 'utf8').catch(() => '');
    const parent = /^PPid:\s+(\d+)/m.exec(status)?.[1];
    const rss = Number(/^VmRSS:\s+(\d+)/m.exec(status)?.[1] ?? 0);
    if (parent) children.set(Number(entry), { parent: Number(parent), rss });
  }
  let total = 0;
  const walk = (id) => {
    total += children.get(id)?.rss ?? 0;
    for (const [child, { parent }] of children) if (parent === id) walk(child);
  };
  walk(pid);
  return Math.round(total / 1024);
}

async function timeRun(page, a, m) {
  await startOver(page);
  const before = await typeAndRun(page, a, String(m));
  await waitForRun(page, before, 600000);
  return page.evaluate(() => {
    const run = performance.getEntriesByName('table run').at(-1);
    return { ms: run.duration, ...run.detail };
  });
}

const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
const seconds = (ms) => (ms / 1000).toFixed(ms < 1000 ? 3 : 2);

const site = await serveSite();
const browser = await launchBrowser();
try {
  await allowClipboard(browser, site.origin);
  const page = await openPage(browser, site.url);
  await timeRun(page, '1', 3);  // the module compiled and warm
  const idle = await browserMemory(browser.process().pid);
  console.log('| m | a = 1 | a = 11000 |');
  console.log('|---|---|---|');
  let memory = 0;
  for (const m of counts) {
    const cells = [];
    for (const a of means) {
      const times = [];
      for (let i = 0; i < repetitions; ++i) {
        const run = await timeRun(page, a, m);
        if (run.outcome !== 'done' || run.rows !== m) throw new Error(`a = ${a}, m = ${m}: ${JSON.stringify(run)}`);
        times.push(run.ms);
      }
      cells.push(`${seconds(median(times))} s (${seconds(Math.min(...times))}–${seconds(Math.max(...times))})`);
    }
    if (m === counts.at(-1)) memory = await browserMemory(browser.process().pid);
    console.log(`| ${m.toLocaleString('en-US')} | ${cells.join(' | ')} |`);
  }
  // The copy as the page handles it, between the first and the last listener.
  await page.evaluate(() => {
    window.addEventListener('copy', () => { window.copyStarted = performance.now(); }, { capture: true });
    window.addEventListener('copy', () => { window.copyEnded = performance.now(); });
  });
  await page.focus('#Memo1');
  await press(page, 'KeyA', ['Control']);
  await press(page, 'KeyC', ['Control']);
  const readStarted = Date.now();
  const copied = await page.evaluate(() => navigator.clipboard.readText().then((text) => text.split('\n').length - 1));
  const readTime = Date.now() - readStarted;
  const copyTime = await page.evaluate(() => window.copyEnded - window.copyStarted);
  console.log(`\nSelect all + copy of ${copied.toLocaleString('en-US')} rows: ${seconds(copyTime)} s in the page; ` +
    `reading them back from the clipboard: ${seconds(readTime)} s`);
  console.log(`Browser memory, all its processes: ${idle} MB with 3 rows shown, ${memory} MB with ` +
    `${counts.at(-1).toLocaleString('en-US')} (${memory - idle} MB more)`);
} finally {
  await browser.close();
  await site.stop();
}

let raw = 0;
let gzipped = 0;
const files = [];
for (const name of await readdir(siteFolder)) {
  const data = await readFile(path.join(siteFolder, name));
  raw += data.length;
  gzipped += gzipSync(data, { level: 9 }).length;
  files.push([name, (await stat(path.join(siteFolder, name))).size]);
}
files.sort((x, y) => y[1] - x[1]);
console.log(`Site: ${files.length} files, ${raw.toLocaleString('en-US')} bytes (${gzipped.toLocaleString('en-US')} gzipped); ` +
  `largest: ${files.slice(0, 4).map(([name, size]) => `${name} ${size.toLocaleString('en-US')}`).join(', ')}`);

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Measures the browser edition in the engine POISSON_ENGINE names (Chromium
// when unset): the time from the click on "OK" to the last row on the screen
// for 10^4, 10^5 and 10^6 rows and for the largest table the page holds; how
// long the page's thread is held while rows come in; how long "Отмена" takes
// from the moment it is asked for (lookup and click included) to the run's
// end, also on a CPU slowed 4 times where the engine can do that, beside a
// click with no run going (the driver's own share); the whole-table edits
// and the wheel beside a plain element (measure_edits.mjs); and in Chromium
// the browser's memory and the site's size.
//   node web/tests/measure.mjs [repetitions]      (scripts/measure-web)
import { readdir, readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { engine, launchBrowser, openPage, readLayout, serveSite, siteFolder } from './browser.mjs';
import { milliseconds, range, seconds, stopWatching, watchThread } from './figures.mjs';
import { fillToTheBound, timeWholeTableEdits, wheelAgainstPlain } from './measure_edits.mjs';
import { allowClipboard, startOver, typeAndRun, waitForRun } from './page_driver.mjs';
import { XInput } from './x_input.mjs';

const repetitions = Number(process.argv[2] ?? 3);
const mostRows = (await readLayout()).mostRows;
const counts = [10_000, 100_000, 1_000_000, mostRows];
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

const lastRun = (page) => page.evaluate(() => {
  const run = performance.getEntriesByName('table run').at(-1);
  return { ms: run.duration, end: performance.timeOrigin + run.startTime + run.duration, ...run.detail };
});

async function timeRun(page, a, m) {
  await startOver(page);
  await watchThread(page);
  const before = await typeAndRun(page, a, String(m));
  await waitForRun(page, before, 900000);
  return { ...await lastRun(page), ...await stopWatching(page) };
}

// "Отмена" as soon as the progress box is up: from the moment the click is
// asked for to the run's end, both on the machine's clock.
async function timeCancel(page, m) {
  await startOver(page);
  const before = await typeAndRun(page, '1', String(m));
  await page.waitForSelector('#progress-box[open]', { timeout: 900000 });
  const asked = Date.now();
  await page.click('#progress-box-cancel');
  await waitForRun(page, before, 900000);
  const run = await lastRun(page);
  return run.outcome === 'cancelled' ? run.end - asked : null;
}

// The same kind of click with no run going, from the moment it is asked for
// to its click event: what the driver itself takes (lookup, scroll into
// view, the input events), which every cancel figure includes.
async function timeIdleClick(page) {
  await page.evaluate(() => {
    document.querySelector('#BitBtn1').addEventListener('click', () => {
      window.clickedAt = performance.timeOrigin + performance.now();
    }, { once: true });
  });
  const asked = Date.now();
  await page.click('#BitBtn1');
  return await page.evaluate(() => window.clickedAt) - asked;
}

const site = await serveSite();
const browser = await launchBrowser();
try {
  if (engine !== 'webkit') await allowClipboard(browser, site.origin);
  const page = await openPage(browser, site.url);
  await timeRun(page, '1', 3);  // the module compiled and warm
  const idle = engine === 'webkit' ? 0 : await browserMemory(browser.process().pid);
  console.log(`## ${engine}\n`);
  console.log('| m | a = 1 | a = 11000 | longest wait for the page\'s thread | longest task (Long Tasks) |');
  console.log('|---|---|---|---|---|');
  let memory = 0;
  for (const m of counts) {
    const cells = [];
    const waits = [];
    const tasks = [];
    for (const a of means) {
      const times = [];
      for (let i = 0; i < repetitions; ++i) {
        const run = await timeRun(page, a, m);
        if (run.outcome !== 'done' || run.rows !== m) throw new Error(`a = ${a}, m = ${m}: ${JSON.stringify(run)}`);
        times.push(run.ms);
        waits.push(run.longestWait);
        if (run.longestTask !== null) tasks.push(run.longestTask);
      }
      cells.push(`${range(times, seconds)} s`);
    }
    if (m === mostRows && engine !== 'webkit') memory = await browserMemory(browser.process().pid);
    const taskCell = tasks.length ? (Math.max(...tasks) > 0 ? `${milliseconds(Math.max(...tasks))} at most` : 'none of 50 ms') : 'cannot tell';
    console.log(`| ${m.toLocaleString('en-US')} | ${cells.join(' | ')} | ${range(waits, milliseconds)} | ${taskCell} |`);
  }

  const idleClicks = [];
  for (let i = 0; i < repetitions; ++i) idleClicks.push(await timeIdleClick(page));
  console.log(`\nA click with no run going, from asking for it to its event: ${range(idleClicks, milliseconds)}`);

  const slowdowns = engine === 'chromium' ? [1, 4] : [1];
  for (const rate of slowdowns) {
    let session = null;
    if (rate > 1) {
      session = await page.createCDPSession();
      await session.send('Emulation.setCPUThrottlingRate', { rate });
    }
    const delays = [];
    for (let i = 0; i < repetitions; ++i) delays.push(await timeCancel(page, mostRows));
    await session?.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const ended = delays.filter((delay) => delay !== null);
    const what = rate === 1 ? 'at normal speed' : `with the CPU slowed ${rate} times`;
    console.log(`\n"Отмена" ${what}, from asking for the click to the run's end: ` +
      (ended.length ? range(ended, milliseconds) : 'the run always ended first') +
      (ended.length < delays.length ? ` (${delays.length - ended.length} runs ended before the click)` : ''));
  }

  // Three seconds after the run, as a user would copy: the page has read
  // the rows into strings meanwhile.
  await fillToTheBound(page, mostRows);
  await new Promise((resolve) => setTimeout(resolve, 3000));
  await timeWholeTableEdits(page, repetitions);
  if (engine === 'chromium') {
    // The edits keep what they removed for undo by reference: the memory
    // stays near the table's.
    const edited = await browserMemory(browser.process().pid);
    console.log(`\nBrowser memory, all its processes: ${idle} MB with 3 rows shown, ${memory} MB with ` +
      `${mostRows.toLocaleString('en-US')} (${memory - idle} MB more), ${edited} MB after the whole-table edits`);
  }
} finally {
  await browser.close();
}

// The wheel, a real one: the browser's window on an X display of its own.
const shown = await launchBrowser({ onDisplay: true });
try {
  const page = await openPage(shown, site.url);
  await fillToTheBound(page, mostRows);
  await wheelAgainstPlain(page, new XInput(page, shown.display), repetitions);
} finally {
  await shown.close();
  await site.stop();
}

if (engine === 'chromium') {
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
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A long run: the page takes no input meanwhile, shows its progress with
// "Отмена" after half a second, and a cancel keeps exactly the rows shown,
// without a box. The page holds a long table whole: it copies out whole, and
// its last row is in view at the end (the largest table: output_area_browser_test.mjs).
//
// The page runs with the held-run fixture (held_run.js) between it and its
// worker: a test holds the worker's messages and lets them through one at a
// time, so each moment of a run is one the test chose, on any machine.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { launchBrowser, openPage, readLayout, serveSite } from './browser.mjs';
import {
  allowClipboard, copyOutput, fieldTexts, focusedId, outputText, press, releaseRows, runCount, setQuietTime as setQuietTimeOf,
  sha256, startOver, toolAnswer, typeAndRun, waitForRun,
} from './page_driver.mjs';

let site;
let browser;
let page;
let layout;

before(async () => {
  layout = await readLayout();
  site = await serveSite();
  browser = await launchBrowser();
  await allowClipboard(browser, site.origin);
});
// Each test on a page of its own: a failed one leaves no run behind.
beforeEach(async () => {
  await page?.close();
  page = await openPage(browser, site.heldUrl);
});
after(async () => {
  await browser?.close();
  await site?.stop();
});

const lastRun = () => page.evaluate(() => performance.getEntriesByName('table run').at(-1).detail);
const progressOpen = () => page.evaluate(() => document.getElementById('progress-box').open);

// The worker's messages from now on wait for release().
const hold = () => page.evaluate(() => window.heldRun.hold());
const waiting = () => page.evaluate(() => window.heldRun.waiting());
const letGo = () => page.evaluate(() => window.heldRun.letGo());

const release = (count) => releaseRows(page, count);
const setQuietTime = (milliseconds) => setQuietTimeOf(page, milliseconds);

// Input that would change the fields if the window took it: "Повтор"
// clicked where it is on the screen, whatever lies on top of it; with the
// focus on "OK", Shift+Tab back to the m-field and a digit typed there.
async function tryInput({ tab }) {
  const [x, y] = await page.$eval('#BitBtn1', (button) => {
    const box = button.getBoundingClientRect();
    return [box.x + box.width / 2, box.y + box.height / 2];
  });
  await page.mouse.click(x, y);
  if (tab) await press(page, 'Tab', ['Shift']);
  await page.keyboard.type('9');
}

// Whether the row that starts with `m=<k> :` stands wholly inside the output
// area's visible part, looked for from the end of the area's text. Runs in
// the page.
function rowIsInView(k) {
  const area = document.getElementById('Memo1');
  const needle = `m=${String(k).padStart(4)} :`;
  const walker = document.createTreeWalker(area, NodeFilter.SHOW_TEXT);
  const nodes = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node);
  for (const node of nodes.reverse()) {
    const at = node.data.lastIndexOf(needle);
    if (at < 0) continue;
    const range = document.createRange();
    range.setStart(node, at);
    range.setEnd(node, at + needle.length);
    const row = range.getBoundingClientRect();
    const top = area.getBoundingClientRect().top + area.clientTop;
    return row.height > 0 && row.top >= top && row.bottom <= top + area.clientHeight;
  }
  return false;
}

describe('a long run', () => {
  it('takes no input while it runs, before its progress shows and with it', async () => {
    // The progress box comes up no sooner than a long quiet time: until
    // then, the page itself must keep the input away from the window.
    await setQuietTime(3_600_000);
    await hold();
    const before = await typeAndRun(page, '11000', '1000');
    await tryInput({ tab: true });
    assert.equal(await progressOpen(), false);
    assert.deepEqual(await fieldTexts(page), ['11000', '1000']);
    assert.equal(await focusedId(page), 'Button1');
    // Still going: nothing it wrote has been let through.
    assert.equal(await runCount(page), before);
    await letGo();
    await waitForRun(page, before);
    assert.equal((await lastRun()).outcome, 'done');
    assert.equal(await outputText(page), (await toolAnswer('11000', '1000')).rows);

    // With the progress box up, the window behind it takes nothing either.
    await setQuietTime(layout.quietMilliseconds);
    await startOver(page);
    await hold();
    const next = await typeAndRun(page, '11000', String(layout.mostRows));
    await page.waitForSelector('#progress-box[open]');
    await tryInput({ tab: false });
    assert.deepEqual(await fieldTexts(page), ['11000', String(layout.mostRows)]);
    assert.equal(await focusedId(page), 'progress-box-cancel');
    // Tab and Shift+Tab stay on the box's one button, as in a system box.
    await page.keyboard.press('Tab');
    await press(page, 'Tab', ['Shift']);
    assert.equal(await focusedId(page), 'progress-box-cancel');
    assert.equal(await progressOpen(), true);
    await page.click('#progress-box-cancel');
    await waitForRun(page, next);
  });

  it('shows its progress after half a second, and Отмена keeps exactly the rows shown', async () => {
    await page.evaluate(() => {
      const box = document.getElementById('progress-box');
      window.progressShownAt = undefined;
      new MutationObserver(() => {
        if (box.open) window.progressShownAt ??= performance.now();
      }).observe(box, { attributes: true });
    });
    await hold();
    const before = await typeAndRun(page, '11000', String(layout.mostRows));
    // Nothing the worker wrote has reached the page: only the clock brings
    // the box up.
    await page.waitForSelector('#progress-box[open]');
    assert.equal(await page.$eval('#progress-box-cancel', (button) => button.textContent), 'Отмена');
    assert.equal(await focusedId(page), 'progress-box-cancel');

    // The area cleared, then two batches shown; the rest still held.
    const shown = await release(3);
    assert.equal(shown, 2 * layout.rowsPerBatch);
    assert.equal(await runCount(page), before);
    await page.click('#progress-box-cancel');
    await waitForRun(page, before);

    const run = await lastRun();
    assert.deepEqual(run, { rows: shown, outcome: 'cancelled' });
    assert.equal(await waiting(), 0);
    const shownAfter = await page.evaluate(() =>
      window.progressShownAt - performance.getEntriesByName('table run').at(-1).startTime);
    // Less by up to a millisecond where the engine coarsens the page's clock.
    assert.ok(shownAfter > layout.quietMilliseconds - 1, `progress shown ${shownAfter} ms after the click`);
    assert.equal(await progressOpen(), false);
    assert.equal(await page.$('#error-box[open]'), null);
    assert.equal(await focusedId(page), 'Button1');
    // Compared by their digest: the rows are several megabytes.
    const kept = await outputText(page, { digest: true });
    assert.deepEqual(kept, { rows: shown, sha256: sha256((await toolAnswer('11000', String(shown))).rows) });
  });

  it('Escape in the progress box cancels too, and the page is ready for the next run', async () => {
    await hold();
    const before = await typeAndRun(page, '1', String(layout.mostRows));
    await page.waitForSelector('#progress-box[open]');
    const shown = await release(2);
    await page.keyboard.press('Escape');
    await waitForRun(page, before);
    assert.deepEqual(await lastRun(), { rows: shown, outcome: 'cancelled' });
    assert.equal(await progressOpen(), false);
    assert.deepEqual(await outputText(page, { digest: true }),
      { rows: shown, sha256: sha256((await toolAnswer('1', String(shown))).rows) });

    await startOver(page);
    const next = await typeAndRun(page, '1', '3');
    await waitForRun(page, next);
    assert.equal(await outputText(page), (await toolAnswer('1', '3')).rows);
  });

  it('copies a hundred thousand rows out as plain text, one per line', async () => {
    const before = await typeAndRun(page, '50000.5', '100000');
    await waitForRun(page, before);
    assert.equal(await runCount(page), before + 1);
    assert.equal(await copyOutput(page), (await toolAnswer('50000.5', '100000')).rows);
  });

  it('shows the last row at the end of a run of several batches', async () => {
    const m = 2 * layout.rowsPerBatch + 1;
    const before = await typeAndRun(page, '3', String(m));
    await waitForRun(page, before);
    assert.equal(await page.evaluate(rowIsInView, m), true);
  });
});

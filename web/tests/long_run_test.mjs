// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A long run: the page stays alive, takes no input meanwhile, shows its
// progress with "Отмена" after about half a second, and a cancel keeps the
// rows so far without a box. A long table copies out whole.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, before, describe, it } from 'node:test';
import { launchBrowser, openPage, readLayout, serveSite } from './browser.mjs';
import {
  allowClipboard, copyOutput, fieldTexts, focusedId, outputTextNow, runCount, startOver, toolAnswer, typeAndRun, waitForRun,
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
  page = await openPage(browser, site.url);
});
after(async () => {
  await browser?.close();
  await site?.stop();
});

const lastRun = () => page.evaluate(() => performance.getEntriesByName('table run').at(-1).detail);

// A slow machine: the run takes long enough to see its progress and cancel
// it. The setting lasts as long as the session that made it.
let throttling;
async function slowDown(rate) {
  throttling ??= await page.createCDPSession();
  await throttling.send('Emulation.setCPUThrottlingRate', { rate });
}

describe('a long run', () => {
  it('shows its progress after about half a second, and Отмена keeps the rows so far', async () => {
    // The worker writes even the longest table in well under a second; what
    // takes time is the page taking the rows in. Each step of this test waits
    // for the page between two batches, so the page must be slow enough for
    // all of them to come before the last row: at 16 times slower the cancel
    // comes about halfway through (at 4 times it came after the last row).
    await slowDown(16);
    await page.evaluate(() => {
      const box = document.getElementById('progress-box');
      new MutationObserver(() => {
        if (box.open) window.progressShownAt ??= performance.now();
      }).observe(box, { attributes: true });
    });
    const m = String(layout.mostRows);
    const before = await typeAndRun(page, '11000', m);
    // Input meanwhile goes nowhere: a click on "Повтор" (or on the progress
    // box's backdrop, if it is up already) and a key.
    const retry = await page.$eval('#BitBtn1', (button) => {
      const box = button.getBoundingClientRect();
      return [box.x + box.width / 2, box.y + box.height / 2];
    });
    await page.mouse.click(...retry);
    await page.keyboard.type('9');
    assert.deepEqual(await fieldTexts(page), ['11000', m]);

    await page.waitForSelector('#progress-box[open]', { timeout: 20000 });
    assert.equal(await page.$eval('#progress-box-cancel', (button) => button.textContent), 'Отмена');
    assert.equal(await focusedId(page), 'progress-box-cancel');
    await page.click('#progress-box-cancel');
    await waitForRun(page, before);
    await slowDown(1);
    const run = await lastRun();
    assert.equal(run.outcome, 'cancelled');
    const shownAfter = await page.evaluate(() =>
      window.progressShownAt - performance.getEntriesByName('table run').at(-1).startTime);
    assert.ok(shownAfter >= layout.quietMilliseconds, `progress shown after ${shownAfter} ms`);
    assert.equal(await page.$('#progress-box[open]'), null);
    assert.equal(await page.$('#error-box[open]'), null);
    assert.equal(await focusedId(page), 'Button1');

    // The rows kept are the table's first rows: compared by their digest,
    // since hundreds of thousands of them take long to hand over.
    const shown = await page.evaluate(async () => {
      const text = document.getElementById('Memo1').textContent;
      const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
      return { rows: text.split('\n').length - 1, digest: [...new Uint8Array(digest)] };
    });
    assert.ok(shown.rows > 0 && shown.rows < layout.mostRows, `${shown.rows} rows kept`);
    assert.equal(shown.rows, run.rows);
    const expected = (await toolAnswer('11000', String(shown.rows))).rows;
    assert.deepEqual(shown.digest, [...createHash('sha256').update(expected).digest()]);
  });

  it('leaves the page ready for the next run', async () => {
    await startOver(page);
    const before = await typeAndRun(page, '1', '3');
    await waitForRun(page, before);
    assert.equal(await outputTextNow(page), (await toolAnswer('1', '3')).rows);
  });

  it('Escape in the progress box cancels too', async () => {
    await slowDown(4);
    await startOver(page);
    const before = await typeAndRun(page, '11000', String(layout.mostRows));
    await page.waitForSelector('#progress-box[open]', { timeout: 20000 });
    await page.keyboard.press('Escape');
    await waitForRun(page, before);
    assert.equal((await lastRun()).outcome, 'cancelled');
    await slowDown(1);
  });

  it('copies a hundred thousand rows out as plain text, one per line', async () => {
    await startOver(page);
    const before = await typeAndRun(page, '50000.5', '100000');
    await waitForRun(page, before);
    assert.equal(await runCount(page), before + 1);
    assert.equal(await copyOutput(page), (await toolAnswer('50000.5', '100000')).rows);
  });
});

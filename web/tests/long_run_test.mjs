// A long run: the page stays alive, takes no input meanwhile, shows its
// progress with "Отмена" after about half a second, and a cancel keeps the
// rows so far without a box. A long table copies out whole.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchBrowser, openPage, serveSite, siteFolder } from './browser.mjs';
import {
  allowClipboard, copyOutput, fieldTexts, focusedId, outputTextNow, runCount, startOver, toolAnswer, typeAndRun, waitForRun,
} from './page_driver.mjs';

let site;
let browser;
let page;
let layout;

before(async () => {
  const source = await readFile(path.join(siteFolder, 'layout.js'), 'utf8');
  layout = JSON.parse(source.slice(source.indexOf('{'), source.lastIndexOf('}') + 1));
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

describe('a long run', () => {
  it('shows its progress after about half a second, and Отмена keeps the rows so far', async () => {
    // Every row of a = 11000 is far below 1, but none is zero: the slowest rows.
    const m = String(layout.mostRows);
    const started = Date.now();
    const before = await typeAndRun(page, '11000', m);
    // Input meanwhile goes nowhere.
    await page.click('#BitBtn1');
    await page.keyboard.type('9');
    assert.deepEqual(await fieldTexts(page), ['11000', m]);
    await page.waitForSelector('#progress-box[open]', { timeout: 10000 });
    const shownAfter = Date.now() - started;
    assert.ok(shownAfter >= layout.quietMilliseconds * 0.9, `progress shown after ${shownAfter} ms`);
    assert.equal(await page.$eval('#progress-box-cancel', (button) => button.textContent), 'Отмена');
    assert.equal(await focusedId(page), 'progress-box-cancel');
    await page.click('#progress-box-cancel');
    await waitForRun(page, before);
    const run = await lastRun();
    assert.equal(run.outcome, 'cancelled');
    assert.equal(await page.$('#progress-box[open]'), null);
    assert.equal(await page.$('#error-box[open]'), null);
    assert.equal(await focusedId(page), 'Button1');

    const shown = await outputTextNow(page);
    const rows = shown.split('\n').length - 1;
    assert.ok(rows > 0 && rows < layout.mostRows, `${rows} rows kept`);
    assert.equal(rows, run.rows);
    assert.equal(shown, (await toolAnswer('11000', String(rows))).rows);
  });

  it('leaves the page ready for the next run', async () => {
    await startOver(page);
    const before = await typeAndRun(page, '1', '3');
    await waitForRun(page, before);
    assert.equal(await outputTextNow(page), (await toolAnswer('1', '3')).rows);
  });

  it('Escape in the progress box cancels too', async () => {
    await startOver(page);
    const before = await typeAndRun(page, '11000', String(layout.mostRows));
    await page.waitForSelector('#progress-box[open]', { timeout: 10000 });
    await page.keyboard.press('Escape');
    await waitForRun(page, before);
    assert.equal((await lastRun()).outcome, 'cancelled');
  });

  it('copies a hundred thousand rows out as plain text, one per line', async () => {
    await startOver(page);
    const before = await typeAndRun(page, '50000.5', '100000');
    await waitForRun(page, before);
    assert.equal(await runCount(page), before + 1);
    assert.equal(await copyOutput(page), (await toolAnswer('50000.5', '100000')).rows);
  });
});

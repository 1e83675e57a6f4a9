// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area with the largest table the window holds: every row can be
// reached and is shown at its place, the last one after the run; a larger m
// is refused before the area is touched; typing and selecting far from the
// view act on the whole text.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, before, describe, it } from 'node:test';
import { launchBrowser, openPage, readLayout, serveSite } from './browser.mjs';
import {
  closeErrorBox, outputText, press, startOver, toolAnswer, typeAndRun, waitForErrorBox, waitForRun,
} from './page_driver.mjs';

let site;
let browser;
let page;
let layout;

before(async () => {
  layout = await readLayout();
  site = await serveSite();
  browser = await launchBrowser();
  page = await openPage(browser, site.url);
});
after(async () => {
  await browser?.close();
  await site?.stop();
});

// The lines the area shows whole, top to bottom.
const linesInView = () => page.evaluate(() => {
  const area = document.getElementById('Memo1');
  const box = area.getBoundingClientRect();
  return [...area.querySelectorAll('.line')]
    .filter((line) => {
      const own = line.getBoundingClientRect();
      return own.height > 0 && own.top >= box.top && own.bottom <= box.bottom;
    })
    .map((line) => line.textContent);
});

// The scroll position as a share of its range, as the scroll bar's thumb
// dragged there sets it.
const scrollTo = (fraction) => page.evaluate((share) => {
  const area = document.getElementById('Memo1');
  area.scrollTop = share * (area.scrollHeight - area.clientHeight);
}, fraction);

// Waits until the view has settled after a scroll: the lines in view stay
// the same from one frame to the next.
async function settledView() {
  let previous = null;
  for (;;) {
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const lines = await linesInView();
    if (previous && JSON.stringify(lines) === JSON.stringify(previous)) return lines;
    previous = lines;
  }
}

// Everything the area holds, as copying all of it gives it, by its digest
// (five million rows take long to hand over); the caret goes back to the end.
async function wholeTextDigest() {
  const { sha256 } = await outputText(page, { digest: true });
  await page.focus('#Memo1');
  await press(page, 'End', ['Control']);
  return sha256;
}

const digestOf = (text) => createHash('sha256').update(text).digest('hex');

// Row k of a = 1 from row 1751 on, where the terms are zero.
const zeroRow = (k) => `m=${String(k).padStart(4)} :  0.00000000000000E+000`;

function assertConsecutiveRows(lines, what) {
  const ks = lines.filter((line) => line !== '').map((line) => Number(/^m=\s*(\d+) :/.exec(line)?.[1]));
  assert.ok(ks.length >= 10, `${what}: ${ks.length} rows in view`);
  ks.forEach((k, i) => assert.equal(k, ks[0] + i, `${what}: rows ${ks.join(', ')}`));
  return ks;
}

describe('the view after a run', () => {
  for (const m of [3, 100, 100_000]) {
    it(`shows the last of ${m.toLocaleString('en-US')} rows, with the empty line below it`, async () => {
      await startOver(page);
      const start = await typeAndRun(page, '2.5', String(m));
      await waitForRun(page, start);
      const rows = (await toolAnswer('2.5', String(m))).rows.split('\n').slice(0, -1);
      const lines = await settledView();
      assert.deepEqual(lines.slice(-2), [rows.at(-1), '']);
      assert.deepEqual(lines.slice(0, -1), rows.slice(-(lines.length - 1)));
    });
  }
});

describe('the output area at the bound', () => {
  let rows;

  before(async () => {
    rows = layout.mostRows;
    await startOver(page);
    const start = await typeAndRun(page, '1', String(rows));
    await waitForRun(page, start, 600000);
  });

  it('shows the last row after the run, with the empty line below it', async () => {
    const lines = await settledView();
    assert.deepEqual(lines.slice(-2), [zeroRow(rows), '']);
    assertConsecutiveRows(lines, 'after the run');
  });

  it('holds every row: the whole text is the tool\'s', async () => {
    const expected = (await toolAnswer('1', String(rows))).rows;
    assert.equal(await wholeTextDigest(), digestOf(expected));
  });

  it('reaches the first and the last row with Ctrl+Home and Ctrl+End', async () => {
    await page.focus('#Memo1');
    await press(page, 'Home', ['Control']);
    const top = await settledView();
    assert.equal(top[0], 'm=   1 :  3.67879441171442E-001');
    assertConsecutiveRows(top, 'Ctrl+Home');
    await press(page, 'End', ['Control']);
    assert.deepEqual((await settledView()).slice(-2), [zeroRow(rows), '']);
  });

  it('shows the rows at the scroll bar\'s place, consecutive, from the first to the last', async () => {
    let previousFirst = 0;
    for (const fraction of [0, 0.1, 0.25, 0.5, 0.75, 0.9, 0.999, 1]) {
      await scrollTo(fraction);
      const ks = assertConsecutiveRows(await settledView(), `at ${fraction}`);
      const expectedFirst = 1 + fraction * (rows - ks.length);
      assert.ok(Math.abs(ks[0] - expectedFirst) <= rows / 1000, `at ${fraction}: row ${ks[0]} first, ${expectedFirst} expected`);
      assert.ok(ks[0] >= previousFirst, `at ${fraction}: row ${ks[0]} after row ${previousFirst}`);
      previousFirst = ks[0];
    }
    assert.equal(previousFirst + (await linesInView()).filter((line) => line !== '').length - 1, rows);
  });

  it('moves by pages with PageUp and PageDown, without gaps or repeats', async () => {
    await page.focus('#Memo1');
    await press(page, 'End', ['Control']);
    const page1 = assertConsecutiveRows(await settledView(), 'at the end');
    // The caret goes a page up or down, and the view follows it once it
    // would leave the view.
    for (const [key, sign] of [['PageUp', -1], ['PageDown', 1]]) {
      const firsts = [assertConsecutiveRows(await linesInView(), key)[0]];
      for (let n = 0; n < 4; ++n) {
        await page.keyboard.press(key);
        firsts.push(assertConsecutiveRows(await settledView(), key)[0]);
      }
      const steps = firsts.slice(1).map((first, i) => sign * (first - firsts[i]));
      assert.ok(steps.every((step) => step >= 0 && step <= page1.length + 1), `${key}: rows ${firsts.join(', ')}`);
      assert.ok(steps.reduce((sum, step) => sum + step) >= 2 * (page1.length - 2), `${key}: rows ${firsts.join(', ')}`);
    }
  });

  it('puts what is typed at the caret, also at the last row', async () => {
    await page.focus('#Memo1');
    await press(page, 'End', ['Control']);
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('End');
    await page.keyboard.type('!');
    const lines = await settledView();
    assert.deepEqual(lines.slice(-2), [`${zeroRow(rows)}!`, '']);
    await page.keyboard.press('Backspace');
    assert.deepEqual((await settledView()).slice(-2), [zeroRow(rows), '']);
  });

  it('refuses one row more before the area is touched', async () => {
    const before = await wholeTextDigest();
    await startOver(page);
    const start = await typeAndRun(page, '2', String(rows + 1));
    const box = await waitForErrorBox(page);
    assert.match(box.text, new RegExp(`^m = ${rows + 1} is more rows than the window holds, at most ${rows}\\.$`));
    await closeErrorBox(page);
    await waitForRun(page, start);
    assert.equal(await wholeTextDigest(), before);
  });
});

describe('typing and selecting in a long table', () => {
  const rows = 1_000_000;
  let expected;

  before(async () => {
    await startOver(page);
    const start = await typeAndRun(page, '1', String(rows));
    await waitForRun(page, start, 600000);
    expected = (await toolAnswer('1', String(rows))).rows;
  });

  // A click into the given line of those wholly in view, counted from the top.
  async function clickLineInView(index) {
    const point = await page.evaluate((index) => {
      const area = document.getElementById('Memo1');
      const box = area.getBoundingClientRect();
      const line = [...area.querySelectorAll('.line')].filter((l) => l.getBoundingClientRect().top >= box.top)[index];
      const own = line.getBoundingClientRect();
      return [own.left + 20, own.top + own.height / 2];
    }, index);
    await page.mouse.click(...point);
  }

  it('types into a row in the middle, and the whole text has it there', async () => {
    await scrollTo(0.5);
    const [first] = assertConsecutiveRows(await settledView(), 'halfway');
    // A click on the third row in view, then the end of that row.
    await clickLineInView(2);
    await page.keyboard.press('End');
    await page.keyboard.type('x');
    const k = first + 2;
    const row = `${zeroRow(k)}\n`;
    const at = expected.indexOf(row) + row.length - 1;
    assert.equal(await wholeTextDigest(), digestOf(`${expected.slice(0, at)}x${expected.slice(at)}`));
    expected = `${expected.slice(0, at)}x${expected.slice(at)}`;
  });

  it('selects from a row to the end with Shift+Ctrl+End and deletes all of it', async () => {
    await scrollTo(0.25);
    const [first] = assertConsecutiveRows(await settledView(), 'a quarter down');
    await clickLineInView(0);
    await page.keyboard.press('Home');
    await page.keyboard.down('Shift');
    await press(page, 'End', ['Control']);
    await page.keyboard.up('Shift');
    await page.keyboard.press('Delete');
    const kept = expected.slice(0, expected.indexOf(`${zeroRow(first)}\n`));
    assert.equal(await wholeTextDigest(), digestOf(kept));
    assert.deepEqual((await settledView()).slice(-2), [zeroRow(first - 1), '']);
  });
});

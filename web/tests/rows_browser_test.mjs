// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Runs typed as a user types them: the rows a copy of the output area gives
// equal poisson-table's, byte for byte, and a failure shows the same text in
// the error box as the tool reports, with the rows before it kept.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchBrowser, openPage, serveSite } from './browser.mjs';
import {
  closeErrorBox, outputText, startOver, toolAnswer, typeAndRun, waitForErrorBox, waitForRun,
} from './page_driver.mjs';

const ways = ['click', 'enter', 'space'];

async function checkTypedRun(page, { a, m, locale }, index) {
  await startOver(page);
  const before = await typeAndRun(page, a, m, ways[index % ways.length]);
  const expected = await toolAnswer(a, m, locale);
  if (expected.error) {
    const box = await waitForErrorBox(page);
    assert.equal(box.text, expected.error);
    await closeErrorBox(page);
  }
  await waitForRun(page, before);
  // Only runs that got as far as clearing the area show their rows; the
  // others are checked with what the area held before (window_browser_test.mjs).
  if (!expected.error || expected.rows !== '') assert.equal(await outputText(page), expected.rows);
}

function suite(title, languages, locale, cases) {
  describe(title, () => {
    let site;
    let browser;
    let page;
    before(async () => {
      site = await serveSite();
      browser = await launchBrowser({ languages });
      page = await openPage(browser, site.url);
    });
    after(async () => {
      await browser?.close();
      await site?.stop();
    });
    cases.forEach((c, index) => it(c.name, () => checkTypedRun(page, { ...c, locale }, index)));
  });
}

suite('rows with the decimal point (English)', 'en-US,en', 'C.UTF-8', [
  { name: 'the worked rows of a = 1', a: '1', m: '3' },
  { name: 'the worked row of a = 0.5, k = 10', a: '0.5', m: '10' },
  { name: 'a = 5, five rows', a: '5', m: '5' },
  { name: 'negative a alternates in sign', a: '-1', m: '4' },
  { name: 'a = 0 gives zero rows', a: '0', m: '4' },
  { name: 'a = 20000: e^-a is zero, so is every row', a: '20000', m: '3' },
  { name: 'rows below 1E-4000', a: '9300', m: '40' },
  { name: 'subnormal e^-a grows back into range', a: '11390', m: '60' },
  { name: 'hexadecimal m with $', a: '2', m: '$10' },
  { name: 'hexadecimal m with 0x', a: '2', m: '0x1F' },
  { name: 'blanks around a, before m', a: '  2.5  ', m: '  7' },
  { name: 'exponent and a lone point', a: '.5E1', m: '6' },
  { name: 'more digits than the significand holds', a: '3.14159265358979323846264338327950288', m: '12' },
  { name: 'm = 0 empties the area', a: '1', m: '0' },
  { name: 'negative m empties the area', a: '1', m: '-5' },
  { name: 'ten thousand rows', a: '7.5', m: '10000' },
  { name: 'overflow in row 3440 keeps rows 1 to 3439', a: '-6000', m: '5000' },
  { name: 'overflow in the first row leaves the area empty', a: '-11350', m: '3' },
]);

suite('rows with the decimal comma (Russian)', 'ru-RU,ru', 'ru_RU.UTF-8', [
  { name: 'a with a comma', a: '2,5', m: '5' },
  { name: 'negative a with a comma', a: '-1', m: '4' },
  { name: 'a with the point is refused', a: '2.5', m: '5' },
]);

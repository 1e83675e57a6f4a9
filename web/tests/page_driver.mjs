// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What a user does at the page, and what the tests read back: typing into
// the fields, pressing "OK" in one of its ways, copying the output area out
// through the clipboard, reading and closing the error box.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';
import { repository } from './browser.mjs';

const run = promisify(execFile);
export const poissonTable = process.env.POISSON_TABLE ?? path.join(repository, 'build-soft', 'tools', 'poisson-table');

// The command-line tool's answer for the same two texts: its rows (each
// followed by "\n"), the error text it reports, or none.
export async function toolAnswer(a, m, locale = 'C.UTF-8') {
  try {
    const { stdout } = await run(poissonTable, [a, m], { env: { LC_ALL: locale }, maxBuffer: 1 << 30 });
    return { rows: stdout, error: null };
  } catch (failure) {
    if (failure.code !== 1) throw failure;
    return { rows: failure.stdout, error: failure.stderr.replace(/\n$/, '') };
  }
}

export async function allowClipboard(browser, origin) {
  await browser.defaultBrowserContext().overridePermissions(origin,
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
}

export const runCount = (page) => page.evaluate(() => performance.getEntriesByName('table run').length);

// Waits until the page has finished one more run than `before`.
export async function waitForRun(page, before, timeout = 60000) {
  await page.waitForFunction((n) => performance.getEntriesByName('table run').length > n, { timeout }, before);
}

export const focusedId = (page) => page.evaluate(() => document.activeElement?.id ?? '');

export async function press(page, key, modifiers = []) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of modifiers.toReversed()) await page.keyboard.up(modifier);
}

// "Повтор" by mouse: both fields empty, the caret in the a-field.
export async function startOver(page) {
  await page.click('#BitBtn1');
}

// Types a, Enter (on to the m-field), m, and sets the run going the way
// `how` says: 'click' on "OK", or Tab to it and 'enter' or 'space'.
// Returns the run count before, for waitForRun.
export async function typeAndRun(page, a, m, how = 'click') {
  await page.keyboard.type(a);
  await page.keyboard.press('Enter');
  await page.keyboard.type(m);
  const before = await runCount(page);
  if (how === 'click') {
    await page.click('#Button1');
  } else {
    await page.keyboard.press('Tab');
    await page.keyboard.press(how === 'enter' ? 'Enter' : 'Space');
  }
  return before;
}

// Select all and copy in the output area, then the clipboard's text. The
// focus goes back where it was.
export async function copyOutput(page) {
  const previous = await focusedId(page);
  await page.focus('#Memo1');
  await press(page, 'KeyA', ['Control']);
  await press(page, 'KeyC', ['Control']);
  const text = await page.evaluate(() => navigator.clipboard.readText());
  if (previous) await page.focus(`#${previous}`);
  return text;
}

export const errorBox = (page) => page.evaluate(() => {
  const box = document.getElementById('error-box');
  return {
    open: box.open,
    modal: box.matches(':modal'),
    caption: box.querySelector('.caption').textContent,
    text: box.querySelector('.text').textContent,
    icon: box.querySelector('img.icon')?.complete && box.querySelector('img.icon').naturalWidth > 0,
    buttons: [...box.querySelectorAll('button')].map((button) => button.textContent),
  };
});

export async function waitForErrorBox(page) {
  await page.waitForSelector('#error-box[open]');
  return errorBox(page);
}

// "OK" in the box, by the key the focused button takes.
export async function closeErrorBox(page) {
  assert.equal(await focusedId(page), 'error-box-ok');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#error-box:not([open])');
}

export const fieldTexts = (page) => page.evaluate(() => [document.getElementById('Edit1').value, document.getElementById('Edit2').value]);

export const outputTextNow = (page) => page.evaluate(() => document.getElementById('Memo1').textContent);

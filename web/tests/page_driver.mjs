// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What a user does at the page, and what the tests read back: typing into
// the fields, pressing "OK" in one of its ways, the output area's text as a
// copy gives it, the clipboard, reading and closing the error box.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import path from 'node:path';
import { promisify } from 'node:util';
import { clipboardText, engine, markClipboard, patience, repository, withTextDigest } from './browser.mjs';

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

// Lets the page read the clipboard (Chromium asks for a permission;
// Firefox is launched with its testing preference, WebKit's is read on the
// X display).
export async function allowClipboard(browser, origin) {
  if (engine !== 'chromium') return;
  await browser.defaultBrowserContext().overridePermissions(origin,
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
}

// A text's SHA-256 (hex), as long texts are compared.
export const sha256 = (text) => createHash('sha256').update(text).digest('hex');

export const runCount = (page) => page.evaluate(() => performance.getEntriesByName('table run').length);

// Waits until the page has finished one more run than `before`.
export async function waitForRun(page, before, timeout = patience) {
  await page.waitForFunction((n) => performance.getEntriesByName('table run').length > n, { timeout }, before);
}

// Waits until the held worker (held_run.js) has written `count` messages
// more, then lets them through and waits until the page has every row of
// them in the output area (the progress bar counts them, from 0 at the
// area's clearing). Returns the rows of the run shown so far.
export async function releaseRows(page, count) {
  await page.waitForFunction((n) => window.heldRun.waiting() >= n, {}, count);
  const before = await page.evaluate(() => document.getElementById('progress-box-bar').value);
  const released = await page.evaluate((n) => window.heldRun.release(n), count);
  let shown = released.some((message) => message.type === 'cleared') ? 0 : before;
  for (const message of released) if (message.type === 'rows') shown += message.count;
  await page.waitForFunction((n) => document.getElementById('progress-box-bar').value === n, {}, shown);
  return shown;
}

// The quiet time of a run is the page's setting; the page reads it at each
// run.
export async function setQuietTime(page, milliseconds) {
  await page.evaluate(async (ms) => {
    (await import('./layout.js')).default.quietMilliseconds = ms;
  }, milliseconds);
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

// Puts the focus back where it was after `action`.
async function keepingFocus(page, action) {
  const previous = await focusedId(page);
  const result = await action();
  if (previous) await page.focus(`#${previous}`);
  return result;
}

// The output area's whole text, as a copy of all of it gives it: every read
// of the area's text goes through here, never through its nodes, which need
// not hold rows out of view. Select all with the real keys, then a copy
// event with a clipboard of its own, which the area fills as it fills the
// system's, so that any engine answers without a clipboard permission. With
// `digest`, the page hands back only the text's textDigest (browser.mjs), for
// texts too long to carry over. The area is left all selected; the focus
// goes back where it was.
export function outputText(page, { digest = false } = {}) {
  return keepingFocus(page, async () => {
    if (digest) await withTextDigest(page);
    await page.focus('#Memo1');
    await press(page, 'KeyA', ['Control']);
    return page.evaluate((wanted) => {
      const copy = new ClipboardEvent('copy', { clipboardData: new DataTransfer(), bubbles: true, cancelable: true });
      document.getElementById('Memo1').dispatchEvent(copy);
      // Firefox gives the event a clipboard of its own, not the one passed.
      const text = copy.clipboardData.getData('text/plain');
      return wanted ? window.textDigest(text) : text;
    }, digest);
  });
}

// Select all and copy in the output area with the real keys, then the
// system clipboard's text. The focus goes back where it was.
export function copyOutput(page) {
  return keepingFocus(page, async () => {
    await markClipboard(page);
    await page.focus('#Memo1');
    await press(page, 'KeyA', ['Control']);
    await press(page, 'KeyC', ['Control']);
    return clipboardText(page);
  });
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

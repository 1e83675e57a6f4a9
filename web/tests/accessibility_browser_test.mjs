// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The page as assistive technology and people with low vision meet it:
// axe-core finds nothing to report in each state a user brings it into (at
// start, after a run, with all rows selected, with the error box, with the
// progress box), the window's title is the page's heading, each box is a
// dialog named by its caption, the output area tells which line the caret is
// on of how many, and says so when the caret moves by pages or to an end,
// the English error texts say they are English, and highlighted text stands
// on the nearest shade of the desktop's highlight that reads.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { after, before, describe, it } from 'node:test';
import { accessibleControl, engine, launchBrowser, openPage, readLayout, serveSite } from './browser.mjs';
import { closeErrorBox, press, runCount, startOver, typeAndRun, waitForErrorBox, waitForRun } from './page_driver.mjs';

const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// What axe-core reports on the page as it is now: one line per rule broken,
// and the elements (by the id of the nearest element that has one) whose
// text it found readable against their background. Text it cannot judge
// (rows scrolled partly out of view, say) is in neither list. The page's
// policy refuses a script element, so axe comes in as an evaluated script.
async function audit(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const results = await window.axe.run(document, { resultTypes: ['violations', 'passes'], elementRef: true });
    const readable = results.passes.find((rule) => rule.id === 'color-contrast')?.nodes ?? [];
    return {
      violations: results.violations.map((violation) => `${violation.id} (${violation.impact}): ` +
        violation.nodes.map((node) => `${node.target.join(' ')}: ${node.failureSummary}`).join('; ')),
      readable: [...new Set(readable.map((node) => node.element.closest('[id]')?.id ?? node.target.join(' ')))],
    };
  });
}

// Nothing to report, and the text of each element named judged readable.
async function assertClean(page, readable = []) {
  const found = await audit(page);
  assert.deepEqual(found.violations, []);
  for (const id of readable) assert.ok(found.readable.includes(id), `${id} judged readable in ${found.readable}`);
}

// WCAG 2's contrast of two colours given as [r, g, b] in 0–255, and the hue
// in degrees.
function luminance(rgb) {
  const [r, g, b] = rgb.map((channel) => {
    const c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
const contrast = (first, second) => {
  const [darker, lighter] = [luminance(first), luminance(second)].sort((x, y) => x - y);
  return (lighter + 0.05) / (darker + 0.05);
};
function hue([r, g, b]) {
  const max = Math.max(r, g, b);
  const range = max - Math.min(r, g, b);
  const sector = max === r ? (g - b) / range : max === g ? (b - r) / range + 2 : (r - g) / range + 4;
  return (sector * 60 + 360) % 360;
}

let site;
let browser;
let page;
let layout;

before(async () => {
  layout = await readLayout();
  site = await serveSite();
  browser = await launchBrowser();
  // The page with the held-run fixture: a run goes on for as long as the
  // test needs it, and the progress box comes up after the quiet time
  // however fast or busy the machine is.
  page = await openPage(browser, site.heldUrl);
});
after(async () => {
  await browser?.close();
  await site?.stop();
});

describe('accessibility', () => {
  it('at start: nothing to report, and the window\'s title is the page\'s one heading', async () => {
    // Firefox answers axe's look at what covers the labels so that it leaves
    // their background undetermined, and them for review, not judged.
    await assertClean(page, engine === 'firefox' ? ['Edit1', 'Button1'] : ['Label1', 'Edit1', 'Button1']);
    const headings = await page.evaluate(() =>
      [...document.querySelectorAll('h1, h2, h3, h4, h5, h6, [role=heading]')].map((h) => `${h.localName} ${h.id}`));
    assert.deepEqual(headings, ['h1 Label1']);
  });

  it('after a run: nothing to report, also with more rows than the area shows', async () => {
    let before = await typeAndRun(page, '2.5', '12');
    await waitForRun(page, before);
    await assertClean(page, ['Memo1']);
    await startOver(page);
    before = await typeAndRun(page, '1', '100');
    await waitForRun(page, before);
    await assertClean(page);
  });

  it('with all rows selected: nothing to report', async () => {
    // Rows that all fit in the area: axe judges no text partly out of view.
    await startOver(page);
    const before = await typeAndRun(page, '2.5', '12');
    await waitForRun(page, before);
    await page.click('#Memo1');
    await press(page, 'KeyA', ['Control']);
    assert.ok(await page.evaluate(() => {
      const lines = document.querySelectorAll('#Memo1 .line');
      const selection = getSelection();
      return document.activeElement.id === 'Memo1' && !selection.isCollapsed &&
        selection.containsNode(lines[0], true) && selection.containsNode(lines[lines.length - 2], true);
    }));
    await assertClean(page, ['Memo1']);
  });

  it('with the error box: nothing to report, its English text marked as English, its caption in a blue that reads', async () => {
    await startOver(page);
    const before = await typeAndRun(page, 'x', '3');
    await waitForErrorBox(page);
    await waitForRun(page, before);
    const found = await audit(page);
    assert.equal(await accessibleControl(page, 'dialog', 'poisson'), 'error-box');
    const language = await page.evaluate(() => document.getElementById('error-box-text').closest('[lang]').lang);
    // The desktop's own highlight where it reads under highlighted text;
    // otherwise the same hue, just readable: a shade lighter would not be.
    const colours = await page.evaluate(() => {
      const rgb = (colour) => {
        const probe = document.createElement('div');
        probe.style.color = colour;
        document.body.append(probe);
        const channels = getComputedStyle(probe).color.match(/\d+/g).map(Number);
        probe.remove();
        return channels;
      };
      const caption = getComputedStyle(document.getElementById('error-box-caption'));
      return {
        desktop: rgb(getComputedStyle(document.documentElement).getPropertyValue('--highlight')),
        caption: rgb(caption.backgroundColor),
        text: rgb(caption.color),
      };
    });
    await closeErrorBox(page);

    assert.deepEqual(found.violations, []);
    assert.ok(found.readable.includes('error-box-caption') && found.readable.includes('error-box-text'), `${found.readable}`);
    assert.equal(language, 'en');
    if (contrast(colours.desktop, colours.text) >= 4.5) {
      assert.deepEqual(colours.caption, colours.desktop);
    } else {
      const ratio = contrast(colours.caption, colours.text);
      assert.ok(ratio >= 4.5 && ratio < 4.55, `contrast ${ratio}`);
      assert.ok(Math.abs(hue(colours.caption) - hue(colours.desktop)) < 1, `${colours.caption} for ${colours.desktop}`);
    }
  });

  it('with the progress box: nothing to report', async () => {
    await startOver(page);
    await page.evaluate(() => window.heldRun.hold());
    const before = await typeAndRun(page, '1', '200000');
    await page.waitForSelector('#progress-box[open]');
    // The run's first rows in, the bar part of the way.
    await page.waitForFunction(() => window.heldRun.waiting() >= 2);
    await page.evaluate(() => window.heldRun.release(2));
    await page.waitForFunction(() => document.getElementById('progress-box-bar').position > 0);
    const found = await audit(page);
    assert.equal(await accessibleControl(page, 'dialog', layout.caption), 'progress-box');
    await page.evaluate(() => window.heldRun.letGo());
    await waitForRun(page, before);

    assert.deepEqual(found.violations, []);
    assert.ok(found.readable.includes('progress-box-caption'), `${found.readable}`);
    assert.equal(await runCount(page), before + 1);
    assert.equal(await page.evaluate(() => document.getElementById('progress-box').open), false);
  });

  it('tells which line the caret is on, of how many, and says it when the caret moves by pages or to an end', async () => {
    await startOver(page);
    const before = await typeAndRun(page, '1', '100');
    await waitForRun(page, before);
    const described = () => page.evaluate(() => {
      const area = document.getElementById('Memo1');
      return [area.getAttribute('aria-describedby').split(' ').map((id) => document.getElementById(id).textContent).join(' '),
        document.querySelector('[role=status]').textContent];
    });
    const waitForSaid = (text) => page.waitForFunction((t) => document.querySelector('[role=status]').textContent === t, {}, text);
    // After the run, the caret on the empty line below the last row.
    await page.waitForFunction(() => document.getElementById('Memo1-position')?.textContent === 'строка 101 из 101');
    if (engine === 'chromium') {
      const find = (node) => (node.name === 'Результат' ? node : node.children?.map(find).find(Boolean));
      assert.equal(find(await page.accessibility.snapshot()).description, 'строка 101 из 101');
    }
    await page.focus('#Memo1');
    await press(page, 'Home', ['Control']);
    await waitForSaid('строка 1 из 101');
    assert.deepEqual(await described(), ['строка 1 из 101', 'строка 1 из 101']);
    await page.keyboard.press('PageDown');
    await page.waitForFunction(() => !document.querySelector('[role=status]').textContent.startsWith('строка 1 '));
    const [description, said] = await described();
    assert.match(said, /^строка [1-9]\d из 101$/);
    assert.equal(description, said);
    // Arrows move the caret a line: the description follows, nothing is said.
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction((s) => document.getElementById('Memo1-position').textContent !== s, {}, said);
    assert.equal((await described())[1], said);
    await press(page, 'End', ['Control']);
    await waitForSaid('строка 101 из 101');
  });
});

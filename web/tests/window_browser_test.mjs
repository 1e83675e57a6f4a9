// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The page as the window: controls where the desktop window has them, with
// its texts and accessible names; the keys and the focus; the output area's
// editing; "Повтор"; the error box with each of its texts; what the page
// keeps after a failure.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import {
  accessibleControl, clipboardText, launchBrowser, markClipboard, openPage, readLayout, serveSite,
} from './browser.mjs';
import {
  allowClipboard, closeErrorBox, copyOutput, errorBox, fieldTexts, focusedId, outputText, press, runCount, startOver,
  typeAndRun, waitForErrorBox, waitForRun,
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
after(async () => {
  await browser?.close();
  await site?.stop();
});

async function freshPage(url = site.url) {
  await page?.close();
  page = await openPage(browser, url);
}

// When the page last asked its worker for a run, as the held-run fixture
// saw it: while it stays the same, no run has started.
const lastAsked = () => page.evaluate(() => window.heldRun.postedAt);

// A run that fails leaves its box open; `failing` says which text it shows.
async function runExpectingBox(a, m, failing) {
  const before = await typeAndRun(page, a, m);
  const box = await waitForErrorBox(page);
  assert.equal(box.text, failing);
  await waitForRun(page, before);
  return box;
}

describe('the window at start', () => {
  before(() => freshPage());

  it('has the caption as its title and the icon', async () => {
    assert.equal(await page.title(), layout.caption);
    assert.equal(await page.$eval('link[rel=icon]', (link) => link.getAttribute('href')), 'icon-32.png');
  });

  it('places every control where the desktop window has it', async () => {
    const boxes = await page.evaluate((names) => Object.fromEntries(names.map((name) => {
      const element = document.getElementById(name);
      const parent = element.parentElement.getBoundingClientRect();
      const own = element.getBoundingClientRect();
      return [name, [own.left - parent.left, own.top - parent.top, own.width, own.height]];
    })), layout.controls.map((control) => control.name));
    for (const control of layout.controls) {
      assert.deepEqual(boxes[control.name], [control.left, control.top, control.width, control.height], control.name);
    }
    const form = await page.$eval('#form', (element) => [element.clientWidth, element.clientHeight]);
    assert.deepEqual(form, [layout.clientWidth, layout.clientHeight]);
  });

  it('shows the texts of the desktop window', async () => {
    const texts = await page.evaluate(() => ({
      title: document.getElementById('Label1').textContent,
      labels: [document.getElementById('Label2').textContent, document.getElementById('Label3').textContent],
      buttons: [document.getElementById('Button1').textContent, document.getElementById('BitBtn1').textContent],
      glyph: document.querySelector('#BitBtn1 img').naturalWidth,
      formula: [document.getElementById('Image1').naturalWidth, document.getElementById('Image1').naturalHeight],
    }));
    assert.deepEqual(texts, {
      title: 'Подсчет вероятности\nпо закону Пуссона',
      labels: ['a =', 'm = '],
      buttons: ['OK', 'Повтор'],
      glyph: 18,
      formula: [186, 60],
    });
    assert.equal(await outputText(page), 'Окно выдачи результата\n');
    assert.deepEqual(await fieldTexts(page), ['', '']);
  });

  it('names its controls for assistive technology', async () => {
    const controls = [
      ['textbox', 'a', 'Edit1'], ['textbox', 'm', 'Edit2'], ['button', 'OK', 'Button1'], ['textbox', 'Результат', 'Memo1'],
      ['button', 'Повтор', 'BitBtn1'], ['image', 'Формула', 'Image1'],
    ];
    for (const [role, name, id] of controls) assert.equal(await accessibleControl(page, role, name), id, `${role} ${name}`);
  });

  it('has the focus in the a-field', async () => {
    assert.equal(await focusedId(page), 'Edit1');
  });
});

describe('keys and focus', () => {
  before(() => freshPage(site.heldUrl));

  it('Tab goes a-field, m-field, OK, output area, Повтор and back; Shift+Tab the other way', async () => {
    await page.focus('#Edit1');
    const forward = [];
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.press('Tab');
      forward.push(await focusedId(page));
    }
    assert.deepEqual(forward, ['Edit2', 'Button1', 'Memo1', 'BitBtn1', 'Edit1']);
    const backward = [];
    for (let i = 0; i < 5; ++i) {
      await press(page, 'Tab', ['Shift']);
      backward.push(await focusedId(page));
    }
    assert.deepEqual(backward, ['BitBtn1', 'Memo1', 'Button1', 'Edit2', 'Edit1']);
  });

  it('Tab into a field selects its text; the program moving the focus does too', async () => {
    await startOver(page);
    await page.keyboard.type('12');
    await page.keyboard.press('Tab');
    await page.keyboard.type('34');
    await press(page, 'Tab', ['Shift']);
    assert.deepEqual(await page.$eval('#Edit1', (e) => [e.selectionStart, e.selectionEnd]), [0, 2]);
    await page.keyboard.press('Enter');
    assert.equal(await focusedId(page), 'Edit2');
    assert.deepEqual(await page.$eval('#Edit2', (e) => [e.selectionStart, e.selectionEnd]), [0, 2]);
  });

  it('Enter in the a-field moves on without running, also when it is empty; Enter in the m-field runs nothing', async () => {
    await startOver(page);
    const asked = await lastAsked();
    await page.keyboard.press('Enter');
    assert.equal(await focusedId(page), 'Edit2');
    await page.keyboard.type('3');
    await page.keyboard.press('Enter');
    await page.keyboard.press('NumpadEnter');
    assert.equal(await lastAsked(), asked);
    assert.equal(await focusedId(page), 'Edit2');
    assert.deepEqual(await fieldTexts(page), ['', '3']);
    assert.equal(await page.$('#error-box[open]'), null);
  });

  it('Enter, keypad Enter and Space click the focused button; Escape clicks none', async () => {
    for (const key of ['Enter', 'NumpadEnter', 'Space']) {
      await startOver(page);
      await page.keyboard.type('1');
      await page.keyboard.press('Enter');
      await page.keyboard.type('2');
      await page.focus('#Button1');
      const runs = await runCount(page);
      await page.keyboard.press(key);
      await waitForRun(page, runs);
      assert.equal(await outputText(page), 'm=   1 :  3.67879441171442E-001\nm=   2 :  1.83939720585721E-001\n', key);
      await page.focus('#BitBtn1');
      await page.keyboard.press(key);
      assert.deepEqual(await fieldTexts(page), ['', ''], key);
      assert.equal(await focusedId(page), 'Edit1', key);
    }
    await page.keyboard.type('7');
    await page.focus('#BitBtn1');
    await page.keyboard.press('Escape');
    await page.focus('#Button1');
    const asked = await lastAsked();
    await page.keyboard.press('Escape');
    assert.equal(await lastAsked(), asked);
    assert.deepEqual(await fieldTexts(page), ['7', '']);
  });

  it('the output area takes typing and Enter as new lines, pastes at the caret, and Tab leaves it', async () => {
    await page.focus('#Memo1');
    await press(page, 'KeyA', ['Control']);
    await page.keyboard.type('x');
    await page.keyboard.press('Enter');
    await page.keyboard.type('y');
    assert.equal(await copyOutput(page), 'x\ny');
    await markClipboard(page);
    await press(page, 'KeyA', ['Control']);
    await press(page, 'KeyX', ['Control']);
    assert.equal(await clipboardText(page), 'x\ny');
    await press(page, 'KeyV', ['Control']);
    await press(page, 'KeyV', ['Control']);
    assert.equal(await outputText(page), 'x\nyx\ny');
    // A line longer than the area wraps at its edge (typed over the whole
    // text, which reading it selected).
    await page.keyboard.type('9'.repeat(80));
    const wraps = await page.$eval('#Memo1', (memo) => memo.scrollWidth <= memo.clientWidth);
    assert.equal(wraps, true);
    await page.keyboard.press('Tab');
    assert.equal(await focusedId(page), 'BitBtn1');
  });
});

describe('select all in the output area', () => {
  before(() => freshPage());

  // Each case starts from "abc" in the area, all of it selected, and
  // "x\ny" on the clipboard.
  const cases = [
    { name: 'typing replaces the whole text', act: () => page.keyboard.type('q'), text: 'q' },
    { name: 'Enter replaces it with a line break', act: () => page.keyboard.press('Enter'), text: '\n' },
    { name: 'paste replaces it with the clipboard', act: () => press(page, 'KeyV', ['Control']), text: 'x\ny' },
    { name: 'Delete empties it', act: () => page.keyboard.press('Delete'), text: '' },
    { name: 'Backspace empties it', act: () => page.keyboard.press('Backspace'), text: '' },
    { name: 'cut empties it onto the clipboard', act: () => press(page, 'KeyX', ['Control']), text: '', clipboard: 'abc' },
  ];
  for (const { name, act, text, clipboard } of cases) {
    it(name, async () => {
      await page.focus('#Memo1');
      await press(page, 'KeyA', ['Control']);
      await page.keyboard.type('x');
      await page.keyboard.press('Enter');
      await page.keyboard.type('y');
      await markClipboard(page);
      await press(page, 'KeyA', ['Control']);
      await press(page, 'KeyC', ['Control']);
      assert.equal(await clipboardText(page), 'x\ny');
      await page.keyboard.type('abc');
      await press(page, 'KeyA', ['Control']);
      if (clipboard !== undefined) await markClipboard(page);
      await act();
      assert.equal(await outputText(page), text);
      if (clipboard !== undefined) assert.equal(await clipboardText(page), clipboard);
    });
  }
});

describe('Повтор', () => {
  before(() => freshPage());

  it('empties both fields, puts the caret in the a-field and leaves the rows', async () => {
    const before = await typeAndRun(page, '1', '3');
    await waitForRun(page, before);
    const rows = await outputText(page);
    await page.focus('#Button1');
    await page.click('#BitBtn1');
    assert.deepEqual(await fieldTexts(page), ['', '']);
    assert.equal(await focusedId(page), 'Edit1');
    assert.equal(await outputText(page), rows);
  });
});

describe('the error box', () => {
  before(() => freshPage());

  it('shows a bad a with the caption, the icon and one OK; everything stays; the focus comes back', async () => {
    await page.keyboard.type('abc');
    await page.keyboard.press('Enter');
    await page.keyboard.type('3');
    await page.focus('#Button1');
    const before = await runCount(page);
    await page.keyboard.press('Enter');
    const box = await waitForErrorBox(page);
    assert.deepEqual(box, {
      open: true, modal: true, caption: 'poisson', text: "'abc' is not a valid floating point value.", icon: true, buttons: ['OK'],
    });
    await waitForRun(page, before);
    await closeErrorBox(page);
    assert.equal(await focusedId(page), 'Button1');
    assert.deepEqual(await fieldTexts(page), ['abc', '3']);
    assert.equal(await outputText(page), 'Окно выдачи результата\n');
  });

  it('takes away all input from the page behind it', async () => {
    await startOver(page);
    await runExpectingBox('x', '1', "'x' is not a valid floating point value.");
    await page.click('#BitBtn1');
    await page.click('#Edit2');
    await page.keyboard.type('9');
    assert.deepEqual(await fieldTexts(page), ['x', '1']);
    assert.equal((await errorBox(page)).open, true);
    await closeErrorBox(page);
  });

  it('gives each failure its text; failures before the area is cleared leave it alone', async () => {
    await startOver(page);
    const good = await typeAndRun(page, '1', '3');
    await waitForRun(page, good);
    const rows = await outputText(page);
    const failures = [
      ['', '3', "'' is not a valid floating point value."],
      ['1', '5 ', "'5 ' is not a valid integer value."],
      ['1', '2147483648', "'2147483648' is not a valid integer value."],
      ['-20000', '3', 'Floating point overflow.'],
      ['1E4932', '3', 'Floating point overflow.'],
      ['1', String(layout.mostRows + 1),
        `m = ${layout.mostRows + 1} is more rows than the window holds, at most ${layout.mostRows}.`],
    ];
    for (const [a, m, text] of failures) {
      await startOver(page);
      await runExpectingBox(a, m, text);
      await closeErrorBox(page);
      assert.equal(await outputText(page), rows, `${a} ${m}`);
      assert.deepEqual(await fieldTexts(page), [a, m]);
    }
  });

  it('shows a text typed as markup literally, and runs no script of it', async () => {
    await startOver(page);
    const markup = '<b>1</b><img src=x onerror="window.injected=1">';
    await runExpectingBox(markup, '1', `'${markup}' is not a valid floating point value.`);
    const inBox = await page.$eval('#error-box', (box) => box.querySelectorAll('b, img:not(.icon)').length);
    assert.equal(inBox, 0);
    await closeErrorBox(page);
    assert.equal(await page.evaluate(() => window.injected), undefined);
    assert.deepEqual(await fieldTexts(page), [markup, '1']);
  });

  it('after an overflow in the first row the area is empty behind the box', async () => {
    await startOver(page);
    await runExpectingBox('-11350', '3', 'Floating point overflow.');
    // The box keeps the area out of reach; closing it changes nothing there.
    await closeErrorBox(page);
    assert.equal(await outputText(page), '');
  });
});

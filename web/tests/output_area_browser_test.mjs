// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area with the largest table the window holds, and as people edit
// it. Every row can be reached and is shown at its place, the last one after
// the run; the wheel, quick or slow, moves the view a line a line, also while
// a run adds rows; copying, cutting, pasting, deleting and undoing all of it
// give the tool's text, busy while the browser takes it, and Отмена gives the
// page back; a larger m is refused before the area is touched; typing and
// selecting far from the view act on the whole text. With a real keyboard,
// shortcuts go by the letter on the key on QWERTY, QWERTZ, AZERTY and
// ЙЦУКЕН; an input method writing over a selection of many rows replaces all
// of them, and undo takes the composition and the selection back step by
// step; characters outside the Basic Multilingual Plane are deleted and moved
// over whole; a spelling correction replaces its range; undo and redo take
// edits back and make them again one by one.
//
// The browser's window is on an X display of its own, with a real wheel and
// a keyboard whose layout the tests set (x_input.mjs), and the page has the
// held-run fixture (held_run.js) between it and its worker and the system
// clipboard.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import {
  clipboardText, engine, launchBrowser, markClipboard, openPage, readLayout, serveSite, setClipboard,
} from './browser.mjs';
import {
  allowClipboard, closeErrorBox, outputText, press, releaseRows, setQuietTime, sha256, startOver, toolAnswer,
  typeAndRun, waitForErrorBox, waitForRun,
} from './page_driver.mjs';
import { XInput } from './x_input.mjs';

let site;
let browser;
let page;
let layout;
let x;

before(async () => {
  layout = await readLayout();
  site = await serveSite();
  browser = await launchBrowser({ onDisplay: true });
  await allowClipboard(browser, site.origin);
  page = await openPage(browser, site.heldUrl);
  x = new XInput(page, browser.display);
  // Keys go to the window under the pointer.
  await x.pointAt('#Memo1');
  // Every time the page turns busy and back.
  await page.evaluate(() => {
    window.busyChanges = [];
    const form = document.getElementById('form');
    new MutationObserver(() => {
      const busy = form.classList.contains('busy');
      if (window.busyChanges.at(-1) !== busy) window.busyChanges.push(busy);
    }).observe(form, { attributes: true, attributeFilter: ['class'] });
  });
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

// Row k of a = 1 from row 1751 on, where the terms are zero.
const zeroRow = (k) => `m=${String(k).padStart(4)} :  0.00000000000000E+000`;

function assertConsecutiveRows(lines, what) {
  const ks = lines.filter((line) => line !== '').map((line) => Number(/^m=\s*(\d+) :/.exec(line)?.[1]));
  assert.ok(ks.length >= 10, `${what}: ${ks.length} rows in view`);
  ks.forEach((k, i) => assert.equal(k, ks[0] + i, `${what}: rows ${ks.join(', ')}`));
  return ks;
}

// Turns the wheel over the area, `notches` notches quickly (down when
// positive), and watches every frame until the view has moved and come to
// rest: the scroll position and the row in the middle of the view. Each
// frame must have moved the view by as many rows as the scroll position
// moved lines, give or take the one it is partly past: the view never
// jumps. Returns the rows the view moved.
async function spin(notches, what) {
  await page.evaluate(() => {
    const area = document.getElementById('Memo1');
    const box = area.getBoundingClientRect();
    const middleRow = () => {
      const line = document.elementFromPoint(box.left + 20, box.top + box.height / 2);
      const k = /^m=\s*(\d+) :/.exec(line?.textContent ?? '');
      return k ? Number(k[1]) : null;
    };
    window.frames = [];
    const watch = () => {
      window.frames.push([area.scrollTop, middleRow()]);
      window.frameWatch = requestAnimationFrame(watch);
    };
    watch();
  });
  await x.pointAt('#Memo1');
  await x.wheel(notches);
  await page.waitForFunction(() => window.frames.at(-1)[0] !== window.frames[0][0]);
  await settledView();
  const frames = await page.evaluate(() => {
    cancelAnimationFrame(window.frameWatch);
    return window.frames;
  });
  const lineHeight = layout.font.lineSpacing;
  frames.forEach(([scrollTop, row], i) => {
    if (i === 0) return;
    const [previousTop, previousRow] = frames[i - 1];
    assert.ok(row !== null && previousRow !== null, `${what}: a row in the middle of the view at frame ${i}`);
    const lines = (scrollTop - previousTop) / lineHeight;
    assert.ok(Math.abs(row - previousRow - lines) <= 1, `${what}: frame ${i} moved ${row - previousRow} rows for ${lines} lines`);
  });
  const moved = frames.at(-1)[1] - frames[0][1];
  assert.ok(Math.sign(moved) === Math.sign(notches), `${what}: moved ${moved} rows`);
  return moved;
}

// Zero rows of a = 1 in view, numbered one after another: as the tool writes
// them.
function assertToolRowsInView(lines, what) {
  const ks = assertConsecutiveRows(lines, what);
  lines.filter((line) => line !== '').forEach((line, i) => assert.equal(line, zeroRow(ks[i]), what));
}

const notBusy = () => page.waitForSelector('#form:not(.busy)');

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
  let expected;

  before(async () => {
    rows = layout.mostRows;
    expected = sha256((await toolAnswer('1', String(rows))).rows);
  });

  // The run of the bound, held: the table the tests after this one use.
  it('moves a line a line under the wheel while a run adds rows, and follows the end with each batch', async () => {
    // No progress box over the area: the wheel reaches it.
    await setQuietTime(page, 3_600_000);
    try {
      await startOver(page);
      await page.evaluate(() => window.heldRun.hold());
      const start = await typeAndRun(page, '1', String(rows));
      // The area cleared and two batches in.
      let shown = await releaseRows(page, 3);
      assert.deepEqual((await settledView()).slice(-2), [zeroRow(shown), '']);
      assert.ok(await spin(-15, 'while the run goes on') < 0);
      assertToolRowsInView(await linesInView(), 'while the run goes on');
      shown = await releaseRows(page, 1);
      assert.deepEqual((await settledView()).slice(-2), [zeroRow(shown), '']);
      await page.evaluate(() => window.heldRun.letGo());
      await waitForRun(page, start, 600000);
    } finally {
      await setQuietTime(page, layout.quietMilliseconds);
    }
  });

  it('shows the last row after the run, with the empty line below it', async () => {
    const lines = await settledView();
    assert.deepEqual(lines.slice(-2), [zeroRow(rows), '']);
    assertConsecutiveRows(lines, 'after the run');
  });

  it('holds every row: the whole text is the tool\'s', async () => {
    assert.equal(await wholeTextDigest(), expected);
  });

  it('reaches the first and the last row with Ctrl+Home and Ctrl+End, and tells a screen reader where the caret is', async () => {
    const said = (text) => page.waitForFunction((t) => document.querySelector('#Memo1 ~ [role=status]').textContent === t, {}, text);
    await page.focus('#Memo1');
    await press(page, 'Home', ['Control']);
    const top = await settledView();
    assert.equal(top[0], 'm=   1 :  3.67879441171442E-001');
    assertConsecutiveRows(top, 'Ctrl+Home');
    await said(`строка 1 из ${rows + 1}`);
    await press(page, 'End', ['Control']);
    assert.deepEqual((await settledView()).slice(-2), [zeroRow(rows), '']);
    await said(`строка ${rows + 1} из ${rows + 1}`);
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

  it('moves a line a line under quick and slow wheel spins from the middle', async () => {
    await scrollTo(0.5);
    await settledView();
    for (const notches of [15, -15]) await spin(notches, `${notches} notches quickly`);
    // Each notch left to settle.
    for (const notch of [1, 1, -1, -1]) await spin(notch, `a notch of ${notch}`);
    assertToolRowsInView(await settledView(), 'after the spins');
  });

  it('copies all of it as the tool\'s text, busy until the clipboard has it; deletes, pastes and undoes all of it', async () => {
    const busyChanges = () => page.evaluate(() => window.busyChanges.splice(0));
    await busyChanges();
    await page.focus('#Memo1');
    await press(page, 'KeyA', ['Control']);
    await press(page, 'KeyC', ['Control']);
    await notBusy();
    assert.deepEqual(await busyChanges(), [true, false], 'busy while the copy goes to the clipboard');
    await press(page, 'KeyA', ['Control']);
    await page.keyboard.press('Delete');
    assert.equal(await outputText(page), '', 'Delete');
    await page.focus('#Memo1');
    await press(page, 'KeyV', ['Control']);
    await notBusy();
    assert.equal(await wholeTextDigest(), expected, 'Ctrl+C, then Ctrl+V');
    await press(page, 'KeyZ', ['Control']);
    assert.equal(await outputText(page), '', 'Ctrl+Z after the paste');
    await press(page, 'KeyZ', ['Control']);
    assert.equal(await wholeTextDigest(), expected, 'Ctrl+Z after Delete');
  });

  // The clipboard stood in for (held_run.js): what the page does until the
  // clipboard has taken the text, and after; the engine's own way of taking
  // it is the copy's above.
  it('stays busy and answering until the clipboard takes a copy or a cut; Отмена gives the page back with its rows', async () => {
    const waitForBox = async (key, label) => {
      await page.focus('#Memo1');
      await press(page, 'KeyA', ['Control']);
      await press(page, key, ['Control']);
      await page.waitForSelector('#progress-box[open]');
      assert.equal(await page.$eval('#progress-box label', (element) => element.textContent), label);
      assert.equal(await page.$eval('#form', (form) => form.classList.contains('busy')), true);
    };
    const pageBack = async () => {
      await notBusy();
      assert.equal(await page.$eval('#progress-box', (box) => box.open), false);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'Memo1');
    };
    await page.evaluate(() => window.heldRun.holdClipboard());
    try {
      await waitForBox('KeyC', 'Копирование в буфер обмена');
      // The page answers meanwhile: the view moves and shows the rows.
      await scrollTo(0.25);
      assertToolRowsInView(await settledView(), 'while busy with a copy');
      await page.click('#progress-box-cancel');
      await pageBack();
      await waitForBox('KeyX', 'Вырезание в буфер обмена');
      assert.deepEqual(await settledView(), [''], 'while busy with a cut');
      await page.keyboard.press('Escape');
      await pageBack();
      assert.equal(await wholeTextDigest(), expected, 'a cut cancelled');
      await waitForBox('KeyX', 'Вырезание в буфер обмена');
      await page.evaluate(() => window.heldRun.releaseClipboard());
      await pageBack();
      assert.equal(await outputText(page), '', 'a cut the clipboard took');
    } finally {
      await page.evaluate(() => window.heldRun.releaseClipboard());
    }
    await press(page, 'KeyZ', ['Control']);
    assert.equal(await wholeTextDigest(), expected, 'Ctrl+Z after the cut');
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
    await startOver(page);
    const start = await typeAndRun(page, '2', String(rows + 1));
    const box = await waitForErrorBox(page);
    assert.match(box.text, new RegExp(`^m = ${rows + 1} is more rows than the window holds, at most ${rows}\\.$`));
    await closeErrorBox(page);
    await waitForRun(page, start);
    assert.equal(await wholeTextDigest(), expected);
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
    assert.equal(await wholeTextDigest(), sha256(`${expected.slice(0, at)}x${expected.slice(at)}`));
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
    assert.equal(await wholeTextDigest(), sha256(kept));
    assert.deepEqual((await settledView()).slice(-2), [zeroRow(first - 1), '']);
  });
});

// A run typed into the fields; the tool's rows for it.
async function run(a, m) {
  await startOver(page);
  const before = await typeAndRun(page, a, m);
  await waitForRun(page, before);
  return (await toolAnswer(a, m)).rows;
}

// The area's text: whole, or by its digest for many rows.
const areaText = () => outputText(page);
const areaDigest = async () => (await outputText(page, { digest: true })).sha256;

describe('shortcuts by the letter on the key', () => {
  // The keys xdotool presses, by the character the layout gives them: the
  // key marked with that letter.
  const latin = { a: 'a', c: 'c', x: 'x', v: 'v', z: 'z', y: 'y' };
  const layouts = [
    { name: 'QWERTY', xkb: 'us', keys: latin },
    { name: 'QWERTZ, Z and Y where QWERTY has Y and Z', xkb: 'de', keys: latin },
    { name: 'AZERTY, A and Z where QWERTY has Q and W', xkb: 'fr', keys: latin },
    // As a Russian keyboard is set up on a Linux desktop: a Latin layout to
    // switch to behind it. With the Russian one alone, Firefox and WebKitGTK
    // send no copy, cut or paste for Ctrl+С, Ч, М, and no page can paste for
    // them.
    {
      name: 'ЙЦУКЕН, no Latin letter on any key', xkb: 'ru,us',
      keys: { a: 'Cyrillic_ef', c: 'Cyrillic_es', x: 'Cyrillic_che', v: 'Cyrillic_em', z: 'Cyrillic_ya', y: 'Cyrillic_en' },
    },
  ];
  let rows;

  before(async () => {
    rows = await run('2.5', '3');
  });

  for (const { name, xkb, keys } of layouts) {
    it(`${name}: Ctrl+A, C, X, V, Z, Y and Shift+Ctrl+Z do what their labels say`, async () => {
      const ctrl = (letter) => x.keys(`ctrl+${keys[letter]}`);
      await page.focus('#Memo1');
      await x.layout(xkb);
      try {
        await markClipboard(page);
        await ctrl('a');
        await ctrl('c');
        assert.equal(await clipboardText(page), rows, 'Ctrl+C');
        await ctrl('x');
        assert.equal(await areaText(), '', 'Ctrl+X');
        await ctrl('z');
        assert.equal(await areaText(), rows, 'Ctrl+Z after the cut');
        await ctrl('y');
        assert.equal(await areaText(), '', 'Ctrl+Y');
        await ctrl('z');
        assert.equal(await areaText(), rows, 'Ctrl+Z after Ctrl+Y');
        await x.keys(`shift+ctrl+${keys.z}`);
        assert.equal(await areaText(), '', 'Shift+Ctrl+Z');
        await ctrl('v');
        await x.keys('ctrl+End');
        await ctrl('v');
        assert.equal(await areaText(), rows + rows, 'Ctrl+V twice');
        await ctrl('z');
        assert.equal(await areaText(), rows, 'Ctrl+Z after the pastes');
      } finally {
        await x.layout('us');
      }
    });
  }
});

// Composes "にほん" with an input method and commits "日本", the way the
// engine can be driven to: Chromium through its DevTools protocol, WebKitGTK
// through GTK's own input method on its display (Ctrl+Shift+U and a code
// point: it commits "日" alone). Firefox ESR takes no input method here: it
// uses none without an input method framework on the display, and WebDriver
// BiDi has no way to compose.
const composition = {
  chromium: {
    text: '日本',
    async compose() {
      const session = await page.createCDPSession();
      for (const text of ['に', 'にほ', 'にほん']) {
        await session.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
      }
      await session.send('Input.insertText', { text: '日本' });
      await session.detach();
    },
  },
  webkit: {
    text: '日',
    compose: () => x.keys('ctrl+shift+u', '6', '5', 'e', '5', 'space'),
  },
}[engine];

describe('an input method over a selection', { skip: composition ? false : 'Firefox ESR takes no input method here' }, () => {
  it('replaces all of a selection of 200,000 rows; undo takes back the composition, then the selection', async () => {
    const rows = await run('1', '200000');
    await page.focus('#Memo1');
    await press(page, 'KeyA', ['Control']);
    await composition.compose();
    assert.equal(await areaText(), composition.text);
    await press(page, 'KeyZ', ['Control']);
    assert.equal(await areaText(), '');
    await press(page, 'KeyZ', ['Control']);
    assert.equal(await areaDigest(), sha256(rows));
    await press(page, 'KeyY', ['Control']);
    assert.equal(await areaText(), '');
    await press(page, 'KeyY', ['Control']);
    assert.equal(await areaText(), composition.text);
  });

  it('is one step of its own: what was typed before it stays, and undoes on its own', async () => {
    for (const m of ['10', '100']) {
      const rows = await run('1', m);
      await page.focus('#Memo1');
      await press(page, 'End', ['Control']);
      await page.keyboard.type('ab');
      await composition.compose();
      assert.equal(await areaText(), `${rows}ab${composition.text}`, `${m} rows`);
      await press(page, 'KeyZ', ['Control']);
      assert.equal(await areaText(), `${rows}ab`, `${m} rows`);
      await press(page, 'KeyZ', ['Control']);
      assert.equal(await areaText(), rows, `${m} rows`);
    }
  });
});

describe('characters outside the Basic Multilingual Plane', () => {
  it('are moved over and deleted whole by the arrows, Backspace and Delete', async () => {
    await run('1', '0');
    await page.focus('#Memo1');
    await setClipboard(page, 'a😀b😀c');
    // Each from "a😀b😀c" pasted over everything, the caret at its end.
    const cases = [
      [['ArrowLeft', 'ArrowLeft', 'X'], 'a😀bX😀c'],
      [['ArrowLeft', 'Backspace'], 'a😀bc'],
      [['Home', 'ArrowRight', 'Delete'], 'ab😀c'],
      [['Home', 'ArrowRight', 'ArrowRight', 'X'], 'a😀Xb😀c'],
    ];
    for (const [keys, text] of cases) {
      await press(page, 'KeyA', ['Control']);
      await press(page, 'KeyV', ['Control']);
      for (const key of keys) await page.keyboard.press(key);
      assert.equal(await areaText(), text, keys.join(' '));
    }
  });
});

// WebKitGTK gives an input event a script makes neither the range nor the
// text it is made with: no spelling correction can be sent it.
describe('a spelling correction', { skip: engine === 'webkit' ? 'WebKitGTK takes no target range from a script' : false }, () => {
  it('replaces the range it names, wherever the caret is', async () => {
    await run('1', '0');
    await page.focus('#Memo1');
    await page.keyboard.type('teh rows and teh text');
    // As a spell checker sends it: the misspelt word's range and the word.
    const replaced = await page.evaluate(() => {
      const text = document.querySelector('#Memo1 .line').firstChild;
      const range = new StaticRange({ startContainer: text, startOffset: 13, endContainer: text, endOffset: 16 });
      const correction = new DataTransfer();
      correction.setData('text/plain', 'the');
      return document.getElementById('Memo1').dispatchEvent(new InputEvent('beforeinput', {
        inputType: 'insertReplacementText', dataTransfer: correction, targetRanges: [range], bubbles: true, cancelable: true,
      }));
    });
    assert.equal(replaced, false, 'the area makes the replacement itself');
    assert.equal(await areaText(), 'teh rows and the text');
  });
});

describe('undo and redo', () => {
  it('take back typing at several places, Enter, a paste and a cut one by one, and make them again', async () => {
    const rows = (await run('1', '3')).split('\n').slice(0, 3);
    await page.focus('#Memo1');
    const states = [`${rows.join('\n')}\n`];
    const edit = async (keys, action) => {
      await press(page, 'Home', ['Control']);
      for (const key of keys) await page.keyboard.press(key);
      await action();
      states.push(await areaText());
      await page.focus('#Memo1');
    };
    await edit(['End'], () => page.keyboard.type('x'));
    await edit(['ArrowDown', 'ArrowDown', 'Home'], () => page.keyboard.type('yz'));
    await edit(['ArrowDown'], () => page.keyboard.press('Enter'));
    await markClipboard(page);
    await edit(['ArrowDown', 'ArrowDown', 'End'], async () => {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Home');
      await page.keyboard.up('Shift');
      await press(page, 'KeyX', ['Control']);
    });
    assert.equal(await clipboardText(page), rows[1]);
    await edit(['End'], () => press(page, 'KeyV', ['Control']));
    assert.deepEqual(states.slice(1), [
      `${rows[0]}x\n${rows[1]}\n${rows[2]}\n`,
      `${rows[0]}x\n${rows[1]}\nyz${rows[2]}\n`,
      `${rows[0]}x\n\n${rows[1]}\nyz${rows[2]}\n`,
      `${rows[0]}x\n\n\nyz${rows[2]}\n`,
      `${rows[0]}x${rows[1]}\n\n\nyz${rows[2]}\n`,
    ]);
    for (let k = states.length - 2; k >= 0; --k) {
      await press(page, 'KeyZ', ['Control']);
      assert.equal(await areaText(), states[k], `undone to state ${k}`);
    }
    for (let k = 1; k < states.length; ++k) {
      await press(page, 'KeyY', ['Control']);
      assert.equal(await areaText(), states[k], `redone to state ${k}`);
    }
  });
});

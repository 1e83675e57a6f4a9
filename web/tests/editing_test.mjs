// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area as people edit it, with a real keyboard: the browser's
// window is on an X display of its own, whose keyboard layout the tests set
// (x_input.mjs). Shortcuts go by the letter on the key on QWERTY, QWERTZ,
// AZERTY and ЙЦУКЕН; an input method writing over a selection of many rows
// replaces all of them, and undo takes the composition and the selection
// back step by step; characters outside the Basic Multilingual Plane are
// deleted and moved over whole; a spelling correction replaces its range;
// undo and redo take edits back and make them again one by one.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import {
  clipboardText, engine, launchBrowser, markClipboard, openPage, serveSite, setClipboard,
} from './browser.mjs';
import {
  allowClipboard, outputText, press, sha256, startOver, toolAnswer, typeAndRun, waitForRun,
} from './page_driver.mjs';
import { XInput } from './x_input.mjs';

let site;
let browser;
let page;
let x;

before(async () => {
  site = await serveSite();
  browser = await launchBrowser({ onDisplay: true });
  await allowClipboard(browser, site.origin);
  page = await openPage(browser, site.url);
  x = new XInput(page, browser.display);
  // Keys go to the window under the pointer.
  await x.pointAt('#Memo1');
});
after(async () => {
  await browser?.close();
  await site?.stop();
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
